#pragma once

#include "FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The small building blocks every stage of the engine shares. All audio
// arithmetic is single precision; sample positions are whole samples.
// Asks the compiler to run a loop's iterations side by side. Only the
// engine's own build has -fopenmp-simd; elsewhere the loops run as written,
// with the same results, since no such loop sums across iterations.
#if CORVANE_ENGINE_BUILD
 #define CORVANE_SIMD _Pragma ("omp simd")
#else
 #define CORVANE_SIMD
#endif

namespace corvane::dsp
{
// Nearest whole sample, ties to even (the default FP rounding mode).
inline int roundToSamples (double x) noexcept { return (int) std::nearbyint (x); }
inline int roundToSamples (float x) noexcept { return (int) std::nearbyint (x); }

// The pole exp(-2 pi frequency / fs) that both one-pole filters share.
inline float onePoleCoefficient (float frequency, float fs) noexcept { return std::exp (-2.0f * kPi * frequency / fs); }

// A coefficient that follows a parameter, worked out again only when the
// frequency or the rate moved since the last block.
struct FollowedOnePoleCoefficient
{
    float frequency = -1.0f, fs = 0.0f, coefficient = 0.0f;

    float operator() (float newFrequency, float newFs) noexcept
    {
        if (newFrequency != frequency || newFs != fs)
        {
            frequency = newFrequency;
            fs = newFs;
            coefficient = onePoleCoefficient (newFrequency, newFs);
        }
        return coefficient;
    }
};

inline float onePoleLowPass (float& state, float x, float a) noexcept
{
    state = a * state + (1.0f - a) * x;
    return state;
}

// Previous input and output of a one-pole high pass.
struct HighPassState
{
    float lastInput = 0.0f, lastOutput = 0.0f;
};

inline float onePoleHighPass (HighPassState& s, float x, float a) noexcept
{
    const float y = a * s.lastOutput + a * (x - s.lastInput);
    s.lastInput = x;
    s.lastOutput = y;
    return y;
}

// Unity up to the threshold, beyond it a tanh bend that approaches threshold + width.
// The bend below minus the threshold is the one above it mirrored, to the
// bit (rounding is symmetric and fastTanh odd), so one bend of the magnitude
// serves either sign, without a branch.
inline float tanhKnee (float x, float threshold, float width, float slope) noexcept
{
    const float magnitude = std::abs (x);
    const float bent = threshold + width * fastTanh (slope * (magnitude - threshold));
    return magnitude > threshold ? std::copysign (bent, x) : x;
}

// LFO phase: advances once per sample and wraps back by one turn.
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase > kTwoPi)
        phase -= kTwoPi;
}

// Linear congruential noise in [-1, 1): each draw steps the seed, and the
// seed's top 24 bits give the value.
constexpr uint32_t kNoiseMultiplier = 1664525u, kNoiseIncrement = 1013904223u;

inline float noiseOfSeed (uint32_t seed) noexcept
{
    // Below 2^24, so the signed conversion, which vectorises, gives the same float.
    return (float) (int32_t) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

inline float nextNoise (uint32_t& seed) noexcept
{
    seed = seed * kNoiseMultiplier + kNoiseIncrement;
    return noiseOfSeed (seed);
}

// GCC 12 and Clang vector types: written once, compiled to the widest
// registers of each target the engine is built for.
#if defined(__GNUC__) && (defined(__clang__) || __GNUC__ >= 12)
 #define CORVANE_VECTOR_TYPES 1
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));
#endif

// 1/sqrt(8): keeps an eight-line mix at unit power.
inline constexpr float kEightLineMixGain = 0.35355338f;

// The in-place 8-point Sylvester Hadamard transform, scaled by 1/sqrt(8), of
// each column of eight rows, rows[0..7][i] for i < n, the columns side by
// side: three butterfly passes of span 1, 2 and 4, each lane pair giving its
// sum to the lower lane and its difference to the upper.
inline void hadamard8Across (float* const (&rows)[8], int n) noexcept
{
    constexpr float scale = kEightLineMixGain;
    float *v0 = rows[0], *v1 = rows[1], *v2 = rows[2], *v3 = rows[3], *v4 = rows[4], *v5 = rows[5], *v6 = rows[6], *v7 = rows[7];
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        // Span 1.
        const float a0 = v0[i] + v1[i], a1 = v0[i] - v1[i], a2 = v2[i] + v3[i], a3 = v2[i] - v3[i];
        const float a4 = v4[i] + v5[i], a5 = v4[i] - v5[i], a6 = v6[i] + v7[i], a7 = v6[i] - v7[i];
        // Span 2.
        const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
        const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
        // Span 4, then the scale.
        v0[i] = (b0 + b4) * scale;
        v1[i] = (b1 + b5) * scale;
        v2[i] = (b2 + b6) * scale;
        v3[i] = (b3 + b7) * scale;
        v4[i] = (b0 - b4) * scale;
        v5[i] = (b1 - b5) * scale;
        v6[i] = (b2 - b6) * scale;
        v7[i] = (b3 - b7) * scale;
    }
}

