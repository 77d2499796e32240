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
    prepared = true;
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

void ReverbEngine::beginBlock (const PrimaryParams& primary, const CharacterVoicing& voicing, const CircuitDna& dna,
                               const SecondaryParams& secondary) noexcept
{
    core.beginBlock (primary, voicing, dna, secondary);
    imageStages.beginBlock (primary, voicing);
    echo.beginBlock (secondary);
    tail = clamp (secondary.reverbTail, 0.0f, 1.0f);
    outputGain = secondary.outputGain;
    delayMix = clamp (secondary.delayMix, 0.0f, 1.0f);
    vintageOn = secondary.vintageConv;
    echoFeedsReverb = secondary.routing == Routing::delayIntoReverb;
    wetWeight = clamp (primary.dryWet / 100.0f, 0.0f, 1.0f);
}

// Each call below runs one stage over the chunk, sample by sample, in the
// order of the signal path; the samples meet the stages in the same order as
// if each sample went through them all before the next.
inline void ReverbEngine::renderChunk (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    auto& c = signals;
    const int n = numSamples;

    // The echo section takes the reverb return when the reverb feeds the delay,
    // so it runs after the image stages, unless the delay feeds the reverb:
    // then it runs first, and the reverb takes each sample's echo one sample later.
    auto runEcho = [&] { echo.process (inL, inR, c.returnedL.data(), c.returnedR.data(), c.echoL.data(), c.echoR.data(), n); };

    c.echoInL[0] = echo.lastOutputLeft();
    c.echoInR[0] = echo.lastOutputRight();
    if (echoFeedsReverb)
    {
        runEcho();
        std::copy (c.echoL.begin(), c.echoL.begin() + n - 1, c.echoInL.begin() + 1);
        std::copy (c.echoR.begin(), c.echoR.begin() + n - 1, c.echoInR.begin() + 1);
    }
    core.processFront (inL, inR, c.echoInL.data(), c.echoInR.data(), n);
    core.processTanks (n);
    core.processReturn (n);
    const auto& reverb = core.output();

    imageStages.process (reverb.returnA.data(), reverb.returnB.data(), reverb.wander.data(), c.returnedL.data(), c.returnedR.data(), n);
    rider.process (c.returnedL.data(), c.returnedR.data(), reverb.preDelayed.data(), reverb.level.data(), tail, outputGain,
                   c.riddenL.data(), c.riddenR.data(), n);

    if (! echoFeedsReverb)
        runEcho();

    sumWet (n);
    if (vintageOn)
        vintage.process (c.wetL.data(), c.wetR.data(), n);
    mixDryAndLimit (inL, inR, outL, outR, n);
}

// The early reflections and the echo at the output gain, and the ridden reverb return.
inline void ReverbEngine::sumWet (int n) noexcept
{
    auto& c = signals;
    const auto& reverb = core.output();
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        c.wetL[j] = outputGain * reverb.earlyL[j] + c.riddenL[j] + outputGain * delayMix * c.echoL[j];
        c.wetR[j] = outputGain * reverb.earlyR[j] + c.riddenR[j] + outputGain * delayMix * c.echoR[j];
    }
}

inline void ReverbEngine::mixDryAndLimit (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const auto& c = signals;
    const float w = wetWeight;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const float dryL = inL[i], dryR = inR[i];
        outL[i] = outputLimiter (w * c.wetL[(size_t) i] + (1.0f - w) * dryL);
        outR[i] = outputLimiter (w * c.wetR[(size_t) i] + (1.0f - w) * dryR);
    }
}

ReverbEngine::StereoSample ReverbEngine::processSample (float inL, float inR, const PrimaryParams& primary, const CharacterVoicing& voicing,
                                                        const CircuitDna& dna, const SecondaryParams& secondary) noexcept
{
    beginBlock (primary, voicing, dna, secondary);
    StereoSample out;
    renderChunk (&inL, &inR, &out.left, &out.right, 1);
    return out;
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
void ReverbEngine::process (float* const* channels, int numChannels, int numSamples, const PrimaryParams& primary,
                            const SecondaryParams& secondary, const CircuitDna& dna) noexcept
{
    // Without prepare() there is nothing to run on; the audio passes untouched.
    if (numSamples == 0 || numChannels == 0 || ! isPrepared())
        return;

    beginBlock (primary, voicingFor (primary.preset), dna, secondary);

    float* left = channels[0];
    // A single channel is both inputs; its right output has nowhere to go.
    float* right = numChannels >= 2 ? channels[1] : nullptr;
    std::array<float, kChunk> discardedRight;

    for (int start = 0; start < numSamples; start += kChunk)
    {
        const int n = std::min (kChunk, numSamples - start);
        float* l = left + start;
        float* r = right != nullptr ? right + start : l;
        renderChunk (l, r, l, right != nullptr ? r : discardedRight.data(), n);
    }
}
