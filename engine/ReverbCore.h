#pragma once

#include "DecayBands.h"
#include "DetuneShifter.h"
#include "EngineParams.h"
#include "Tank.h"
#include "VoicingTables.h"

namespace corvane
{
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

// How far the size stretches the tank delays, and how deep the density and
// modDepth modulate them, in samples.
constexpr float tankScale (float size) noexcept { return 0.75f + 0.75f * size / 100.0f; }
constexpr float tankModulationDepth (float density, float modDepth) noexcept { return (1.3f + 0.9f * density) * modDepth / 100.0f; }

// Control signals, send line, early reflections, sub tap, diffusers, the two
// modulated tanks, cross blend, tone blend and detune.
class ReverbCore
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // Derives everything that stays constant for a block of samples.
    void beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing, const CircuitDna& dna) noexcept;

    // A chunk of n samples runs through the three parts in turn, each over
    // all n samples before the next; the results land in output().
    // The front: the drift LFO and the tank modulation rate, the send through
    // the pre-delay into the reverb input, the input diffusers and the early
    // reflections. echoInL/R hold, for each sample, the echo outputs of the
    // sample before it.
    inline void processFront (const float* inL, const float* inR, const float* echoInL, const float* echoInR, int n) noexcept;
    // The two tanks, silent and frozen while the tail is off.
    inline void processTanks (int n) noexcept;
    // Cross blend, output diffusers and tone blend, the wander LFO, then
    // detune. The cross blend's sample loop also runs alongside(i) for each
    // sample: another stage's loop that waits on nothing the return computes,
    // so the processor overlaps the two loops' chains.
    template <typename Alongside> inline void processReturn (int n, Alongside&& alongside) noexcept;

    const CoreSignals& output() const noexcept { return signals; }

    // The tank lines before the size stretches them, in samples at every rate,
    // as designed: the tanks keep their pattern of echoes in samples, so it is
    // shorter in time at higher rates, while the per-pass gains, worked out
    // from the rate, keep the decay time in seconds.
    static constexpr int32_t kTankALengths[8] { 1129, 1367, 1543, 1741, 1951, 2143, 2371, 2593 };
    static constexpr int32_t kTankBLengths[8] { 1187, 1409, 1601, 1789, 2003, 2213, 2437, 2657 };

    // The longest delay a tank line is asked for, in samples at any rate: the
    // longest line at the largest size plus the deepest modulation, rounded up.
    static constexpr float kSmallestSize = 45.0f; // below 45 acts as 45
    static constexpr float kLargestTankScale = tankScale (kLargestSize);
    static constexpr float kDeepestModulation = tankModulationDepth (1.0f, kModDepthRange.highest);
    static constexpr int32_t kLongestTankDelay = (int32_t) (kTankBLengths[7] * kLargestTankScale + kDeepestModulation) + 1;
    // Whichever line is the longest, none reaches past it.
    static_assert (
        []
        {
            for (int i = 0; i < 8; ++i)
                if (std::max (kTankALengths[i], kTankBLengths[i]) * kLargestTankScale + kDeepestModulation >= (float) kLongestTankDelay)
                    return false;
            return true;
        }(),
        "a tank line reaches further back than kLongestTankDelay");
    // Each tank line's memory holds its longest read and no more, whatever the rate.
    static constexpr int32_t kTankLineMemory = TankPair::memoryLengthFor (kLongestTankDelay);
    static_assert (kTankLineMemory >= kLongestTankDelay + TankPair::kReadMargin && (kTankLineMemory & (kTankLineMemory - 1)) == 0);
    // The tanks read a chunk before they write it, so even the shortest line
    // at the smallest size must reach further back than a chunk.
    static_assert (std::min (kTankALengths[0], kTankBLengths[0]) * tankScale (kSmallestSize) - kDeepestModulation
                   >= TankPair::kChunkReadReach + 1);

    static constexpr float kTankLowShelfHz = corvane::kTankLowShelfHz, kTankHighShelfHz = corvane::kTankHighShelfHz;

    // The longest delay the tanks ask for with this block's settings.
    float longestTankDelay() const noexcept;

    // What tests look at: the tanks, the other lines' lengths, and what a
    // reset must clear or keep.
    struct Inspection
    {
        TankPair::Inspection tankA, tankB;
        size_t preDelayLength;
        int shifterLength;
        size_t firstInputDiffuserLength;
        bool preDelaySilent;
        float secondShifterHead; // of the right shifter
        float secondWanderPhase;
    };
    Inspection inspect() const noexcept;

