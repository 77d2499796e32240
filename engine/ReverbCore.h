#pragma once

#include "DetuneShifter.h"
#include "EngineParams.h"
#include "TankLine.h"
#include "VoicingTables.h"

// What the core hands on for each sample of a chunk.
struct CoreSignals
{
    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal tankInA {}, tankInB {}; // the input diffusers' outputs
    alignas (32) Signal modRate {}, detuneAmount {};
    alignas (32) Signal earlyL {}, earlyR {};
    alignas (32) Signal level {}, wander {}, preDelayed {};
    alignas (32) Signal returnA {}, returnB {}; // the tank return pair after detune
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

    // A chunk of n samples runs through the three parts in turn, each over
    // all n samples before the next; the results land in `signals`.
    // Steps 1-5: control signals, pre-delay, early reflections, reverb input,
    // input diffusers. echoInL/R hold, for each sample, the echo outputs of the
    // sample before it.
    inline void processFront (const float* inL, const float* inR, const float* echoInL, const float* echoInR, int n) noexcept;
    // Step 6: the two tanks, silent and frozen while the tail is off.
    inline void processTanks (int n) noexcept;
    // Steps 7-8: cross blend, output diffusers, tone blend, detune.
    inline void processReturn (int n) noexcept;

    CoreSignals signals;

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

    // The longest delay a tank line is asked for, in samples at any rate: the
    // longest line at the largest size plus the deepest modulation, rounded up.
    static constexpr float kLargestTankScale = 1.5f;      // size 100
    static constexpr float kDeepestModulation = 2.2f;     // samples, at density 1 and modDepth 100
    static constexpr int32_t kLongestTankDelay = (int32_t) (kTankBLengths[7] * kLargestTankScale + kDeepestModulation) + 1;

    // The longest delay the tanks ask for with this block's settings.
    float longestTankDelay() const noexcept;

private:
    // A pattern's taps at the current rate.
    static constexpr int kMaxEarlyTaps = 16;
    struct EarlyTaps
    {
        float samples[kMaxEarlyTaps]; // X, the tap's distance in samples
        float gain[kMaxEarlyTaps];    // 0 for taps that do not fit the line
        float left[kMaxEarlyTaps];    // cos and sin of the pan angle
        float right[kMaxEarlyTaps];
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

    // Per-sample values inside a chunk.
    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal driftPhases1 {}, driftPhases2 {}, wanderRates {}, wanderPhases1 {}, wanderPhases2 {};
    alignas (32) int32_t earlyWriteIndex[corvane::dsp::kMaxChunk] {}, earlyReadIndex[corvane::dsp::kMaxChunk] {};
    alignas (32) Signal earlyFraction {}, reverbInput {};
    alignas (32) Signal centsL {}, centsR {};
    alignas (32) int32_t detuneActive[corvane::dsp::kMaxChunk] {};
};

//==============================================================================
inline void ReverbCore::processFront (const float* inL, const float* inR, const float* echoInL, const float* echoInR, int n) noexcept
{
    using namespace corvane::dsp;
    auto& out = signals;

    // 1. Control signals: the LFO phases advance sample by sample, their sines
    // and what follows from them run side by side.
    for (int i = 0; i < n; ++i)
    {
        advancePhase (driftPhase1, driftIncrement1);
        advancePhase (driftPhase2, driftIncrement2);
        driftPhases1[(size_t) i] = driftPhase1;
        driftPhases2[(size_t) i] = driftPhase2;
    }

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float driftFactor = 1.0f + 0.05f * (0.6f * sinInRange (driftPhases1[j]) + 0.4f * sinInRange (driftPhases2[j]));
        wanderRates[j] = (0.05f * modulationDeviation + 0.025f) * driftFactor;
        out.modRate[j] = ((modulationDeviation + 0.7f) * modRateBase + 0.05f) * driftFactor;
    }

    const int lineSize = (int) preDelayLine.size();
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float e = (inL[i] + inR[i]) / 2.0f;

        const float wanderRate = wanderRates[j];
        advancePhase (wanderPhase1, wanderRate * radiansPerHz);
        advancePhase (wanderPhase2, 1.373f * wanderRate * radiansPerHz);
        wanderPhases1[j] = wanderPhase1;
        wanderPhases2[j] = wanderPhase2;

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
        out.level[j] = std::min (1.0f, 5.0f * (envelopeLow + envelopeMid + envelopeHigh) / 3.0f);

        const float send = onePoleHighPass (lowCut, bMid + bLow + bHigh, lowCutCoefficient);

        // 2. Pre-delay: read, then write the send.
        const float preDelayed = readBack (preDelayLine, preDelayIndex, preDelaySamples);
        out.preDelayed[j] = preDelayed;
        preDelayLine[(size_t) preDelayIndex] = send;
        preDelayIndex = wrapNext (preDelayIndex, lineSize);
        earlyWriteIndex[j] = preDelayIndex;

