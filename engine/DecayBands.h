#pragma once

#include "EngineParams.h"

#include <algorithm>

// The reverb time the tanks deliver per band. The tank lines' per-pass gains
// stretch the low band by a factor of up to 2.9 and shorten the high band by up
// to 4, but their one-pole shelves blend the bands, so what comes out moves
// toward those factors without reaching them. These maps give what comes out,
// as a factor on the mid band's decay time; a test holds them against the
// decay measured from a rendered impulse.
namespace corvane
{
// Where the tanks' shelves split the decay into low, mid and high bands.
inline constexpr float kTankLowShelfHz = 200.0f, kTankHighShelfHz = 2500.0f;

namespace detail
{
    struct DecayBreakpoint
    {
        float value, factor;
    };

    constexpr float throughBreakpoints (float v, DecayBreakpoint a, DecayBreakpoint b)
    {
        return a.factor + (v - a.value) * (b.factor - a.factor) / (b.value - a.value);
    }
} // namespace detail

// The low band's delivered decay as a factor on the mid band's, for rtLow;
// the first and last segments run on in straight lines.
constexpr float deliveredLowFactor (float rtLow)
{
    constexpr detail::DecayBreakpoint points[] { { 0.5f, 0.52f }, { 1.0f, 1.01f }, { 1.5f, 1.689f }, { 2.0f, 2.252f } };
    if (rtLow <= 1.0f)
        return detail::throughBreakpoints (rtLow, points[0], points[1]);
    if (rtLow <= 1.5f)
        return detail::throughBreakpoints (rtLow, points[1], points[2]);
    return detail::throughBreakpoints (rtLow, points[2], points[3]);
}

// The high band's delivered decay as a factor on the mid band's, for rtHigh;
// below 0.25 the first segment runs on, from 1 up the factor stays.
constexpr float deliveredHighFactor (float rtHigh)
{
    constexpr detail::DecayBreakpoint points[] { { 0.25f, 0.36f }, { 0.5f, 0.575f }, { 1.0f, 0.898f } };
    if (rtHigh >= 1.0f)
        return points[2].factor;
    if (rtHigh >= 0.5f)
        return detail::throughBreakpoints (rtHigh, points[1], points[2]);
    return detail::throughBreakpoints (rtHigh, points[0], points[1]);
}

struct BandDecay
{
    float low, mid, high; // seconds to fall 60 dB
};

// The delivered reverb time per band for the decay parameter and the two range factors.
inline BandDecay deliveredDecay (float decay, float rtLow, float rtHigh)
{
    const float mid = decayToSeconds (decay);
    return { deliveredLowFactor (rtLow) * mid, mid, deliveredHighFactor (rtHigh) * mid };
}
} // namespace corvane