private:
    // The send: a three-band level follower, the low cut, the reverb input's band limits.
    static constexpr float kLevelBandLowHz = 300.0f, kLevelBandMidHz = 3000.0f;
    static constexpr float kSendHighPassHz = 30.0f, kSendLowPassHz = 13000.0f;
    static constexpr double kPreDelayLineSeconds = 1.0;
    static constexpr float kEarlyReflectionGain = 0.14f;
    static constexpr float kLevelOnThreshold = 0.0001f; // tail and early level at or below: off

    // Modulation: the rate when lfoRate is 0, and the largest detune, short of the parameter's end.
    static constexpr float kDefaultModulationRateHz = 0.12f;
    static constexpr float kLargestDetune = 1.2f;
    static constexpr float kSecondTankRateRatio = 1.13f;
    static constexpr float kDetuneOnThreshold = 0.001f; // smaller amounts leave the shifters frozen

    // Each tank's LFO phases and rates by line.
    static constexpr TankPair::Modulation kTankAModulation { 0.0f, 1.31f, 0.8f, 0.21f };
    static constexpr TankPair::Modulation kTankBModulation { 1.9f, 0.77f, 0.95f, 0.17f };

    using DiffuserDesign = corvane::dsp::DiffuserChain::Design;
    static constexpr DiffuserDesign kInputDiffuserA { 3.7, 0.58f, 9.1, 0.54f };
    static constexpr DiffuserDesign kInputDiffuserB { 4.3, 0.58f, 10.7, 0.54f };
    static constexpr DiffuserDesign kOutputDiffuserA { 13.3, 0.52f, 29.7, 0.48f };
    static constexpr DiffuserDesign kOutputDiffuserB { 15.1, 0.52f, 31.9, 0.48f };

    // The return: low cross blend, tone low pass, and the shifters' lines.
    static constexpr float kCrossBlendHz = 200.0f, kCrossBlendAmount = 0.85f;
    static constexpr float kToneHz = 6200.0f, kToneBlendScale = 0.18f;
    static constexpr double kShifterLineSeconds = 0.09;

    // The parts of processFront, in the order they run over a chunk.
    inline void runSend (const float* inL, const float* inR, const float* echoInL, const float* echoInR, int n) noexcept;
    inline void runModulationRates (int n) noexcept;
    inline void addEarlyReflections (int n) noexcept;
    // The parts of processReturn.
    template <typename Alongside> inline void blendReturn (int n, Alongside& alongside) noexcept;
    inline void runDetuneControl (int n) noexcept;
    inline void detuneReturn (int n) noexcept;

    CoreSignals signals;

    TankPair tanks;
    DetuneShifter shifterL, shifterR;
    corvane::dsp::DiffuserChain inputDiffuserA, inputDiffuserB, outputDiffuserA, outputDiffuserB;
    std::vector<float> preDelayLine;

    // The loops' memories (see DspPrimitives.h). The send's: the level
    // follower's band split and envelopes, the low cut, the pre-delay line's
    // write position and the reverb input's band limits.
    struct SendMemory
    {
        float bandLow = 0, bandMid = 0;
        float envelopeLow = 0, envelopeMid = 0, envelopeHigh = 0;
        corvane::dsp::HighPassState lowCut;
        int32_t preDelayIndex = 0;
        corvane::dsp::HighPassState highPass;
        float lowPass1 = 0, lowPass2 = 0;
    };
    // The two phases of the drift or of the wander LFO.
    struct PhasePair
    {
        float first = 0, second = 1.7f;
    };
    // A one-pole low pass on each tank return.
    struct ReturnLowPasses
    {
        float a = 0, b = 0;
    };
    SendMemory sendMemory;
    PhasePair driftPhase, wanderPhase;
    ReturnLowPasses crossLow, toneLowPass;

    // A pattern's taps at the current rate.
    static constexpr int kMaxEarlyTaps = 16;
    struct EarlyTaps
    {
        float samples[kMaxEarlyTaps]; // the tap's distance in samples
        float gain[kMaxEarlyTaps]; // 0 for taps that do not fit the line
        float left[kMaxEarlyTaps]; // cos and sin of the pan angle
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
    corvane::dsp::FollowedOnePoleCoefficient lowCutFollower;
    float driftIncrement1 = 0, driftIncrement2 = 0;
    float modulationDeviation = 0.15f;
    float modulationRateHz = 0;
    float detuneLink = 0, detuneClamped = 0;
    int32_t preDelaySamples = 1, subDelaySamples = 1;
    float subLevel = 0;
    bool feedEchoIntoReverb = false;
    bool tailOn = true, earlyOn = true;
    float tail = 1, earlyLevel = 0;
    int earlyPattern = 3;
    float inputDiffusion = 0, outputDiffusion = 0, toneBlend = 0;
    TankSettings tankSettings;
    // The size the lanes' delays were last worked out for, and those delays rounded.
    float delayScale = -1.0f;
    std::array<int32_t, TankPair::kLanes> roundedDelay {};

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
    runSend (inL, inR, echoInL, echoInR, n);
    runModulationRates (n);
    inputDiffuserA.process (reverbInput.data(), signals.tankInA.data(), inputDiffusion, n);
    inputDiffuserB.process (reverbInput.data(), signals.tankInB.data(), inputDiffusion, n);
    addEarlyReflections (n);
}

