/*
 * Sets a reverb up for a sample rate and turns the settings, voicing and circuit values into the
 * numbers it runs on for one block. prepare sizes the delay lines and works out what hangs on the
 * rate; beginBlock builds on its fs, radiansPerHz, pre-delay length and tank base lengths, so it
 * must come after. tankSettings is filled by both, the shelves in prepare and the delays, depth
 * and input gain in beginBlock. reset clears the sound and the phases but keeps these derived
 * values.
 */
#include "ReverbCore.h"

using namespace corvane::dsp;

namespace corvane
{
void ReverbCore::prepare (double sampleRate)
{
    fs = (float) sampleRate;
    radiansPerHz = kTwoPi / fs;

    bandLowCoefficient = onePoleCoefficient (kLevelBandLowHz, fs);
    bandMidCoefficient = onePoleCoefficient (kLevelBandMidHz, fs);
    sendHighPassCoefficient = onePoleCoefficient (kSendHighPassHz, fs);
    sendLowPassCoefficient = onePoleCoefficient (kSendLowPassHz, fs);
    crossCoefficient = onePoleCoefficient (kCrossBlendHz, fs);
    toneCoefficient = onePoleCoefficient (kToneHz, fs);

    tankSettings.radiansPerHz = radiansPerHz;
    tankSettings.lowShelfCoefficient = onePoleCoefficient (kTankLowShelfHz, fs);
    tankSettings.highShelfCoefficient = onePoleCoefficient (kTankHighShelfHz, fs);

    // The tank reads count over a second, or as long as the longest read
    // needs: below about 4 kHz the tank delays, fixed in samples, outgrow a
    // second. Their memory holds the longest read alone, at any rate.
    const auto span = std::max ({ 8, roundToSamples (sampleRate), kLongestTankDelay + TankPair::kReadMargin });
    tanks.build ({ kTankALengths, kTankAModulation }, { kTankBLengths, kTankBModulation }, span, kTankLineMemory);

    shifterL.prepare (std::max (8, roundToSamples (kShifterLineSeconds * sampleRate)));
    // Takes the left shifter's buffer length rather than rounding again, so the two sides cannot
    // differ.
    shifterR.prepare (shifterL.buffer.length);

    inputDiffuserA.prepare (sampleRate, kInputDiffuserA);
    inputDiffuserB.prepare (sampleRate, kInputDiffuserB);
    outputDiffuserA.prepare (sampleRate, kOutputDiffuserA);
    outputDiffuserB.prepare (sampleRate, kOutputDiffuserB);

    preDelayLine.assign ((size_t) std::max (8, roundToSamples (kPreDelayLineSeconds * sampleRate)), 0.0f);

    // Stops the build if a pattern has more than kMaxEarlyTaps taps, as the loop below writes one
    // entry per tap with no check of its own.
    static_assert (
        []
        {
            for (const auto& pattern : kEarlyPatterns)
                if (pattern.numTaps > kMaxEarlyTaps)
                    return false;
            return true;
        }());
    const float lineSize = (float) preDelayLine.size();
    for (size_t p = 0; p < kEarlyPatterns.size(); ++p)
    {
        auto& taps = earlyTaps[p];
        taps.count = kEarlyPatterns[p].numTaps;
        for (int t = 0; t < taps.count; ++t)
        {
            // Start values for a tap that gets skipped: it still counts, so it needs a usable
            // delay of one sample, and its zero gains keep it silent.
            taps.samples[t] = 1.0f;
            taps.gain[t] = taps.left[t] = taps.right[t] = 0.0f;

            const auto& tap = kEarlyPatterns[p].taps[t];
            const float samples = tap.delayMs * 0.001f * fs;
            if (samples >= lineSize) // does not fit the line: stays silent
                continue;
            // Pan -1 to 1 becomes an angle from 0 to a quarter turn, so the squares of left and
            // right add up to 1 at any position. Pan 0 gives 0.707 on both sides.
            const float angle = (0.5f * tap.pan + 0.5f) * kPi / 2.0f;
            taps.samples[t] = samples;
            taps.gain[t] = tap.gain;
            taps.left[t] = std::cos (angle);
            taps.right[t] = std::sin (angle);
        }
    }
}

// The furthest a lane's read can swing out: its unrounded delay plus the full modulation depth,
// whichever sign that has. It reflects the last beginBlock.
float ReverbCore::longestTankDelay() const noexcept
{
    float longest = 0.0f;
    for (const float nominal : tankSettings.nominalDelay)
        longest = std::max (longest, nominal + std::abs (tankSettings.modulationDepth));
    return longest;
}

// The values go in by position, so their order must follow Inspection's own. The silence check
// scans the pre-delay line until it meets a sample that is not zero.
ReverbCore::Inspection ReverbCore::inspect() const noexcept
{
    return { tanks.inspect (0),
             tanks.inspect (1),
             preDelayLine.size(),
             shifterL.buffer.length,
             inputDiffuserA.stage1.buffer.size(),
             std::all_of (preDelayLine.begin(), preDelayLine.end(), [] (float x) { return x == 0.0f; }),
             shifterR.positions.read2,
             wanderPhase.second };
}

void ReverbCore::reset() noexcept
{
    sendMemory = {};
    driftPhase = wanderPhase = {};
    crossLow = toneLowPass = {};
    tanks.reset();
    shifterL.reset();
    shifterR.reset();
    for (auto* chain : { &inputDiffuserA, &inputDiffuserB, &outputDiffuserA, &outputDiffuserB })
        chain->reset();
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);
}

