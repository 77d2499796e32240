#include "ReverbEngine.h"

#include <cstdlib>
#include <cstring>

using namespace corvane::dsp;

namespace corvane
{
void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    codePath = chooseCodePath();
    core.prepare (sampleRate);
    imageStages.prepare (sampleRate);
    rider.prepare (sampleRate);
    echo.prepare (sampleRate);
    vintage.prepare (sampleRate);
    blockValuesCurrent = false;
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

void ReverbEngine::beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing, const CircuitDna& dna) noexcept
{
    core.beginBlock (settings, voicing, dna);
    imageStages.beginBlock (settings, voicing);
    echo.beginBlock (settings);
    tail = kReverbTailRange.clamp (settings.reverbTail);
    outputGain = settings.outputGain;
    delayMix = kDelayMixRange.clamp (settings.delayMix);
    vintageOn = settings.vintageConv;
    echoFeedsReverb = settings.routing == Routing::delayIntoReverb;
    wetWeight = clamp (settings.dryWet / kFullyWet, 0.0f, 1.0f);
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
    const auto& reverb = core.output();
    // The rider's loop waits only on the front's level and pre-delayed samples,
    // so it runs inside the return's.
    auto riderLoop = rider.follow (reverb.preDelayed.data(), reverb.level.data(), n);
    core.processReturn (n, riderLoop);

    imageStages.process (reverb.returnA.data(), reverb.returnB.data(), reverb.wander.data(), c.returnedL.data(), c.returnedR.data(), n);
    rider.scale (riderLoop, c.returnedL.data(), c.returnedR.data(), tail, outputGain, c.riddenL.data(), c.riddenR.data(), n);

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
        outL[i] = w * c.wetL[(size_t) i] + (1.0f - w) * dryL;
        outR[i] = w * c.wetR[(size_t) i] + (1.0f - w) * dryR;
    }

    // The limiter leaves samples below its threshold alone, so a chunk that
    // stays below it needs none of its curve.
    if (! isOutputLimited (outL, n) && ! isOutputLimited (outR, n))
        return;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        outL[i] = outputLimiter (outL[i]);
        outR[i] = outputLimiter (outR[i]);
    }
}

ReverbEngine::StereoSample ReverbEngine::processSample (float inL, float inR, const EngineSettings& settings,
                                                        const CharacterVoicing& voicing, const CircuitDna& dna) noexcept
{
    // Its voicing need not be the settings' own, so the next block works its values out afresh.
    beginBlock (settings, voicing, dna);
    blockValuesCurrent = false;
    StereoSample out;
    renderChunk (&inL, &inR, &out.left, &out.right, 1);
    return out;
}

// The whole sample loop is inlined into one function per code path: built for
// AVX-512, where sixteen lanes carry both tanks at once, for AVX2, where the
// line-parallel loops run eight wide, and for the baseline. Without
// contraction to FMA every path gives the same samples.
#if defined(__GNUC__) && defined(__x86_64__)
 #define CORVANE_X86_CODE_PATHS 1
 #define CORVANE_SAMPLE_LOOP(isa) __attribute__ ((target (isa), flatten))
#endif

inline void ReverbEngine::renderBlock (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                                       const CircuitDna& dna) noexcept
{
    // Without prepare() there is nothing to run on; the audio passes untouched.
    if (numSamples == 0 || numChannels == 0 || ! isPrepared())
        return;

    // Hosts mostly send the same settings block after block: equal bytes are
    // equal settings, and unequal padding only costs working them out again.
    if (! blockValuesCurrent || std::memcmp (&settings, &blockSettings, sizeof (settings)) != 0
        || std::memcmp (&dna, &blockDna, sizeof (dna)) != 0)
    {
        beginBlock (settings, voicingFor (settings.preset), dna);
        blockSettings = settings;
        blockDna = dna;
        blockValuesCurrent = true;
    }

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

#if CORVANE_X86_CODE_PATHS
CORVANE_SAMPLE_LOOP ("avx512f,avx512vl,avx512bw,avx512dq,prefer-vector-width=512")
void ReverbEngine::processAvx512 (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                                  const CircuitDna& dna) noexcept
{
    renderBlock (channels, numChannels, numSamples, settings, dna);
}

CORVANE_SAMPLE_LOOP ("avx2")
void ReverbEngine::processAvx2 (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                                const CircuitDna& dna) noexcept
{
    renderBlock (channels, numChannels, numSamples, settings, dna);
}
#endif

__attribute__ ((flatten)) void ReverbEngine::processBaseline (float* const* channels, int numChannels, int numSamples,
                                                              const EngineSettings& settings, const CircuitDna& dna) noexcept
{
    renderBlock (channels, numChannels, numSamples, settings, dna);
}

void ReverbEngine::process (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                            const CircuitDna& dna) noexcept
{
#if CORVANE_X86_CODE_PATHS
    if (codePath == CodePath::avx512)
        return processAvx512 (channels, numChannels, numSamples, settings, dna);
    if (codePath == CodePath::avx2)
        return processAvx2 (channels, numChannels, numSamples, settings, dna);
#endif
    processBaseline (channels, numChannels, numSamples, settings, dna);
}

ReverbEngine::CodePath ReverbEngine::widestCodePath() noexcept
{
#if CORVANE_X86_CODE_PATHS
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512bw")
        && __builtin_cpu_supports ("avx512dq"))
        return CodePath::avx512;
    if (__builtin_cpu_supports ("avx2"))
        return CodePath::avx2;
#endif
    return CodePath::baseline;
}

const char* ReverbEngine::nameOf (CodePath path) noexcept
{
    switch (path)
    {
        case CodePath::avx512: return "avx512";
        case CodePath::avx2: return "avx2";
        case CodePath::baseline: break;
    }
    return "baseline";
}

ReverbEngine::CodePath ReverbEngine::chooseCodePath() noexcept
{
    const auto widest = widestCodePath();
    if (const char* pinned = std::getenv ("CORVANE_CODE_PATH"))
        for (const auto path : { CodePath::baseline, CodePath::avx2, CodePath::avx512 })
            if (std::strcmp (pinned, nameOf (path)) == 0 && path <= widest)
                return path;
    return widest;
}
} // namespace corvane
