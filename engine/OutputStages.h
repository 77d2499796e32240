#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <array>

namespace corvane
{
// Level-dependent gain of the reverb return with its faint noise floor.
class ReturnRider
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // Scales n samples of the reverb return by tail, output gain and the rider,
    // and adds the hiss: the envelope, the gain and the hiss sample by sample,
    // the scaling side by side.
    inline void process (const float* revL, const float* revR, const float* preDelayed, const float* level, float tail, float outputGain,
                         float* outL, float* outR, int n) noexcept;

    // What tests look at: what a reset must bring back.
    struct Inspection
    {
        float gain;
        uint32_t hissSeed;
    };
    Inspection inspect() const noexcept { return { memory.gain, memory.hissSeed }; }

private:
    // The envelope's attack and release, the gain's fall and rise, in seconds.
    static constexpr float kAttackSeconds = 0.014f, kReleaseSeconds = 0.26f;
    static constexpr float kFallSeconds = 0.03f, kRiseSeconds = 0.18f;
    static constexpr float kHissLowPassHz = 7600.0f;
    static constexpr uint32_t kHissSeed = 0x9E3779B9u;

    // The loop's memory (see DspPrimitives.h): the envelope, the gain, and the hiss's seed and low passes.
    struct Memory
    {
        float envelope = 0, gain = 1;
        uint32_t hissSeed = kHissSeed;
        float hissL = 0, hissR = 0;
    };
    Memory memory;

    float attack = 0, release = 0, fall = 0, rise = 0, hissCoefficient = 0;

    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal envelope {}, gain {}, hissOutL {}, hissOutR {};
};

inline void ReturnRider::process (const float* revL, const float* revR, const float* preDelayed, const float* level, float tail,
                                  float outputGain, float* outL, float* outR, int n) noexcept
{
    using namespace corvane::dsp;

    auto m = memory;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float target = 0.72f * std::abs (preDelayed[i]) + 0.12f * level[i];
        const float envelopeSpeed = target > m.envelope ? attack : release;
        m.envelope = (1.0f - envelopeSpeed) * target + envelopeSpeed * m.envelope;
        envelope[j] = m.envelope;

        const float gainTarget = 1.055f - 0.145f * m.envelope / (m.envelope + 0.075f);
        const float gainSpeed = m.gain > gainTarget ? fall : rise;
        m.gain = (1.0f - gainSpeed) * gainTarget + gainSpeed * m.gain;
        gain[j] = m.gain;

        const float noise1 = nextNoise (m.hissSeed);
        const float noise2 = nextNoise (m.hissSeed);
        const float common = (noise1 + noise2) / 2.0f;
        const float diff = 0.42f * (noise1 - noise2) / 2.0f;
        hissOutL[j] = onePoleLowPass (m.hissL, common + diff, hissCoefficient);
        hissOutR[j] = onePoleLowPass (m.hissR, common - diff, hissCoefficient);
    }
    memory = m;

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float hissLevel = (2.8e-6f + 5.5e-6f * clamp (7.5f * envelope[j], 0.0f, 1.0f)) * tail;
        outL[i] = tail * revL[i] * outputGain * gain[j] + hissLevel * hissOutL[j];
        outR[i] = tail * revR[i] * outputGain * gain[j] + 1.04f * hissLevel * hissOutR[j];
    }
}

//==============================================================================
// Band limit, 16-bit quantisation and converter noise on the wet pair. Its
// filters freeze while it is off; its noise seed is never reset.
class VintageConverter
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // The wet pair of n samples, in place.
    inline void process (float* wetL, float* wetR, int n) noexcept;

    // The noise seed, which a reset keeps; for tests.
    uint32_t noiseSeed() const noexcept { return memory.seed; }

private:
    static constexpr float kBandLimitHz = 13500.0f;
    static constexpr float kSteps = 32768.0f; // 16-bit quantisation
    static constexpr float kNoiseLevel = 3.5e-5f;

    // The loop's memory (see DspPrimitives.h): each channel's band limit, and the noise seed.
    struct Memory
    {
        std::array<float, 4> bandL {}, bandR {};
        uint32_t seed = 0x2545F491u;
    };
    Memory memory;

    static inline float bandLimit (std::array<float, 4>& states, float x, float c) noexcept
    {
        for (auto& s : states)
        {
            s = s + c * (x - s);
            x = s;
        }
        return x;
    }

    float coefficient = 0;
    alignas (32) corvane::dsp::ChunkSignal quantisedL {}, quantisedR {}, sineL {}, sineR {}, noiseL {}, noiseR {};
};

inline void VintageConverter::process (float* wetL, float* wetR, int n) noexcept
{
    using namespace corvane::dsp;

    // The filters and the noise run sample by sample, the rest side by side.
    auto m = memory;
    for (int i = 0; i < n; ++i)
    {
        quantisedL[(size_t) i] = bandLimit (m.bandL, wetL[i], coefficient);
        quantisedR[(size_t) i] = bandLimit (m.bandR, wetR[i], coefficient);
        noiseL[(size_t) i] = nextNoise (m.seed);
        noiseR[(size_t) i] = nextNoise (m.seed);
    }
    memory = m;

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        quantisedL[j] = std::floor (kSteps * quantisedL[j]) / kSteps;
        quantisedR[j] = std::floor (kSteps * quantisedR[j]) / kSteps;
        sineL[j] = sinInRange (22.0f * quantisedL[j]);
        sineR[j] = sinInRange (22.0f * quantisedR[j]);
    }

    // Only absurd input levels take the sine beyond its polynomial's range.
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        if (! (std::abs (22.0f * quantisedL[j]) <= kSinInRangeLimit))
            sineL[j] = std::sin (22.0f * quantisedL[j]);
        if (! (std::abs (22.0f * quantisedR[j]) <= kSinInRangeLimit))
            sineR[j] = std::sin (22.0f * quantisedR[j]);
    }

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        wetL[i] = quantisedL[j] + (0.35f / kSteps) * sineL[j] + kNoiseLevel * noiseL[j];
        wetR[i] = quantisedR[j] + (0.35f / kSteps) * sineR[j] + kNoiseLevel * noiseR[j];
    }
}

//==============================================================================
// Soft limit: unchanged below the threshold, bent toward 1 above.
inline float outputLimiter (float x) noexcept
{
    constexpr float threshold = 0.985f;
    constexpr float width = 1.0f - threshold;
    return corvane::dsp::tanhKnee (x, threshold, width, 1.0f / width);
}
} // namespace corvane
