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

    // e is the mono input, revL/revR the reverb return of this sample.
    inline void process (float e, float inR, float revL, float revR) noexcept;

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
};

//==============================================================================
inline void EchoSection::process (float e, float inR, float revL, float revR) noexcept
{
    using namespace corvane::dsp;

    if (mode < 0)
    {
        echoActive = false;
        echoOutL = echoOutR = 0.0f;
        return;
    }
    if (mode > 0 && ! echoActive)
    {
        activate();
    }
    else
    {
        echoActive = mode > 0;
        if (mode == 0)
        {
            echoOutL = echoOutR = 0.0f;
            return;
        }
    }

    advancePhase (echoLfoPhase, lfoIncrement);
    const float m = 2.2f * sinInRange (echoLfoPhase);

    const float i = (float) echoIndex;
    const float tapL = onePoleLowPass (echoTapL, echoLineL.readLinear (i - delay1 + m), tapCoefficient);
    const float tapR = onePoleLowPass (echoTapR, echoLineR.readLinear (i - delay2 + m), tapCoefficient);

    echoOutL = 0.78f * tapL;
    echoOutR = dual ? 0.78f * tapR : 0.78f * tapL;

    const float fbA = onePoleLowPass (echoFeedbackA, crossFeedback ? tapR : tapL, feedbackCoefficient);
    const float fbB = onePoleLowPass (echoFeedbackB, crossFeedback ? tapL : tapR, feedbackCoefficient);

    const float rev = feedReverb ? 0.35f * (revL + revR) / 2.0f : 0.0f;
    constexpr float threshold = 0.8f, width = 1.0f - 0.8f, slope = 1.0f / width;
    const float xL = tanhKnee (rev + e + feedback1 * fbA, threshold, width, slope);
    const float xR = tanhKnee (rev + (dual ? inR : e) + feedback2 * fbB, threshold, width, slope);

    echoLineL.write (echoIndex, xL);
    echoLineR.write (echoIndex, xR);
    echoIndex = wrapNext (echoIndex, echoLineL.length);
}
