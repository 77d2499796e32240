#pragma once

#include "DetuneShifter.h"
#include "EngineParams.h"
#include "TankLine.h"
#include "VoicingTables.h"

// What the front of the core (steps 1-5) hands on for one sample: the tank
// inputs and the control signals the later stages use.
struct CoreFront
{
    float tankInA = 0.0f, tankInB = 0.0f;
    float modRate = 0.0f;
    float detuneAmount = 0.0f;
    float earlyL = 0.0f, earlyR = 0.0f;
    float level = 0.0f;
    float wander = 0.0f;
    float preDelayed = 0.0f;
};

struct CoreReturn
{
    float a = 0.0f, b = 0.0f;
};

// Control signals, send line, early reflections, sub tap, diffusers, the two
// modulated tanks, cross blend, tone blend and detune.
class ReverbCore
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // Derives everything that stays constant for a block of samples.
    void beginBlock (const PrimaryParams& primary, const CharacterVoicing& voicing,
                     const CircuitDna& dna, const SecondaryParams& secondary) noexcept;

    // One sample runs through the three parts in turn; each keeps its own state,
    // so a block can run each part over many samples before the next.
    // Steps 1-5: control signals, pre-delay, early reflections, reverb input, input diffusers.
    inline CoreFront processFront (float inL, float inR, float echoOutL, float echoOutR) noexcept;
    // Step 6, only while tanksRunning(): the two tanks.
    inline CoreReturn processTanks (float tankInA, float tankInB, float modRate) noexcept;
    // Steps 7-8: cross blend, output diffusers, tone blend, detune.
    inline CoreReturn processReturn (CoreReturn tankOut, float detuneAmount) noexcept;

    bool tanksRunning() const noexcept { return tailOn; }

    //==============================================================================
    float bandLowState = 0, bandMidState = 0;
    corvane::dsp::HighPassState lowCut; // lowCutX, lowCutY
    float sendLowPass1 = 0, sendLowPass2 = 0;
    corvane::dsp::HighPassState sendHighPass; // sendHighPassX, sendHighPassY
    float envelopeLow = 0, envelopeMid = 0, envelopeHigh = 0;
    Tank tankA, tankB;
    DetuneShifter shifterL, shifterR;
    float wanderPhase1 = 0, wanderPhase2 = 1.7f;
    float driftPhase1 = 0, driftPhase2 = 1.7f;
    corvane::dsp::DiffuserChain inputDiffuserA, inputDiffuserB, outputDiffuserA, outputDiffuserB;
    float toneLowPassA = 0, toneLowPassB = 0;
    float crossLowA = 0, crossLowB = 0;
    std::vector<float> preDelayLine;
    int32_t preDelayIndex = 0;

    static constexpr int32_t kTankALengths[8] { 1129, 1367, 1543, 1741, 1951, 2143, 2371, 2593 };
    static constexpr int32_t kTankBLengths[8] { 1187, 1409, 1601, 1789, 2003, 2213, 2437, 2657 };

private:
    // A pattern's taps side by side, padded with silent taps that always fit.
    static constexpr int kEarlyLanes = 16;
    struct EarlyTaps
    {
        alignas (32) float samples[kEarlyLanes]; // X, the tap's distance in samples
        alignas (32) float gain[kEarlyLanes];    // 0 for taps that do not fit the line
        alignas (32) float left[kEarlyLanes];    // cos and sin of the pan angle
        alignas (32) float right[kEarlyLanes];
        int count;
    };

    // Rate-only constants, set by prepare.
    float fs = 48000.0f;
    float radiansPerHz = 0.0f;
    float bandLowCoefficient = 0, bandMidCoefficient = 0;
    float sendHighPassCoefficient = 0, sendLowPassCoefficient = 0;
    float crossCoefficient = 0, toneCoefficient = 0;
    std::array<EarlyTaps, 4> earlyTaps {};

    // Per-block values.
    float lowCutCoefficient = 0;
    float driftIncrement1 = 0, driftIncrement2 = 0;
    float modulationDeviation = 0.15f;
    float modRateBase = 0;          // r, with 0 meaning 0.12
    float detuneLink = 0, detuneClamped = 0;
    int32_t preDelaySamples = 1, subDelaySamples = 1;
    float subLevel = 0;
    bool feedEchoIntoReverb = false;
    bool tailOn = true, earlyOn = true;
    float tail = 1, earlyLevel = 0;
    int earlyPattern = 3;
    float inputDiffusion = 0, outputDiffusion = 0, toneBlend = 0;
    TankSettings tankSettingsA, tankSettingsB;
};

