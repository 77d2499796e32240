#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <array>

namespace corvane
{
// x when a > b, else y, without a branch: a follower's direction changes with
// every wave of a noisy input, too often for the processor to guess it.
inline float pickIfGreater (float a, float b, float x, float y) noexcept
{
#if CORVANE_VECTOR_TYPES
    using Float4 = corvane::dsp::Float4;
    const Float4 va = { a }, vb = { b }, vx = { x }, vy = { y };
    return (va > vb ? vx : vy)[0];
#else
    return a > b ? x : y;
#endif
}

//==============================================================================
// Level-dependent gain of the reverb return with its faint noise floor.
class ReturnRider
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // A chunk of n samples in two steps, so that the rider's sample loop can
    // run inside another stage's (see ReverbCore::processReturn). follow()
    // readies the chunk's envelope targets and hiss inputs, side by side, and
    // gives the loop: for each sample in turn, the envelope, the gain and the
    // hiss. scale() then takes the loop's memory back, scales the reverb return
    // by tail, output gain and the rider, and adds the hiss.
    class Follower;
    inline Follower follow (const float* preDelayed, const float* level, int n) noexcept;
    inline void scale (const Follower& follower, const float* revL, const float* revR, float tail, float outputGain, float* outL,
                       float* outR, int n) noexcept;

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
    alignas (32) Signal noise1 {}, noise2 {}, hissInL {}, hissInR {};

public:
    // The rider's sample loop, one sample per call, on its own copy of the memory.
    class Follower
    {
    public:
        inline void operator() (int i) noexcept;

    private:
        friend class ReturnRider;
        Follower (ReturnRider& owner) noexcept
            : rider (owner),
              memory (owner.memory),
              attackRest (1.0f - owner.attack),
              releaseRest (1.0f - owner.release),
              fallRest (1.0f - owner.fall),
              riseRest (1.0f - owner.rise)
        {}

        ReturnRider& rider;
        Memory memory;
        // Each follower's two steps are worked out and one kept, so the loop
        // need not guess which way a noisy level goes.
        float attackRest, releaseRest, fallRest, riseRest;
    };
};

inline ReturnRider::Follower ReturnRider::follow (const float* preDelayed, const float* level, int n) noexcept
{
    using namespace corvane::dsp;

    // The chunk's noise, envelope targets and hiss inputs wait on nothing the
    // loop carries, so they go side by side before it.
    Follower follower (*this);
    noisePairs (follower.memory.hissSeed, noise1.data(), noise2.data(), n);
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        envelope[j] = 0.72f * std::abs (preDelayed[i]) + 0.12f * level[i];
        const float common = (noise1[j] + noise2[j]) / 2.0f;
        const float diff = 0.42f * (noise1[j] - noise2[j]) / 2.0f;
        hissInL[j] = common + diff;
        hissInR[j] = common - diff;
    }
    return follower;
}

inline void ReturnRider::Follower::operator() (int i) noexcept
{
    using namespace corvane::dsp;
    auto& r = rider;
    auto& m = memory;
    const auto j = (size_t) i;

    const float target = r.envelope[j];
    const float attacked = attackRest * target + r.attack * m.envelope;
    const float released = releaseRest * target + r.release * m.envelope;
    m.envelope = pickIfGreater (target, m.envelope, attacked, released);
    r.envelope[j] = m.envelope;

    const float gainTarget = 1.055f - 0.145f * m.envelope / (m.envelope + 0.075f);
    const float fallen = fallRest * gainTarget + r.fall * m.gain;
    const float risen = riseRest * gainTarget + r.rise * m.gain;
    m.gain = pickIfGreater (m.gain, gainTarget, fallen, risen);
    r.gain[j] = m.gain;

    r.hissOutL[j] = onePoleLowPass (m.hissL, r.hissInL[j], r.hissCoefficient);
    r.hissOutR[j] = onePoleLowPass (m.hissR, r.hissInR[j], r.hissCoefficient);
}

inline void ReturnRider::scale (const Follower& follower, const float* revL, const float* revR, float tail, float outputGain, float* outL,
                                float* outR, int n) noexcept
{
    using namespace corvane::dsp;
    memory = follower.memory;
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

    // Four low passes in a row; T is a sample, or the left and right samples side by side.
    template <typename States, typename T> static inline T bandLimit (States& states, T x, float c) noexcept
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

    // The filters run sample by sample, the rest side by side.
    auto m = memory;
    noisePairs (m.seed, noiseL.data(), noiseR.data(), n);
#if CORVANE_VECTOR_TYPES
    // Left and right together, one pair of states per filter, each pair in a register of its own.
    using Pair = float __attribute__ ((vector_size (8)));
    Pair band[4];
    for (size_t k = 0; k < 4; ++k)
        band[k] = Pair { m.bandL[k], m.bandR[k] };
    const float c = coefficient;
    for (int i = 0; i < n; ++i)
    {
        const Pair x = bandLimit (band, Pair { wetL[i], wetR[i] }, c);
        quantisedL[(size_t) i] = x[0];
        quantisedR[(size_t) i] = x[1];
    }
    for (size_t k = 0; k < 4; ++k)
    {
        m.bandL[k] = band[k][0];
        m.bandR[k] = band[k][1];
    }
#else
    for (int i = 0; i < n; ++i)
    {
        quantisedL[(size_t) i] = bandLimit (m.bandL, wetL[i], coefficient);
        quantisedR[(size_t) i] = bandLimit (m.bandR, wetR[i], coefficient);
    }
#endif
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

    // Only absurd input levels take the sine beyond its polynomial's range;
    // a chunk without them needs no second look.
    int beyondRange = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        beyondRange |= ! (std::abs (22.0f * quantisedL[j]) <= kSinInRangeLimit) ? 1 : 0;
        beyondRange |= ! (std::abs (22.0f * quantisedR[j]) <= kSinInRangeLimit) ? 1 : 0;
    }
    for (int i = 0; beyondRange != 0 && i < n; ++i)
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
constexpr float kOutputLimitThreshold = 0.985f;

inline float outputLimiter (float x) noexcept
{
    constexpr float threshold = kOutputLimitThreshold;
    constexpr float width = 1.0f - threshold;
    return corvane::dsp::tanhKnee (x, threshold, width, 1.0f / width);
}

// Whether any of n samples lies beyond the limiter's threshold, where it changes them.
inline bool isOutputLimited (const float* x, int n) noexcept
{
    int beyond = 0;
    for (int i = 0; i < n; ++i)
        beyond |= std::abs (x[i]) > kOutputLimitThreshold ? 1 : 0;
    return beyond != 0;
}
} // namespace corvane