        // 4. Reverb input.
        const float sub = readBack (preDelayLine, preDelayIndex, subDelaySamples);
        const float echoFeed = feedEchoIntoReverb ? kEchoReverbSendGain * (echoInL[i] + echoInR[i]) / 2.0f : 0.0f;
        float x = subLevel * sub + preDelayed + echoFeed;
        x = onePoleHighPass (sendHighPass, x, sendHighPassCoefficient);
        x = onePoleLowPass (sendLowPass1, x, sendLowPassCoefficient);
        reverbInput[j] = onePoleLowPass (sendLowPass2, x, sendLowPassCoefficient);
    }

    // 5. Input diffusers.
    inputDiffuserA.process (reverbInput.data(), out.tankInA.data(), inputDiffusion, n);
    inputDiffuserB.process (reverbInput.data(), out.tankInB.data(), inputDiffusion, n);

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float wander = 0.6f * sinInRange (wanderPhases1[j]) + 0.4f * sinInRange (wanderPhases2[j]);
        out.wander[j] = wander;
        out.detuneAmount[j] = ((detuneLink * out.level[j] + (1.0f - detuneLink) * 0.5f) * 0.45f + 0.28f) * detuneClamped * wander;
    }

    // 3. Early reflections, tap by tap over the chunk, each sample's taps
    // summed in tap order. They read the line after the whole chunk is written:
    // the shortest tap lies over a sample behind its own sample's write
    // position from about 233 Hz up, and the longest far less than a line
    // minus a chunk, so the later writes never reach what a tap reads.
    std::fill (out.earlyL.begin(), out.earlyL.begin() + n, 0.0f);
    std::fill (out.earlyR.begin(), out.earlyR.begin() + n, 0.0f);
    if (! earlyOn)
        return;

    const auto& taps = earlyTaps[(size_t) earlyPattern];
    const float lineLength = (float) lineSize;
    const float* line = preDelayLine.data();
    for (int t = 0; t < taps.count; ++t)
    {
        const float distance = taps.samples[t], gain = taps.gain[t], left = taps.left[t], right = taps.right[t];
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
        {
            const auto j = (size_t) i;
            const float p = (float) earlyWriteIndex[j] - distance;
            const float wrapped = p < 0.0f ? p + lineLength : p;
            int k = (int) wrapped;
            earlyFraction[j] = wrapped - (float) k;
            earlyReadIndex[j] = k >= lineSize ? k - lineSize : k;
        }

        // The reads of one tap almost always lie side by side; then they load as vectors.
        const int first = earlyReadIndex[0];
        int scattered = first + n >= lineSize ? 1 : 0;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
            scattered |= earlyReadIndex[(size_t) i] != first + i ? 1 : 0;

        if (scattered == 0)
        {
            const float* here = line + first;
            CORVANE_SIMD
            for (int i = 0; i < n; ++i)
            {
                const float s = linearBetween (here[i], here[i + 1], earlyFraction[(size_t) i]) * gain;
                out.earlyL[(size_t) i] += left * s;
                out.earlyR[(size_t) i] += right * s;
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const int k = earlyReadIndex[(size_t) i];
                const float s = linearBetween (line[k], line[wrapNext (k, lineSize)], earlyFraction[(size_t) i]) * gain;
                out.earlyL[(size_t) i] += left * s;
                out.earlyR[(size_t) i] += right * s;
            }
        }
    }

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        out.earlyL[(size_t) i] = 0.14f * earlyLevel * out.earlyL[(size_t) i] * tail;
        out.earlyR[(size_t) i] = 0.14f * earlyLevel * out.earlyR[(size_t) i] * tail;
    }
}

inline void ReverbCore::processTanks (int n) noexcept
{
    auto& s = signals;
    if (! tailOn)
    {
        std::fill (s.returnA.begin(), s.returnA.begin() + n, 0.0f);
        std::fill (s.returnB.begin(), s.returnB.begin() + n, 0.0f);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        s.returnA[j] = processTank (tankA, s.tankInA[j], s.modRate[j], tankSettingsA);
        s.returnB[j] = processTank (tankB, s.tankInB[j], 1.13f * s.modRate[j], tankSettingsB);
    }
}

inline void ReverbCore::processReturn (int n) noexcept
{
    using namespace corvane::dsp;
    auto& s = signals;

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float tankOutA = s.returnA[j], tankOutB = s.returnB[j];

        // 7. Low cross blend, output diffusers, tone blend.
        const float lowA = onePoleLowPass (crossLowA, tankOutA, crossCoefficient);
        const float lowB = onePoleLowPass (crossLowB, tankOutB, crossCoefficient);
        const float average = (lowA + lowB) / 2.0f;
        const float oA = outputDiffuserA.process (tankOutA + 0.85f * (average - lowA), outputDiffusion);
        const float oB = outputDiffuserB.process (tankOutB + 0.85f * (average - lowB), outputDiffusion);
        const float tA = onePoleLowPass (toneLowPassA, oA, toneCoefficient);
        const float tB = onePoleLowPass (toneLowPassB, oB, toneCoefficient);
        const float k = 0.18f * toneBlend;
        s.returnA[j] = (1.0f - k) * oA + k * tA;
        s.returnB[j] = (1.0f - k) * oB + k * tB;
    }

    // 8. Detune, frozen while the amount is negligible.
    int anyDetune = 0;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float amount = s.detuneAmount[j];
        detuneActive[j] = std::abs (amount) >= 0.001f ? 1 : 0;
        anyDetune |= detuneActive[j];
        centsL[j] = -amount / 2.0f;
        centsR[j] = amount / 2.0f;
    }
    if (anyDetune != 0)
    {
        shifterL.process (s.returnA.data(), centsL.data(), detuneActive, n);
        shifterR.process (s.returnB.data(), centsR.data(), detuneActive, n);
    }
}
