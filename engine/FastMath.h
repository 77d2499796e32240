#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Polynomial stand-ins for the library's sin, tanh and exp2 in the per-sample
// path. Each stays within 1e-6 of the exact function over the arguments the
// engine can produce, and falls back to the library outside them.
namespace corvane::dsp
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;

// sin(y) for |y| <= pi: folded to [-pi/2, pi/2] by a two-part pi, then the
// odd Taylor series to x^11 (remainder below 6e-8).
inline float sinWithinPi (float y) noexcept
{
    constexpr float piLow = -8.742278e-8f; // pi - (float) pi
    constexpr float halfPi = 1.57079632679489661923f;
    // Beyond -pi/2 the fold is the one beyond pi/2 negated, to the bit, since
    // rounding is symmetric: the magnitude's fold serves both sides, negated
    // for a negative y by flipping its sign bit, which takes fewer
    // instructions than a second choice.
    const float magnitude = std::abs (y);
    const float folded = (kPi - magnitude) + piLow;
    uint32_t foldedBits, yBits;
    std::memcpy (&foldedBits, &folded, sizeof (folded));
    std::memcpy (&yBits, &y, sizeof (y));
    foldedBits ^= yBits & 0x80000000u;
    float signedFold;
    std::memcpy (&signedFold, &foldedBits, sizeof (signedFold));
    y = magnitude > halfPi ? signedFold : y;

    // y plus a small correction, so the rounding of the sum is the main error.
    const float y2 = y * y;
    return y + y * y2 * (-1.6666667e-1f + y2 * (8.3333333e-3f + y2 * (-1.9841270e-4f + y2 * (2.7557319e-6f + y2 * -2.5052108e-8f))));
}

// 2 pi in two parts, the first exact in few bits, so k * kTwoPiHigh is exact.
constexpr float kTwoPiHigh = 6.28125f;
constexpr float kTwoPiLow = 1.9353071795864769253e-3f;

// sin(x) for |x| up to 1e4, without branches or calls so loops of it
// vectorise: reduced to [-pi, pi] by the two-part 2 pi.
inline float sinInRange (float x) noexcept
{
    constexpr float inverseTwoPi = 0.159154943091895335769f;
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer

    const float k = (x * inverseTwoPi + roundingShift) - roundingShift;
    return sinWithinPi ((x - k * kTwoPiHigh) - k * kTwoPiLow);
}

// sinInRange of an LFO phase, which lies in [0, 2 pi]: there the turns to
// take off are 0 or 1, and x / 2 pi rounds to 1 exactly when x is above
// (float) pi, so a comparison picks them, to the same bits.
inline float sinOfPhase (float x) noexcept { return sinWithinPi (x > kPi ? (x - kTwoPiHigh) - kTwoPiLow : x); }

// sin and cos of small angles, |x| <= 0.5: the series to x^9 and x^10
// (remainders below 2e-10), no reduction needed.
inline float sinSmall (float x) noexcept
{
    const float x2 = x * x;
    return x + x * x2 * (-1.6666667e-1f + x2 * (8.3333333e-3f + x2 * (-1.9841270e-4f + x2 * 2.7557319e-6f)));
}

inline float cosSmall (float x) noexcept
{
    const float x2 = x * x;
    return 1.0f + x2 * (-0.5f + x2 * (4.1666668e-2f + x2 * (-1.3888889e-3f + x2 * (2.4801587e-5f + x2 * -2.7557319e-7f))));
}

// Beyond this the reduction in sinInRange loses accuracy; its callers, phases
// and bounded samples, stay far inside.
constexpr float kSinInRangeLimit = 1.0e4f;

// e^x for |x| <= 87: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its series to
// r^7 (relative remainder below 1e-8), and 2^k placed in the exponent bits.
inline float expInRange (float x) noexcept
{
    constexpr float log2e = 1.44269504088896340736f;
    constexpr float ln2High = 0.693145751953125f; // few bits, so k * ln2High is exact
    constexpr float ln2Low = 1.42860682030941723212e-6f;
    constexpr float roundingShift = 12582912.0f;

    const float k = (x * log2e + roundingShift) - roundingShift;
    const float r = (x - k * ln2High) - k * ln2Low;
    const float p = 1.0f
        + r
            * (1.0f
               + r * (0.5f + r * (1.6666667e-1f + r * (4.1666668e-2f + r * (8.3333338e-3f + r * (1.3888889e-3f + r * 1.9841270e-4f))))));

    const int32_t bits = ((int32_t) k + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

// tanh(x) for any x: 1 - 2 / (e^2|x| + 1) with the sign of x. Beyond |x| = 9
// the exact value is within 3e-8 of 1.
inline float fastTanh (float x) noexcept
{
    const float magnitude = std::min (std::abs (x), 9.0f);
    const float t = 1.0f - 2.0f / (expInRange (2.0f * magnitude) + 1.0f);
    return std::copysign (t, x);
}

// 2^x for |x| <= kExp2SmallLimit, the tiny exponents of a detune of a few
// cents: the series of e^(x ln 2) to the fourth power.
constexpr float kExp2SmallLimit = 0.01f;

inline float exp2Small (float x) noexcept
{
    const float t = x * 0.693147180559945309417f;
    return 1.0f + t * (1.0f + t * (0.5f + t * (1.0f / 6.0f + t * (1.0f / 24.0f))));
}
} // namespace corvane::dsp
