#include "ReverbCore.h"

using namespace corvane::dsp;

void ReverbCore::prepare (double sampleRate)
{
    fs = (float) sampleRate;
    radiansPerHz = kTwoPi / fs;

    bandLowCoefficient = onePoleCoefficient (300.0f, fs);
    bandMidCoefficient = onePoleCoefficient (3000.0f, fs);
    sendHighPassCoefficient = onePoleCoefficient (30.0f, fs);
    sendLowPassCoefficient = onePoleCoefficient (13000.0f, fs);
    crossCoefficient = onePoleCoefficient (200.0f, fs);
    toneCoefficient = onePoleCoefficient (6200.0f, fs);

    for (auto* settings : { &tankSettingsA, &tankSettingsB })
    {
        settings->radiansPerHz = radiansPerHz;
        settings->lowShelfCoefficient = onePoleCoefficient (200.0f, fs);
        settings->highShelfCoefficient = onePoleCoefficient (2500.0f, fs);
    }

    // One second of line, as long as the longest read needs it at this rate:
    // below about 4 kHz the tank delays, fixed in samples, outgrow a second.
    const auto lineLength = std::max ({ 8, roundToSamples (sampleRate), kLongestTankDelay + Tank::kReadMargin });
    tankA.build (kTankALengths, 0.0f, 1.31f, 0.8f, 0.21f, lineLength);
    tankB.build (kTankBLengths, 1.9f, 0.77f, 0.95f, 0.17f, lineLength);

    shifterL.prepare (std::max (8, roundToSamples (0.09 * sampleRate)));
    shifterR.prepare (shifterL.buffer.length);

    inputDiffuserA.prepare (sampleRate, 3.7, 0.58f, 9.1, 0.54f);
    inputDiffuserB.prepare (sampleRate, 4.3, 0.58f, 10.7, 0.54f);
    outputDiffuserA.prepare (sampleRate, 13.3, 0.52f, 29.7, 0.48f);
    outputDiffuserB.prepare (sampleRate, 15.1, 0.52f, 31.9, 0.48f);

    preDelayLine.assign ((size_t) std::max (8, roundToSamples (sampleRate)), 0.0f);

    static_assert ([] {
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
            taps.samples[t] = 1.0f;
            taps.gain[t] = taps.left[t] = taps.right[t] = 0.0f;

            const auto& tap = kEarlyPatterns[p].taps[t];
            const float samples = tap.delayMs * 0.001f * fs;
            if (samples >= lineSize) // does not fit the line: stays silent
                continue;
            const float angle = (0.5f * tap.pan + 0.5f) * kPi / 2.0f;
            taps.samples[t] = samples;
            taps.gain[t] = tap.gain;
            taps.left[t] = std::cos (angle);
            taps.right[t] = std::sin (angle);
        }
    }
}

float ReverbCore::longestTankDelay() const noexcept
{
    float longest = 0.0f;
    for (const auto* settings : { &tankSettingsA, &tankSettingsB })
        for (const float nominal : settings->nominalDelay)
            longest = std::max (longest, nominal + std::abs (settings->modulationDepth));
    return longest;
}

void ReverbCore::reset() noexcept
{
    bandLowState = bandMidState = 0;
    lowCut = {};
    sendLowPass1 = sendLowPass2 = 0;
    sendHighPass = {};
    envelopeLow = envelopeMid = envelopeHigh = 0;
    tankA.reset();
    tankB.reset();
    shifterL.reset();
    shifterR.reset();
    wanderPhase1 = 0;
    wanderPhase2 = 1.7f;
    driftPhase1 = 0;
    driftPhase2 = 1.7f;
    for (auto* chain : { &inputDiffuserA, &inputDiffuserB, &outputDiffuserA, &outputDiffuserB })
        chain->reset();
    toneLowPassA = toneLowPassB = 0;
    crossLowA = crossLowB = 0;
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);
    preDelayIndex = 0;
}

void ReverbCore::beginBlock (const PrimaryParams& primary, const CharacterVoicing& voicing,
                             const CircuitDna& dna, const SecondaryParams& secondary) noexcept
{
    const float diffusion = clamp (voicing.diffusion, 0.0f, 1.0f);
    const float density = clamp (voicing.density, 0.0f, 1.0f);

    modulationDeviation = dna.modulationDeviation;
    const float driftRate = 0.02f * modulationDeviation + 0.013f;
    driftIncrement1 = driftRate * radiansPerHz;
    driftIncrement2 = 0.37f * driftRate * radiansPerHz;

    const float lowCutHz = secondary.lowCut > 0.0f ? secondary.lowCut : voicing.defaultLowCutHz;
    lowCutCoefficient = onePoleCoefficient (lowCutHz, fs);

    modRateBase = secondary.lfoRate == 0.0f ? 0.12f : secondary.lfoRate;
    detuneLink = std::min (secondary.inputLink, 0.7f);
    detuneClamped = clamp (secondary.detune, -1.2f, 1.2f);

    const int lineSize = (int) preDelayLine.size();
    preDelaySamples = std::min (lineSize, std::max (1, roundToSamples ((primary.predelay + voicing.preDelayOffsetMs) * 0.001f * fs)));
    subDelaySamples = std::min (lineSize, std::max (1, roundToSamples (secondary.subDelay * 0.001f * fs)));
    subLevel = secondary.subLevel;
    feedEchoIntoReverb = secondary.routing == 1;

    tail = clamp (secondary.reverbTail, 0.0f, 1.0f);
    earlyLevel = clamp (secondary.earlyLevel, 0.0f, 0.9f);
    tailOn = tail > 0.0001f;
    earlyOn = tailOn && secondary.earlyLevel > 0.0001f;
    earlyPattern = earlyPatternIndexFor (primary.preset);

    inputDiffusion = (0.16f * density + 0.48f) * diffusion;
    outputDiffusion = (0.18f * density + 0.36f) * diffusion;
    toneBlend = clamp (voicing.toneBlend, 0.0f, 1.0f);

    // Tank decay, scale and modulation for the block.
    const float decayTime = decayToSeconds (primary.decay);
    // Clamped to the ranges the tank lines are sized for.
    const float scale = 0.75f + 0.75f * clamp (primary.size, 45.0f, 100.0f) / 100.0f;
    const float rtLow = clamp (secondary.rtLow, 0.5f, 2.0f);
    const float rtHigh = clamp (secondary.rtHigh, 0.25f, 1.0f);
    const float depth = (1.3f + 0.9f * density) * clamp (secondary.modDepth, 0.0f, 100.0f) / 100.0f;
    const float inputGain = 0.13f + 0.05f * density;

    auto configure = [&] (Tank& tank, TankSettings& settings) {
        settings.modulationDepth = depth;
        settings.inputGain = inputGain;
        for (int i = 0; i < Tank::kLines; ++i)
        {
            const float nominal = (float) tank.baseLength[(size_t) i] * scale;
            settings.nominalDelay[(size_t) i] = nominal;
            // The gain cache only moves while the tanks run.
            if (tailOn)
                tank.updateGains (i, std::max (8, roundToSamples (nominal)), decayTime, rtLow, rtHigh, fs);
        }
    };
    configure (tankA, tankSettingsA);
    configure (tankB, tankSettingsB);
}
