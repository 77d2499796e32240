#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"
#include "EngineParams.h"

// Two modulated feedback delay lines with low-passed taps: the echo and delay
// programs, tempo sync, ping-pong and the routings against the reverb.
class EchoSection
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;
    void beginBlock (const SecondaryParams& secondary) noexcept;

    // n samples: the inputs, and the reverb return (read for routing 2 only);
    // the echo outputs land in outL/outR and the last pair in echoOutL/R.
    inline void process (const float* inL, const float* inR, const float* revL, const float* revR,
                         float* outL, float* outR, int n) noexcept;

    //==============================================================================
    corvane::dsp::GuardedLine echoLineL, echoLineR;
    int32_t echoIndex = 0;
    bool echoActive = false;
    float echoTapL = 0, echoTapR = 0;
    float echoFeedbackA = 0, echoFeedbackB = 0;
    float echoLfoPhase = 0;
    float echoOutL = 0, echoOutR = 0; // kept for the next sample

private:
    void activate() noexcept;

    float fs = 48000.0f;
    float lfoIncrement = 0, tapCoefficient = 0, feedbackCoefficient = 0;

    // Per block.
    int mode = 0;
    bool dual = false, crossFeedback = false, feedReverb = false;
    float delay1 = 1, delay2 = 1; // samples, not rounded
    float feedback1 = 0, feedback2 = 0;

    alignas (32) corvane::dsp::ChunkSignal lfoPhase {}, modulation {};
};

//==============================================================================
inline void EchoSection::process (const float* inL, const float* inR, const float* revL, const float* revR,
                                  float* outL, float* outR, int n) noexcept
{
    using namespace corvane::dsp;

    // The program holds for the whole block: off, or running from the first sample.
    if (mode <= 0)
    {
        echoActive = false;
        echoOutL = echoOutR = 0.0f;
        std::fill (outL, outL + n, 0.0f);
        std::fill (outR, outR + n, 0.0f);
        return;
    }
    if (! echoActive)
        activate();

    for (int i = 0; i < n; ++i)
    {
        advancePhase (echoLfoPhase, lfoIncrement);
        lfoPhase[(size_t) i] = echoLfoPhase;
    }
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
        modulation[(size_t) i] = 2.2f * sinInRange (lfoPhase[(size_t) i]);

    for (int i = 0; i < n; ++i)
    {
        const float m = modulation[(size_t) i];
        const float w = (float) echoIndex;
        const float tapL = onePoleLowPass (echoTapL, echoLineL.readLinear (w - delay1 + m), tapCoefficient);
        const float tapR = onePoleLowPass (echoTapR, echoLineR.readLinear (w - delay2 + m), tapCoefficient);

        echoOutL = 0.78f * tapL;
        echoOutR = dual ? 0.78f * tapR : 0.78f * tapL;
        outL[i] = echoOutL;
        outR[i] = echoOutR;

        const float fbA = onePoleLowPass (echoFeedbackA, crossFeedback ? tapR : tapL, feedbackCoefficient);
        const float fbB = onePoleLowPass (echoFeedbackB, crossFeedback ? tapL : tapR, feedbackCoefficient);

        const float e = (inL[i] + inR[i]) / 2.0f;
        const float rev = feedReverb ? kEchoReverbSendGain * (revL[i] + revR[i]) / 2.0f : 0.0f;
        constexpr float threshold = 0.8f, width = 1.0f - 0.8f, slope = 1.0f / width;
        const float xL = tanhKnee (rev + e + feedback1 * fbA, threshold, width, slope);
        const float xR = tanhKnee (rev + (dual ? inR[i] : e) + feedback2 * fbB, threshold, width, slope);

        echoLineL.write (echoIndex, xL);
        echoLineR.write (echoIndex, xR);
        echoIndex = wrapNext (echoIndex, echoLineL.length);
    }
}