void ReverbCore::beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing, const CircuitDna& dna) noexcept
{
    const float diffusion = clamp (voicing.diffusion, 0.0f, 1.0f);
    const float density = clamp (voicing.density, 0.0f, 1.0f);

    modulationDeviation = dna.modulationDeviation;
    // A deviation of 1 gives 0.033 Hz, and the second drift runs at 0.37 of that, about 0.012 Hz.
    // The constant term keeps the drift moving when the deviation is 0.
    const float driftRate = 0.02f * modulationDeviation + 0.013f;
    driftIncrement1 = driftRate * radiansPerHz;
    driftIncrement2 = 0.37f * driftRate * radiansPerHz;

    // Zero or less means the user set no low cut, and the voicing's own frequency applies.
    const float lowCutHz = settings.lowCut > 0.0f ? settings.lowCut : voicing.defaultLowCutHz;
    lowCutCoefficient = lowCutFollower (lowCutHz, fs);

    // Just an exact 0 selects the default rate; other values pass through as they are.
    modulationRateHz = settings.lfoRate == 0.0f ? kDefaultModulationRateHz : settings.lfoRate;
    detuneLink = std::min (settings.inputLink, kLargestInputLink);
    detuneClamped = clamp (settings.detune, -kLargestDetune, kLargestDetune);

    const int lineSize = (int) preDelayLine.size();
    // Milliseconds to samples: 20 ms with an offset of 5 ms is 1200 at 48000 Hz. A negative offset
    // that outweighs the pre-delay ends at 1 sample, and a long one at the line's length.
    preDelaySamples = std::min (lineSize, std::max (1, roundToSamples ((settings.predelay + voicing.preDelayOffsetMs) * 0.001f * fs)));
    subDelaySamples = std::min (lineSize, std::max (1, roundToSamples (settings.subDelay * 0.001f * fs)));
    subLevel = settings.subLevel;
    feedEchoIntoReverb = settings.routing == Routing::delayIntoReverb;

    tail = kReverbTailRange.clamp (settings.reverbTail);
    earlyLevel = kEarlyLevelRange.clamp (settings.earlyLevel);
    tailOn = tail > kLevelOnThreshold;
    // Early reflections need the tail on as well. Their level is tested before clamping, so a
    // lower bound of the range cannot switch them on.
    earlyOn = tailOn && settings.earlyLevel > kLevelOnThreshold;
    earlyPattern = earlyPatternIndexFor (settings.preset);

    // Density shifts the amount while diffusion scales all of it, down to none at 0. Density 1
    // with diffusion 0.5 gives 0.32 here and 0.27 for the output.
    inputDiffusion = (0.16f * density + 0.48f) * diffusion;
    outputDiffusion = (0.18f * density + 0.36f) * diffusion;
    toneBlend = clamp (voicing.toneBlend, 0.0f, 1.0f);

    // Tank decay, scale and modulation for the block.
    const float decayTime = decayToSeconds (settings.decay);
    // Clamped to the ranges the tank lines are sized for.
    const float scale = tankScale (clamp (settings.size, kSmallestSize, kLargestSize));
    const float rtLow = kRtLowRange.clamp (settings.rtLow);
    const float rtHigh = kRtHighRange.clamp (settings.rtHigh);
    const float depth = tankModulationDepth (density, kModDepthRange.clamp (settings.modDepth));
    const float inputGain = 0.13f + 0.05f * density;

    tankSettings.modulationDepth = depth;
    tankSettings.inputGain = inputGain;
    // The lanes' delays follow the size alone: sixteen roundings, only when it moved.
    if (scale != delayScale)
    {
        delayScale = scale;
        for (int lane = 0; lane < TankPair::kLanes; ++lane)
        {
            const float nominal = (float) tanks.baseLength (lane) * scale;
            tankSettings.nominalDelay[(size_t) lane] = nominal;
            // The tank settings keep the fractional delay, while the gains are worked out from
            // this whole number: a base length of 1001 at scale 0.75 gives 750.75 and 751. It has
            // to be current before updateGains reads it below.
            roundedDelay[(size_t) lane] = std::max (8, roundToSamples (nominal));
        }
    }
    // The gain cache only moves while the tanks run.
    if (tailOn)
        for (int lane = 0; lane < TankPair::kLanes; ++lane)
            tanks.updateGains (lane, roundedDelay[(size_t) lane], decayTime, rtLow, rtHigh, fs);
}
} // namespace corvane
