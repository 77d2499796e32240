#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The small building blocks every stage of the engine shares. All audio
// arithmetic is single precision; sample positions are whole samples.
namespace corvane::dsp
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Nearest whole sample, ties to even (the default FP rounding mode).
inline int roundToSamples (double x) noexcept { return (int) std::nearbyint (x); }
inline int roundToSamples (float x) noexcept { return (int) std::nearbyint (x); }

// Coefficient a = exp(-2 pi f / fs) shared by both one-pole filters.
inline float onePoleCoefficient (float frequency, float fs) noexcept
{
    return std::exp (-2.0f * kPi * frequency / fs);
}

inline float onePoleLowPass (float& state, float x, float a) noexcept
{
    state = state + (1.0f - a) * (x - state);
    return state;
}

// Previous input and output of a one-pole high pass.
struct HighPassState
{
    float x1 = 0.0f, y1 = 0.0f;
};

inline float onePoleHighPass (HighPassState& s, float x, float a) noexcept
{
    const float y = a * (x + s.y1 - s.x1);
    s.x1 = x;
    s.y1 = y;
    return y;
}

// Unity below the threshold T, a tanh bend of width W above it.
inline float tanhKnee (float x, float threshold, float width, float k) noexcept
{
    if (x > threshold)
        return threshold + width * std::tanh (k * (x - threshold));
    if (x < -threshold)
        return -threshold + width * std::tanh (k * (x + threshold));
    return x;
}

// LFO phase: advances once per sample and wraps back by one turn.
inline void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase > kTwoPi)
        phase -= kTwoPi;
}

// Linear congruential noise in [-1, 1).
inline float nextNoise (uint32_t& seed) noexcept
{
    seed = seed * 1664525u + 1013904223u;
    return (float) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// In-place 8-point Sylvester Hadamard transform, scaled by 1/sqrt(8).
inline void hadamard8 (float* v) noexcept
{
    for (int span = 1; span < 8; span <<= 1)
        for (int block = 0; block < 8; block += 2 * span)
            for (int j = block; j < block + span; ++j)
            {
                const float a = v[j], b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }

    for (int j = 0; j < 8; ++j)
        v[j] *= 0.35355338f;
}

//==============================================================================
// Reads from circular lines at a fractional position.
struct FractionalPosition
{
    int index;
    float fraction;
};

inline FractionalPosition fractionalPosition (float p, int size) noexcept
{
    const float n = (float) size;
    // fmod is exact and returns p itself when |p| < n, so the wrap test gives the same value.
    float wrapped = (p > -n && p < n) ? p : std::fmod (p, n);
    if (wrapped < 0.0f)
        wrapped += n;

    int i = (int) std::floor (wrapped);
    const float f = wrapped - (float) i;
    if (i >= size) i -= size;
    if (i < 0) i += size;
    return { i, f };
}

inline int wrapNext (int i, int size) noexcept { return i + 1 == size ? 0 : i + 1; }
inline int wrapPrevious (int i, int size) noexcept { return i == 0 ? size - 1 : i - 1; }

inline float readLinear (const float* x, int size, float p) noexcept
{
    const auto [i, f] = fractionalPosition (p, size);
    return (1.0f - f) * x[i] + f * x[wrapNext (i, size)];
}

inline float readCubic (const float* x, int size, float p) noexcept
{
    const auto [i, f] = fractionalPosition (p, size);
    const int i1 = wrapNext (i, size);
    const float y0 = x[wrapPrevious (i, size)], y1 = x[i], y2 = x[i1], y3 = x[wrapNext (i1, size)];
    const float a0 = y3 - y2 - y0 + y1;
    const float a1 = y0 - y1 - a0;
    const float a2 = y2 - y0;
    return ((a0 * f + a1) * f + a2) * f + y1;
}

inline float readLagrange (const float* x, int size, float p) noexcept
{
    const auto [i, f] = fractionalPosition (p, size);
    const int i1 = wrapNext (i, size);
    const float xm1 = x[wrapPrevious (i, size)], x0 = x[i], x1 = x[i1], x2 = x[wrapNext (i1, size)];
    return 0.5f * (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * x0
         - f * (f - 1.0f) * (f - 2.0f) / 6.0f * xm1
         - 0.5f * f * (f + 1.0f) * (f - 2.0f) * x1
         + f * (f + 1.0f) * (f - 1.0f) / 6.0f * x2;
}

// Sample written d samples before the write position w of a line.
inline float readBack (const std::vector<float>& line, int w, int d) noexcept
{
    int i = w - d;
    if (i < 0)
        i += (int) line.size();
    return line[(size_t) i];
}

//==============================================================================
// One all-pass-like diffuser stage and a chain of two.
struct DiffuserStage
{
    std::vector<float> buffer;
    float gain = 0.0f;
    int index = 0;

    float process (float x) noexcept
    {
        const float d = buffer[(size_t) index];
        buffer[(size_t) index] = x + gain * d;
        index = wrapNext (index, (int) buffer.size());
        return d - x;
    }

    void prepare (double fs, double milliseconds, float stageGain)
    {
        buffer.assign ((size_t) std::max (8, roundToSamples (fs * milliseconds / 1000.0)), 0.0f);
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

    float process (float x, float amount) noexcept
    {
        const float y = stage2.process (stage1.process (x));
        return (1.0f - amount) * x + amount * y;
    }

    void prepare (double fs, double ms1, float gain1, double ms2, float gain2)
    {
        stage1.prepare (fs, ms1, gain1);
        stage2.prepare (fs, ms2, gain2);
    }

    void reset() noexcept
    {
        stage1.reset();
        stage2.reset();
    }
};

inline float clamp (float x, float lo, float hi) noexcept { return x < lo ? lo : (x > hi ? hi : x); }

} // namespace corvane::dsp
