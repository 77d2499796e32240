#pragma once

#include "DspPrimitives.h"
#include "EngineParams.h"
#include "FastMath.h"

namespace corvane
{
// Two modulated feedback delay lines with low-passed taps: the echo and delay
// programs, tempo sync, ping-pong and the routings against the reverb.
class EchoSection
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;
    void beginBlock (const EngineSettings& settings) noexcept;

    // n samples: the inputs, and the reverb return (read only when the reverb
    // feeds the delay); the echo outputs land in outL/outR.
    inline void process (const float* inL, const float* inR, const float* revL, const float* revR, float* outL, float* outR,
                         int n) noexcept;

    // The outputs of the last sample processed, which the delay-into-reverb
    // routing feeds into the next sample's reverb input.
    float lastOutputLeft() const noexcept { return echoOutL; }
    float lastOutputRight() const noexcept { return echoOutR; }

    // What tests look at: the line length, whether the lines run, and what
    // they hold (a copy, left line then right).
    struct Inspection
    {
        int lineLength;
        bool running;
        std::vector<float> lineContents;
    };
    Inspection inspect() const noexcept;

private:
    static constexpr double kLineSeconds = 1.1;
    static constexpr float kLfoHz = 0.11f;
    static constexpr float kModulationDepth = 2.2f; // samples
    static constexpr float kTapLowPassHz = 11800.0f, kFeedbackLowPassHz = 6500.0f;
    static constexpr float kOutputGain = 0.78f;
    static constexpr float kLargestFeedback = 0.85f;
    // The line input bends softly above the threshold.
    static constexpr float kKneeThreshold = 0.8f, kKneeWidth = 1.0f - kKneeThreshold, kKneeSlope = 1.0f / kKneeWidth;

    void activate() noexcept;

    corvane::dsp::GuardedLine echoLineL, echoLineR;
    bool echoActive = false;
    float echoLfoPhase = 0;
    float echoOutL = 0, echoOutR = 0; // kept for the next sample
    // The lines' loop's memory (see DspPrimitives.h): the write position, the
    // taps' and the feedback's low passes.
    struct LineMemory
    {
        int32_t index = 0;
        float tapL = 0, tapR = 0, feedbackA = 0, feedbackB = 0;
    };
    LineMemory lineMemory;

    float fs = 48000.0f;
    float lfoIncrement = 0, tapCoefficient = 0, feedbackCoefficient = 0;

    // Per block.
    bool running = false, dual = false, crossFeedback = false, feedReverb = false;
    float delay1 = 1, delay2 = 1; // samples, not rounded
    float feedback1 = 0, feedback2 = 0;

    alignas (32) corvane::dsp::ChunkSignal lfoPhase {}, modulation {};
};

//==============================================================================
inline void EchoSection::process (const float* inL, const float* inR, const float* revL, const float* revR, float* outL, float* outR,
                                  int n) noexcept
{
    using namespace corvane::dsp;

    // The program holds for the whole block: off, or running from the first sample.
    if (! running)
    {
        echoActive = false;
        echoOutL = echoOutR = 0.0f;
        std::fill (outL, outL + n, 0.0f);
        std::fill (outR, outR + n, 0.0f);
        return;
    }
    if (! echoActive)
        activate();

    float phase = echoLfoPhase;
    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, lfoIncrement);
        lfoPhase[(size_t) i] = phase;
    }
    echoLfoPhase = phase;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
        modulation[(size_t) i] = kModulationDepth * sinInRange (lfoPhase[(size_t) i]);

    auto m = lineMemory;
    for (int i = 0; i < n; ++i)
    {
        const float wobble = modulation[(size_t) i];
        const float writePosition = (float) m.index;
        const float tapL = onePoleLowPass (m.tapL, echoLineL.readLinear (writePosition - delay1 + wobble), tapCoefficient);
        const float tapR = onePoleLowPass (m.tapR, echoLineR.readLinear (writePosition - delay2 + wobble), tapCoefficient);

        outL[i] = kOutputGain * tapL;
        outR[i] = dual ? kOutputGain * tapR : kOutputGain * tapL;

        const float feedbackA = onePoleLowPass (m.feedbackA, crossFeedback ? tapR : tapL, feedbackCoefficient);
        const float feedbackB = onePoleLowPass (m.feedbackB, crossFeedback ? tapL : tapR, feedbackCoefficient);

        const float mono = (inL[i] + inR[i]) / 2.0f;
        const float reverbFeed = feedReverb ? kEchoReverbSendGain * (revL[i] + revR[i]) / 2.0f : 0.0f;
        const float lineInL = tanhKnee (reverbFeed + mono + feedback1 * feedbackA, kKneeThreshold, kKneeWidth, kKneeSlope);
        const float lineInR
            = tanhKnee (reverbFeed + (dual ? inR[i] : mono) + feedback2 * feedbackB, kKneeThreshold, kKneeWidth, kKneeSlope);

        echoLineL.write (m.index, lineInL);
        echoLineR.write (m.index, lineInR);
        m.index = wrapNext (m.index, echoLineL.length);
    }
    lineMemory = m;
    if (n > 0)
    {
        echoOutL = outL[n - 1];
        echoOutR = outR[n - 1];
    }
}
} // namespace corvane