// The same transform of eight values side by side in v.
inline void hadamard8 (float* v) noexcept
{
    float* const rows[8] { v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7 };
    hadamard8Across (rows, 1);
}

// Eight rows of eight floats become eight columns: columns[k][j] = rows[j][k].
#if CORVANE_VECTOR_TYPES
inline void transposeEight (const float* const (&rows)[8], float* const (&columns)[8]) noexcept
{
    // Each row straight into a register: a loop of copies goes through the
    // stack in halves, which the full-width loads after it then wait on.
    Float8 r[8];
    std::memcpy (&r[0], rows[0], sizeof (Float8));
    std::memcpy (&r[1], rows[1], sizeof (Float8));
    std::memcpy (&r[2], rows[2], sizeof (Float8));
    std::memcpy (&r[3], rows[3], sizeof (Float8));
    std::memcpy (&r[4], rows[4], sizeof (Float8));
    std::memcpy (&r[5], rows[5], sizeof (Float8));
    std::memcpy (&r[6], rows[6], sizeof (Float8));
    std::memcpy (&r[7], rows[7], sizeof (Float8));
    Float8 t[8], u[8];
    for (int j = 0; j < 8; j += 2)
    {
        t[j] = __builtin_shufflevector (r[j], r[j + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[j + 1] = __builtin_shufflevector (r[j], r[j + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int j = 0; j < 8; j += 4)
    {
        u[j] = __builtin_shufflevector (t[j], t[j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[j + 1] = __builtin_shufflevector (t[j], t[j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[j + 2] = __builtin_shufflevector (t[j + 1], t[j + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[j + 3] = __builtin_shufflevector (t[j + 1], t[j + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k)
    {
        const Float8 low = __builtin_shufflevector (u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        const Float8 high = __builtin_shufflevector (u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        std::memcpy (columns[k], &low, sizeof (Float8));
        std::memcpy (columns[k + 4], &high, sizeof (Float8));
    }
}
#else
inline void transposeEight (const float* const (&rows)[8], float* const (&columns)[8]) noexcept
{
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            columns[k][j] = rows[j][k];
}
#endif

//==============================================================================
// Reads from circular lines at a fractional position.
struct FractionalPosition
{
    int index;
    float fraction;
};

// p taken into [0, n): fmod is exact and returns p itself when |p| < n, so
// the range test only saves the call.
inline float wrapIntoLine (float p, float n) noexcept
{
    float wrapped = (p > -n && p < n) ? p : std::fmod (p, n);
    if (wrapped < 0.0f)
        wrapped += n;
    return wrapped;
}

// Whole sample and fraction of a position already in [0, size).
inline FractionalPosition splitWrapped (float wrapped, int size) noexcept
{
    int i = (int) wrapped; // not negative, so truncation is floor
    const float f = wrapped - (float) i;
    // i == size when a tiny negative p rounded up to n; anything else out of range is a non-finite p.
    if ((unsigned) i >= (unsigned) size)
        i = 0;
    return { i, f };
}

inline int wrapNext (int i, int size) noexcept { return i + 1 == size ? 0 : i + 1; }

// The interpolation formulas, shared by the guarded lines, the early taps and
// the tanks. y0 .. y3 are the samples at i - 1 .. i + 2.
inline float linearBetween (float y1, float y2, float f) noexcept { return (1.0f - f) * y1 + f * y2; }

inline float cubicBetween (float y0, float y1, float y2, float y3, float f) noexcept
{
    const float a0 = y3 - y2 - y0 + y1;
    const float a1 = y0 - y1 - a0;
    const float a2 = y2 - y0;
    return ((a0 * f + a1) * f + a2) * f + y1;
}

// Lagrange weights of the samples at i - 1, i, i + 1 and i + 2.
struct LagrangeWeights
{
    float previous, here, next, afterNext;
};

inline LagrangeWeights lagrangeWeights (float f) noexcept
{
    return { -f * (f - 1.0f) * (f - 2.0f) / 6.0f, 0.5f * (f + 1.0f) * (f - 1.0f) * (f - 2.0f), -0.5f * f * (f + 1.0f) * (f - 2.0f),
             f * (f + 1.0f) * (f - 1.0f) / 6.0f };
}

// Summed in the order x[i], x[i-1], x[i+1], x[i+2].
inline float lagrangeBetween (const LagrangeWeights& w, float y0, float y1, float y2, float y3) noexcept
{
    return w.here * y1 + w.previous * y0 + w.next * y2 + w.afterNext * y3;
}

// Sample written d samples before the write position w of a line.
inline float readBack (const float* line, int size, int w, int d) noexcept
{
    int i = w - d;
    if (i < 0)
        i += size;
    return line[i];
}

inline float readBack (const std::vector<float>& line, int w, int d) noexcept { return readBack (line.data(), (int) line.size(), w, d); }

//==============================================================================
// A circular line of `length` samples that keeps sample j at offset j + 1, with
// the last sample mirrored before it and the first two after it, so the four
// neighbours of a fractional read lie side by side without wrapping.
struct GuardedLine
{
    std::vector<float> storage;
    int length = 0;

    void prepare (int numSamples)
    {
        length = numSamples;
        storage.assign ((size_t) numSamples + 3, 0.0f);
    }

    void clear() noexcept { std::fill (storage.begin(), storage.end(), 0.0f); }

    void write (int index, float x) noexcept
    {
        float* data = storage.data();
        data[index + 1] = x;
        if (index == length - 1)
            data[0] = x;
        if (index < 2)
            data[length + 1 + index] = x;
    }

    // n samples (n at most the length) from index on, in at most two runs
    // around the end, then the guard samples copied again from what they mirror.
    void writeRun (int index, const float* x, int n) noexcept
    {
        float* data = storage.data();
        const int first = std::min (n, length - index);
        std::copy (x, x + first, data + index + 1);
        std::copy (x + first, x + n, data + 1);
        data[0] = data[length];
        data[length + 1] = data[1];
        data[length + 2] = data[2];
    }

    float operator[] (int index) const noexcept { return storage[(size_t) index + 1]; }

    // Samples index - 1 .. index + 2 at offsets 0 .. 3.
    const float* neighbours (int index) const noexcept { return storage.data() + index; }

    float readLinear (float p) const noexcept
    {
        const auto [i, f] = splitWrapped (wrapIntoLine (p, (float) length), length);
        const float* x = neighbours (i);
        return linearBetween (x[1], x[2], f);
    }

    // Cubic read at a position already in [0, length).
    float readCubicWrapped (float p) const noexcept
    {
        const auto [i, f] = splitWrapped (p, length);
        const float* x = neighbours (i);
        return cubicBetween (x[0], x[1], x[2], x[3], f);
    }
};

//==============================================================================
// The engine runs each stage over up to kMaxChunk samples before the next;
// these hold what the stages hand on, one value per sample.
constexpr int kMaxChunk = 64;
using ChunkSignal = std::array<float, kMaxChunk>;

// The noise generator of nextNoise jumped ahead: k draws take the seed to
// multiplier * seed + increment (mod 2^32), one pair for each k, so a chunk's
// draws need not wait on each other. Draws 2i + 1 and 2i + 2 are the pair of
// sample i.
struct NoiseJumps
{
    std::array<uint32_t, kMaxChunk> firstMultiplier {}, firstIncrement {}, secondMultiplier {}, secondIncrement {};
};

constexpr NoiseJumps makeNoiseJumps()
{
    NoiseJumps jumps;
    uint32_t multiplier = 1, increment = 0;
    auto draw = [&]
    {
        multiplier = multiplier * kNoiseMultiplier;
        increment = increment * kNoiseMultiplier + kNoiseIncrement;
    };
    for (size_t i = 0; i < (size_t) kMaxChunk; ++i)
    {
        draw();
        jumps.firstMultiplier[i] = multiplier;
        jumps.firstIncrement[i] = increment;
        draw();
        jumps.secondMultiplier[i] = multiplier;
        jumps.secondIncrement[i] = increment;
    }
    return jumps;
}

inline constexpr NoiseJumps kNoiseJumps = makeNoiseJumps();

// The noise of n samples, two draws each, as n calls of nextNoise in pairs
// would give them, side by side; the seed ends where those calls leave it.
inline void noisePairs (uint32_t& seed, float* first, float* second, int n) noexcept
{
    if (n <= 0)
        return;
    const auto& jumps = kNoiseJumps;
    const uint32_t start = seed;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        first[i] = noiseOfSeed (jumps.firstMultiplier[j] * start + jumps.firstIncrement[j]);
        second[i] = noiseOfSeed (jumps.secondMultiplier[j] * start + jumps.secondIncrement[j]);
    }
    const auto last = (size_t) n - 1;
    seed = jumps.secondMultiplier[last] * start + jumps.secondIncrement[last];
}

// Whether index[i] is index[0] + i for every i < n: reads that lie side by
// side load as vectors.
inline bool liesSideBySide (const int32_t* index, int n) noexcept
{
    const int first = index[0];
    int scattered = 0;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
        scattered |= index[i] != first + i ? 1 : 0;
    return scattered == 0;
}

// What a stage's sample-by-sample loop carries from one chunk to the next
// (filter memories, line positions, phases, seeds) is one struct of its own,
// its memory; a reset sets it back to {}. The loop runs on a local copy that
// goes back after it:
//     auto m = memory;  for (...) { ... m ... }  memory = m;
// A local stays in a register through the loop; a member the compiler must
// load again after every store into a line or an output, which might have
// changed it.

//==============================================================================
// One all-pass-like diffuser stage and a chain of two.
struct DiffuserStage
{
    std::vector<float> buffer;
    float gain = 0.0f;
    int index = 0;
    int size = 0; // buffer.size(), kept at hand for the per-sample path

    float process (float x) noexcept { return step (buffer.data(), index, size, gain, x); }

    // One sample through a stage whose position the caller may hold in a register.
    static float step (float* data, int& position, int length, float stageGain, float x) noexcept
    {
        const float d = data[position];
        data[position] = x + stageGain * d;
        position = wrapNext (position, length);
        return d - x;
    }

    // n samples, n no more than the stage's length: every read then comes from
    // before the run, so the samples go through side by side in at most two
    // stretches of the buffer.
    void processRun (const float* in, float* out, int n) noexcept
    {
        float* data = buffer.data();
        const float g = gain;
        int done = 0;
        while (done < n)
        {
            const int run = std::min (n - done, size - index);
            float* slot = data + index;
            const float* x = in + done;
            float* y = out + done;
            CORVANE_SIMD
            for (int i = 0; i < run; ++i)
            {
                const float d = slot[i];
                slot[i] = x[i] + g * d;
                y[i] = d - x[i];
            }
            done += run;
            index = index + run == size ? 0 : index + run;
        }
    }

    void prepare (double fs, double milliseconds, float stageGain)
    {
        size = std::max (8, roundToSamples (fs * milliseconds / 1000.0));
        buffer.assign ((size_t) size, 0.0f);
        gain = stageGain;
        index = 0;
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        index = 0;
    }
};

struct DiffuserChain
{
    DiffuserStage stage1, stage2;

    float process (float x, float amount) noexcept { return blend (x, stage2.process (stage1.process (x)), amount); }

    // n samples from in to out. A stage at least n samples long reads only
    // what was written before this run, so it can take the samples stage by
    // stage, side by side; a shorter one (at low rates) goes sample by sample.
    void process (const float* in, float* out, float amount, int n) noexcept
    {
        if (n <= kMaxChunk && stage1.size >= n && stage2.size >= n)
        {
            alignas (32) float first[kMaxChunk], second[kMaxChunk];
            stage1.processRun (in, first, n);
            stage2.processRun (first, second, n);
            CORVANE_SIMD
            for (int i = 0; i < n; ++i)
                out[i] = blend (in[i], second[i], amount);
            return;
        }

        float* data1 = stage1.buffer.data();
        float* data2 = stage2.buffer.data();
        const float gain1 = stage1.gain, gain2 = stage2.gain;
        const int size1 = stage1.size, size2 = stage2.size;
        int index1 = stage1.index, index2 = stage2.index;
        for (int i = 0; i < n; ++i)
        {
            const float x = in[i];
            const float y = DiffuserStage::step (data2, index2, size2, gain2, DiffuserStage::step (data1, index1, size1, gain1, x));
            out[i] = blend (x, y, amount);
        }
        stage1.index = index1;
        stage2.index = index2;
    }

    // The two stages' lengths in ms and their gains.
    struct Design
    {
        double firstMs;
        float firstGain;
        double secondMs;
        float secondGain;
    };

    void prepare (double fs, const Design& design)
    {
        stage1.prepare (fs, design.firstMs, design.firstGain);
        stage2.prepare (fs, design.secondMs, design.secondGain);
    }

    void reset() noexcept
    {
        stage1.reset();
        stage2.reset();
    }

private:
    // The dry input crossfaded with the diffused signal by the amount.
    static float blend (float x, float diffused, float amount) noexcept { return (1.0f - amount) * x + amount * diffused; }
};

inline float clamp (float x, float lo, float hi) noexcept { return x < lo ? lo : (x > hi ? hi : x); }

} // namespace corvane::dsp