// The sines of the drift LFO and what follows from them, side by side: the
// wander LFO's rate and the tank modulation rate.
inline void ReverbCore::runModulationRates (int n) noexcept
{
    using namespace corvane::dsp;

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float driftFactor = 1.0f + 0.05f * (0.6f * sinOfPhase (driftPhases1[j]) + 0.4f * sinOfPhase (driftPhases2[j]));
        wanderRates[j] = (0.05f * modulationDeviation + 0.025f) * driftFactor;
        signals.modRate[j] = ((modulationDeviation + 0.7f) * modulationRateHz + 0.05f) * driftFactor;
    }
}

// The input's level, then the send: low cut, pre-delay (read, then write), the
// sub tap and the echo feed, band-limited into the reverb input. The drift
// LFO's phases, which wait on nothing else, advance in the same loop.
inline void ReverbCore::runSend (const float* inL, const float* inR, const float* echoInL, const float* echoInR, int n) noexcept
{
    using namespace corvane::dsp;
    auto& out = signals;

    const int lineSize = (int) preDelayLine.size();
    float* const line = preDelayLine.data();
    auto m = sendMemory;
    auto drift = driftPhase;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        advancePhase (drift.first, driftIncrement1);
        advancePhase (drift.second, driftIncrement2);
        driftPhases1[j] = drift.first;
        driftPhases2[j] = drift.second;

        const float mono = (inL[i] + inR[i]) / 2.0f;

        const float lowBand = onePoleLowPass (m.bandLow, mono, bandLowCoefficient);
        const float belowMid = onePoleLowPass (m.bandMid, mono, bandMidCoefficient);
        const float midBand = belowMid - lowBand, highBand = mono - belowMid;
        auto follow = [] (float& envelope, float band)
        {
            const float magnitude = std::abs (band);
            envelope = std::max (0.9995f * envelope + 0.004f * magnitude, magnitude);
        };
        follow (m.envelopeLow, lowBand);
        follow (m.envelopeMid, midBand);
        follow (m.envelopeHigh, highBand);
        out.level[j] = std::min (1.0f, 5.0f * (m.envelopeLow + m.envelopeMid + m.envelopeHigh) / 3.0f);

        const float send = onePoleHighPass (m.lowCut, midBand + lowBand + highBand, lowCutCoefficient);

        const float preDelayed = readBack (line, lineSize, m.preDelayIndex, preDelaySamples);
        out.preDelayed[j] = preDelayed;
        line[m.preDelayIndex] = send;
        m.preDelayIndex = wrapNext (m.preDelayIndex, lineSize);
        earlyWriteIndex[j] = m.preDelayIndex;

        const float sub = readBack (line, lineSize, m.preDelayIndex, subDelaySamples);
        const float echoFeed = feedEchoIntoReverb ? kEchoReverbSendGain * (echoInL[i] + echoInR[i]) / 2.0f : 0.0f;
        float x = subLevel * sub + preDelayed + echoFeed;
        x = onePoleHighPass (m.highPass, x, sendHighPassCoefficient);
        x = onePoleLowPass (m.lowPass1, x, sendLowPassCoefficient);
        reverbInput[j] = onePoleLowPass (m.lowPass2, x, sendLowPassCoefficient);
    }
    sendMemory = m;
    driftPhase = drift;
}

// The wander LFO's sum and the detune amount it steers, partly linked to the input level.
inline void ReverbCore::runDetuneControl (int n) noexcept
{
    using namespace corvane::dsp;
    auto& out = signals;

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float wander = 0.6f * sinOfPhase (wanderPhases1[j]) + 0.4f * sinOfPhase (wanderPhases2[j]);
        out.wander[j] = wander;
        out.detuneAmount[j] = ((detuneLink * out.level[j] + (1.0f - detuneLink) * 0.5f) * 0.45f + 0.28f) * detuneClamped * wander;
    }
}

