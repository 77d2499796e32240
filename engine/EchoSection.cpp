/*
 * Sizes the two echo lines and turns each block's settings into the constants that process reads
 * per sample. prepare must come first, since beginBlock converts milliseconds with its rate and
 * caps delays by its line length; beginBlock then precedes process, which calls activate when the
 * echo starts.
 */
#include "EchoSection.h"

using namespace corvane::dsp;

namespace corvane
{
void EchoSection::prepare (double sampleRate)
{
    fs = (float) sampleRate;
    echoLineL.prepare (std::max (8, roundToSamples (kLineSeconds * sampleRate)));
    // One write index serves both lines, so their lengths must match.
    echoLineR.prepare (echoLineL.length);
    lfoIncrement = kLfoHz * (kTwoPi / fs);
    tapCoefficient = onePoleCoefficient (kTapLowPassHz, fs);
    feedbackCoefficient = onePoleCoefficient (kFeedbackLowPassHz, fs);
}

void EchoSection::reset() noexcept
{
    echoLineL.clear();
    echoLineR.clear();
    echoActive = false;
    lineMemory = {};
    echoLfoPhase = 0;
    echoOutL = echoOutR = 0;
}

// Echoes never carry over from an earlier activation.
void EchoSection::activate() noexcept
{
    echoLineL.clear();
    echoLineR.clear();
    lineMemory = {};
    echoActive = true;
}

void EchoSection::beginBlock (const EngineSettings& settings) noexcept
{
    // A mode beyond the last runs as the last.
    const auto mode = (EffectMode) std::min ((int32_t) settings.effectMode, (int32_t) EffectMode::delay2);
    running = (int32_t) mode > (int32_t) EffectMode::reverb;
    dual = isDualLine (mode);
    crossFeedback = settings.pingPong && dual;
    feedReverb = settings.routing == Routing::reverbIntoDelay;

    float t1 = kT1Range.clamp (settings.t1);
    float t2 = kT2Range.clamp (settings.t2);
    if (settings.delaySync && settings.bpm > 20.0f)
    {
        // Nearest whole number of sixteenth notes, halves away from zero.
        const float sixteenth = 60000.0f / settings.bpm * 0.25f;
        // At 120 bpm a sixteenth is 125 ms, so 300 ms becomes 250; 50 ms rounds to 0, which
        // toSamples raises to one sample.
        t1 = sixteenth * std::round (t1 / sixteenth);
        t2 = sixteenth * std::round (t2 / sixteenth);
    }

    // Sync can round past the line's 1.1 s: at 24 bpm, 999 ms becomes 1250 and is capped here.
    const float maxDelay = (float) echoLineL.length - 2.0f;
    auto toSamples = [&] (float ms)
    {
        const float d = ms * 0.001f * fs;
        return d < 1.0f ? 1.0f : std::min (d, maxDelay);
    };
    delay1 = toSamples (t1);
    delay2 = toSamples (t2);

    feedback1 = clamp (settings.k1, 0.0f, kLargestFeedback);
    // Outside the dual modes the right output copies the left tap, so line two gets no feedback.
    feedback2 = dual ? clamp (settings.k2, 0.0f, kLargestFeedback) : 0.0f;
}

EchoSection::Inspection EchoSection::inspect() const noexcept
{
    auto contents = echoLineL.storage;
    contents.insert (contents.end(), echoLineR.storage.begin(), echoLineR.storage.end());
    return { echoLineL.length, echoActive, std::move (contents) };
}
} // namespace corvane