//==============================================================================
inline CoreFront ReverbCore::processFront (float inL, float inR, float echoOutL, float echoOutR) noexcept
{
    using namespace corvane::dsp;
    CoreFront out;
    const float e = (inL + inR) / 2.0f;

    // 1. Control signals.
    advancePhase (driftPhase1, driftIncrement1);
    advancePhase (driftPhase2, driftIncrement2);
    const float driftFactor = 1.0f + 0.05f * (0.6f * sinInRange (driftPhase1) + 0.4f * sinInRange (driftPhase2));

    const float lowBand = onePoleLowPass (bandLowState, e, bandLowCoefficient);
    const float belowMid = onePoleLowPass (bandMidState, e, bandMidCoefficient);
    const float bLow = lowBand, bMid = belowMid - lowBand, bHigh = e - belowMid;
    auto follow = [] (float& envelope, float band) {
        const float magnitude = std::abs (band);
        envelope = std::max (0.9995f * envelope + 0.004f * magnitude, magnitude);
    };
    follow (envelopeLow, bLow);
    follow (envelopeMid, bMid);
    follow (envelopeHigh, bHigh);
    out.level = std::min (1.0f, 5.0f * (envelopeLow + envelopeMid + envelopeHigh) / 3.0f);

    const float send = onePoleHighPass (lowCut, bMid + bLow + bHigh, lowCutCoefficient);

    const float wanderRate = (0.05f * modulationDeviation + 0.025f) * driftFactor;
    advancePhase (wanderPhase1, wanderRate * radiansPerHz);
    advancePhase (wanderPhase2, 1.373f * wanderRate * radiansPerHz);
    out.wander = 0.6f * sinInRange (wanderPhase1) + 0.4f * sinInRange (wanderPhase2);

    out.modRate = ((modulationDeviation + 0.7f) * modRateBase + 0.05f) * driftFactor;
    out.detuneAmount = ((detuneLink * out.level + (1.0f - detuneLink) * 0.5f) * 0.45f + 0.28f) * detuneClamped * out.wander;

    // 2. Pre-delay: read, then write the send.
    const int lineSize = (int) preDelayLine.size();
    out.preDelayed = readBack (preDelayLine, preDelayIndex, preDelaySamples);
    preDelayLine[(size_t) preDelayIndex] = send;
    preDelayIndex = wrapNext (preDelayIndex, lineSize);

    // 3. Early reflections.
    if (earlyOn)
    {
        // Positions of all taps side by side; each tap is at most one line back.
        const auto& taps = earlyTaps[(size_t) earlyPattern];
        const float w = (float) preDelayIndex, n = (float) lineSize;
        alignas (32) float fraction[kEarlyLanes];
        alignas (32) int index[kEarlyLanes], nextIndex[kEarlyLanes];
        CORVANE_SIMD
        for (int t = 0; t < kEarlyLanes; ++t)
        {
            const float p = w - taps.samples[t];
            const float wrapped = p < 0.0f ? p + n : p;
            int k = (int) wrapped;
            fraction[t] = wrapped - (float) k;
            k = k >= lineSize ? k - lineSize : k;
            index[t] = k;
            nextIndex[t] = k + 1 == lineSize ? 0 : k + 1;
        }

        alignas (32) float here[kEarlyLanes], next[kEarlyLanes];
        const float* line = preDelayLine.data();
        for (int t = 0; t < kEarlyLanes; ++t)
        {
            here[t] = line[index[t]];
            next[t] = line[nextIndex[t]];
        }

        alignas (32) float partL[kEarlyLanes], partR[kEarlyLanes];
        CORVANE_SIMD
        for (int t = 0; t < kEarlyLanes; ++t)
        {
            const float f = fraction[t];
            const float s = linearBetween (here[t], next[t], f) * taps.gain[t];
            partL[t] = taps.left[t] * s;
            partR[t] = taps.right[t] * s;
        }

        // Summed in tap order.
        float accL = 0.0f, accR = 0.0f;
        for (int t = 0; t < taps.count; ++t)
        {
            accL += partL[t];
            accR += partR[t];
        }
        out.earlyL = 0.14f * earlyLevel * accL * tail;
        out.earlyR = 0.14f * earlyLevel * accR * tail;
    }

    // 4. Reverb input.
    const float sub = readBack (preDelayLine, preDelayIndex, subDelaySamples);
    const float echoFeed = feedEchoIntoReverb ? 0.35f * (echoOutL + echoOutR) / 2.0f : 0.0f;
    float x = subLevel * sub + out.preDelayed + echoFeed;
    x = onePoleHighPass (sendHighPass, x, sendHighPassCoefficient);
    x = onePoleLowPass (sendLowPass1, x, sendLowPassCoefficient);
    x = onePoleLowPass (sendLowPass2, x, sendLowPassCoefficient);

    // 5. Input diffusers.
    out.tankInA = inputDiffuserA.process (x, inputDiffusion);
    out.tankInB = inputDiffuserB.process (x, inputDiffusion);
    return out;
}

inline CoreReturn ReverbCore::processTanks (float tankInA, float tankInB, float modRate) noexcept
{
    return { processTank (tankA, tankInA, modRate, tankSettingsA),
             processTank (tankB, tankInB, 1.13f * modRate, tankSettingsB) };
}

inline CoreReturn ReverbCore::processReturn (CoreReturn tankOut, float detuneAmount) noexcept
{
    using namespace corvane::dsp;

    // 7. Low cross blend, output diffusers, tone blend.
    const float lowA = onePoleLowPass (crossLowA, tankOut.a, crossCoefficient);
    const float lowB = onePoleLowPass (crossLowB, tankOut.b, crossCoefficient);
    const float average = (lowA + lowB) / 2.0f;
    const float oA = outputDiffuserA.process (tankOut.a + 0.85f * (average - lowA), outputDiffusion);
    const float oB = outputDiffuserB.process (tankOut.b + 0.85f * (average - lowB), outputDiffusion);
    const float tA = onePoleLowPass (toneLowPassA, oA, toneCoefficient);
    const float tB = onePoleLowPass (toneLowPassB, oB, toneCoefficient);
    const float k = 0.18f * toneBlend;
    CoreReturn out { (1.0f - k) * oA + k * tA, (1.0f - k) * oB + k * tB };

    // 8. Detune, frozen while the amount is negligible.
    if (std::abs (detuneAmount) >= 0.001f)
    {
        out.a = shifterL.process (out.a, -detuneAmount / 2.0f);
        out.b = shifterR.process (out.b, detuneAmount / 2.0f);
    }
    return out;
}