// Tap by tap over the chunk, each sample's taps summed in tap order. They read
// the line after the whole chunk is written: the shortest tap lies over a
// sample behind its own sample's write position from about 233 Hz up, and the
// longest far less than a line minus a chunk, so the later writes never reach
// what a tap reads.
inline void ReverbCore::addEarlyReflections (int n) noexcept
{
    using namespace corvane::dsp;
    auto& out = signals;

    std::fill (out.earlyL.begin(), out.earlyL.begin() + n, 0.0f);
    std::fill (out.earlyR.begin(), out.earlyR.begin() + n, 0.0f);
    if (! earlyOn)
        return;

    const int lineSize = (int) preDelayLine.size();
    const auto& taps = earlyTaps[(size_t) earlyPattern];
    const float lineLength = (float) lineSize;
    const float* line = preDelayLine.data();
    for (int t = 0; t < taps.count; ++t)
    {
        const float distance = taps.samples[t], gain = taps.gain[t], left = taps.left[t], right = taps.right[t];
        auto split = [&] (size_t j)
        {
            const float p = (float) earlyWriteIndex[j] - distance;
            const float wrapped = p < 0.0f ? p + lineLength : p;
            const int k = (int) wrapped;
            return FractionalPosition { k >= lineSize ? k - lineSize : k, wrapped - (float) k };
        };

        // The reads of one tap almost always lie side by side; then they load as vectors.
        const int first = split (0).index;
        int scattered = first + n >= lineSize ? 1 : 0;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
        {
            const auto j = (size_t) i;
            const auto position = split (j);
            earlyReadIndex[j] = position.index;
            earlyFraction[j] = position.fraction;
            scattered |= position.index != first + i ? 1 : 0;
        }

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
        out.earlyL[(size_t) i] = kEarlyReflectionGain * earlyLevel * out.earlyL[(size_t) i] * tail;
        out.earlyR[(size_t) i] = kEarlyReflectionGain * earlyLevel * out.earlyR[(size_t) i] * tail;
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

    tanks.processChunk (s.tankInA.data(), s.tankInB.data(), s.modRate.data(), kSecondTankRateRatio, tankSettings, s.returnA.data(),
                        s.returnB.data(), n);
}

template <typename Alongside> inline void ReverbCore::processReturn (int n, Alongside&& alongside) noexcept
{
    blendReturn (n, alongside);
    runDetuneControl (n);
    detuneReturn (n);
}

// The tanks' lows pulled toward their average, the output diffusers, and a
// touch of low-passed tone. The two low-pass loops, short chains with little
// around them, carry the caller's loop and the wander LFO's phases.
template <typename Alongside> inline void ReverbCore::blendReturn (int n, Alongside& alongside) noexcept
{
    using namespace corvane::dsp;
    auto& s = signals;

    alignas (32) float blendedA[kMaxChunk], blendedB[kMaxChunk];
    auto cross = crossLow;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float tankOutA = s.returnA[j], tankOutB = s.returnB[j];
        const float lowA = onePoleLowPass (cross.a, tankOutA, crossCoefficient);
        const float lowB = onePoleLowPass (cross.b, tankOutB, crossCoefficient);
        const float average = (lowA + lowB) / 2.0f;
        blendedA[i] = tankOutA + kCrossBlendAmount * (average - lowA);
        blendedB[i] = tankOutB + kCrossBlendAmount * (average - lowB);
        alongside (i);
    }
    crossLow = cross;

    alignas (32) float diffusedA[kMaxChunk], diffusedB[kMaxChunk];
    outputDiffuserA.process (blendedA, diffusedA, outputDiffusion, n);
    outputDiffuserB.process (blendedB, diffusedB, outputDiffusion, n);

    const float toneWeight = kToneBlendScale * toneBlend;
    auto tone = toneLowPass;
    auto wander = wanderPhase;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float wanderRate = wanderRates[j];
        advancePhase (wander.first, wanderRate * radiansPerHz);
        advancePhase (wander.second, 1.373f * wanderRate * radiansPerHz);
        wanderPhases1[j] = wander.first;
        wanderPhases2[j] = wander.second;

        const float toneA = onePoleLowPass (tone.a, diffusedA[i], toneCoefficient);
        const float toneB = onePoleLowPass (tone.b, diffusedB[i], toneCoefficient);
        s.returnA[j] = (1.0f - toneWeight) * diffusedA[i] + toneWeight * toneA;
        s.returnB[j] = (1.0f - toneWeight) * diffusedB[i] + toneWeight * toneB;
    }
    toneLowPass = tone;
    wanderPhase = wander;
}

// The two returns pulled apart in pitch; the shifters stay frozen while the amount is negligible.
inline void ReverbCore::detuneReturn (int n) noexcept
{
    auto& s = signals;

    int anyDetune = 0;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float amount = s.detuneAmount[j];
        detuneActive[j] = std::abs (amount) >= kDetuneOnThreshold ? 1 : 0;
        anyDetune |= detuneActive[j];
        centsL[j] = -amount / 2.0f;
        centsR[j] = amount / 2.0f;
    }
    if (anyDetune != 0)
    {
        DetuneShifter::processPair (shifterL, s.returnA.data(), centsL.data(), shifterR, s.returnB.data(), centsR.data(), detuneActive, n);
    }
}
} // namespace corvane
