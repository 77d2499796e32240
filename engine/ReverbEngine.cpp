#include "ReverbEngine.h"

using namespace corvane::dsp;

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    core.prepare (sampleRate);
    imageStages.prepare (sampleRate);
    rider.prepare (sampleRate);
    echo.prepare (sampleRate);
    vintage.prepare (sampleRate);
    reset();
}

void ReverbEngine::reset() noexcept
{
    core.reset();
    imageStages.reset();
    rider.reset();
    echo.reset();
    vintage.reset();
}

void ReverbEngine::beginBlock (const PrimaryParams& primary, const CharacterVoicing& voicing,
                               const CircuitDna& dna, const SecondaryParams& secondary) noexcept
{
    core.beginBlock (primary, voicing, dna, secondary);
    imageStages.beginBlock (primary, voicing);
    echo.beginBlock (secondary);
    tail = clamp (secondary.reverbTail, 0.0f, 1.0f);
    outputGain = secondary.outputGain;
    delayMix = clamp (secondary.delayMix, 0.0f, 1.0f);
    vintageOn = secondary.vintageConv;
    wetWeight = clamp (primary.dryWet / 100.0f, 0.0f, 1.0f);
}

inline ReverbEngine::StereoSample ReverbEngine::renderSample (float inL, float inR) noexcept
{
    // Steps 1-8; routing 1 takes the echo outputs of the previous sample.
    const auto reverb = core.process (inL, inR, echo.echoOutL, echo.echoOutR);

    // 9. Image and spread: the reverb return pair.
    const auto returned = imageStages.process (reverb.returnA, reverb.returnB, reverb.wander);

    // 10. Return gain rider and hiss.
    const auto ret = rider.process (returned.left, returned.right, reverb.preDelayed, reverb.level, tail, outputGain);

    // 11. Echo section; routing 2 takes the return before any gain.
    echo.process ((inL + inR) / 2.0f, inR, returned.left, returned.right);

    // 12. Wet sum.
    float wetL = outputGain * reverb.earlyL + ret.left + outputGain * delayMix * echo.echoOutL;
    float wetR = outputGain * reverb.earlyR + ret.right + outputGain * delayMix * echo.echoOutR;

    // 13. Vintage converter.
    if (vintageOn)
        vintage.process (wetL, wetR);

    // 14. Dry/wet crossfade and limiter.
    const float w = wetWeight;
    return { outputLimiter (w * wetL + (1.0f - w) * inL), outputLimiter (w * wetR + (1.0f - w) * inR) };
}

ReverbEngine::StereoSample ReverbEngine::processSample (float inL, float inR, const PrimaryParams& primary,
                                                        const CharacterVoicing& voicing, const CircuitDna& dna,
                                                        const SecondaryParams& secondary) noexcept
{
    beginBlock (primary, voicing, dna, secondary);
    return renderSample (inL, inR);
}

// The whole sample loop is inlined into one function, built twice: for AVX2,
// where the line-parallel loops run eight wide, and for the baseline; the
// loader picks one. Without contraction to FMA both give the same samples.
// Not under ThreadSanitizer: it instruments the clone resolver, which then runs
// before the plug-in library is relocated and crashes the host that loads it.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define CORVANE_SAMPLE_LOOP __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
 #define CORVANE_SAMPLE_LOOP
#endif

CORVANE_SAMPLE_LOOP
void ReverbEngine::process (juce::AudioBuffer<float>& buffer, const PrimaryParams& primary,
                            const SecondaryParams& secondary, const CircuitDna& dna) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Without prepare() there is nothing to run on; the audio passes untouched.
    if (numSamples == 0 || numChannels == 0 || ! isPrepared())
        return;

    beginBlock (primary, voicingFor (primary.preset), dna, secondary);

    float* left = buffer.getWritePointer (0);
    float* right = numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i];
        const float inR = right != nullptr ? right[i] : inL;
        const auto out = renderSample (inL, inR);
        left[i] = out.left;
        if (right != nullptr)
            right[i] = out.right;
    }
}
