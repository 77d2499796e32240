#pragma once

#include "EchoSection.h"
#include "EngineParams.h"
#include "ImageStages.h"
#include "OutputStages.h"
#include "ReverbCore.h"

#include <array>

namespace corvane
{
// The whole signal path: reverb core, image stages, return rider, echo section,
// wet sum, vintage converter, dry/wet and limiter. Every sample goes through
// the steps in order, with each step's state handed on sample by sample; a
// block runs each stage over a stretch of samples before the next stage, so
// the processor can overlap the samples instead of waiting on one long chain.
// Buffers are sized in prepare() and nowhere else.
class ReverbEngine
{
public:
    ReverbEngine() = default;

    void prepare (double newSampleRate);
    void reset() noexcept;

    // Processes the block in place; one channel is taken as both inputs, and
    // channels after the second are left alone.
    void process (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings, const CircuitDna& dna) noexcept;

    // The same for an audio buffer of the framework's (or anything with its three calls).
    template <typename Buffer> void process (Buffer& buffer, const EngineSettings& settings, const CircuitDna& dna) noexcept
    {
        process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(), settings, dna);
    }

    struct StereoSample
    {
        float left, right;
    };

    // One sample with its own settings and voicing; the same result as process() gives.
    StereoSample processSample (float inL, float inR, const EngineSettings& settings, const CharacterVoicing& voicing,
                                const CircuitDna& dna) noexcept;

    // The instruction sets the sample loop is built for. prepare() takes the
    // widest this processor has, or the one CORVANE_CODE_PATH names ("baseline",
    // "avx2", "avx512") if the processor has it; every path gives the same samples.
    enum class CodePath
    {
        baseline,
        avx2,
        avx512
    };
    CodePath getCodePath() const noexcept { return codePath; }
    static CodePath widestCodePath() noexcept;
    static const char* nameOf (CodePath path) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isPrepared() const noexcept { return prepared; }

    // The stages, for inspection.
    const ReverbCore& getCore() const noexcept { return core; }
    const ImageStages& getImageStages() const noexcept { return imageStages; }
    const EchoSection& getEchoSection() const noexcept { return echo; }
    const ReturnRider& getReturnRider() const noexcept { return rider; }
    const VintageConverter& getVintageConverter() const noexcept { return vintage; }

private:
    static CodePath chooseCodePath() noexcept;
    void renderBlock (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                      const CircuitDna& dna) noexcept;
    void processAvx512 (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                        const CircuitDna& dna) noexcept;
    void processAvx2 (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                      const CircuitDna& dna) noexcept;
    void processBaseline (float* const* channels, int numChannels, int numSamples, const EngineSettings& settings,
                          const CircuitDna& dna) noexcept;

    void beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing, const CircuitDna& dna) noexcept;
    // Up to kChunk samples through every stage; outL/outR may be inL/inR.
    void renderChunk (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    void sumWet (int n) noexcept;
    // The dry/wet crossfade and the soft output limiter.
    void mixDryAndLimit (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    static constexpr int kChunk = corvane::dsp::kMaxChunk;
    using Signal = corvane::dsp::ChunkSignal;

    // What the stages hand each other for a chunk, one value per sample.
    struct ChunkSignals
    {
        alignas (32) Signal echoInL {}, echoInR {}; // the echo outputs of the sample before
        alignas (32) Signal returnedL {}, returnedR {};
        alignas (32) Signal riddenL {}, riddenR {};
        alignas (32) Signal echoL {}, echoR {};
        alignas (32) Signal wetL {}, wetR {};
    };

    double sampleRate = 48000.0;
    bool prepared = false;
    CodePath codePath = CodePath::baseline;
    ReverbCore core;
    ImageStages imageStages;
    ReturnRider rider;
    EchoSection echo;
    VintageConverter vintage;

    // Per block, worked out again only when the settings or the circuit moved.
    EngineSettings blockSettings {};
    CircuitDna blockDna {};
    bool blockValuesCurrent = false;
    float tail = 1, outputGain = 1, delayMix = 1, wetWeight = 0.5f;
    bool vintageOn = false;
    bool echoFeedsReverb = false;

    ChunkSignals signals;
};
} // namespace corvane
