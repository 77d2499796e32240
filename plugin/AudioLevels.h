#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>

namespace corvane
{
// Largest absolute sample over the first numChannels channels.
inline float peakMagnitude (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}

// Peak level in dB, floored at -100.
inline float peakLevelDb (float peak) noexcept { return peak > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (peak)) : -100.0f; }

// A bound that 20 log10 (peak) never exceeds, from the peak's bits alone:
// read as a number over 2^23, less 127, they lie at most 0.0861 below
// log2 (peak). Minus infinity for a peak that is not above zero.
inline double peakLevelDbBound (float peak) noexcept
{
    if (! (peak > 0.0f))
        return -std::numeric_limits<double>::infinity();
    uint32_t bits;
    std::memcpy (&bits, &peak, sizeof (bits));
    constexpr double dbPerOctave = 6.020599913279624; // 20 log10 (2)
    constexpr double margin = 0.001; // far above the rounding of log10f and of the product
    return dbPerOctave * ((double) bits / 8388608.0 - 127.0 + 0.0861) + margin;
}

// Meter that holds peaks and falls at 11.5 dB per second, given a block's peak.
// Most blocks peak well below the falling meter: the logarithm is taken only
// for a peak that may reach it, and the meter reads as if it were always taken.
inline void updateMeter (std::atomic<float>& meterDb, float blockPeak, int numSamples, double sampleRate) noexcept
{
    const float fallen = meterDb.load() - (float) numSamples * 11.5f / (float) sampleRate;
    const double bound = peakLevelDbBound (blockPeak);
    // The panel reads the meter on its own, ordered against nothing: a plain store, not a fenced one.
    constexpr auto plain = std::memory_order_relaxed;
    if (bound < -100.0)
        meterDb.store (std::max (fallen, -100.0f), plain);
    else if (bound < (double) fallen)
        meterDb.store (fallen, plain);
    else
        meterDb.store (std::max (fallen, peakLevelDb (blockPeak)), plain);
}

// Replaces every non-finite sample by 0 and, when clampToUnit, bounds the rest
// to [-1, 1]; returns the largest magnitude left in the buffer. A channel is
// first only looked at, its peak taken on the way, and rewritten only when a
// sample needs it, which a sound block never does.
inline float sanitise (juce::AudioBuffer<float>& buffer, bool clampToUnit) noexcept
{
    const float bound = clampToUnit ? 1.0f : std::numeric_limits<float>::max();
    const int numSamples = buffer.getNumSamples();
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        // Four samples side by side: their magnitudes by the sign bit, NaN failing the bound.
        // Two sets of peaks, eight samples a pass, so each waits on the other's
        // comparison no longer than a short block lasts.
        using Float4 = float __attribute__ ((vector_size (16)));
        using Int4 = int32_t __attribute__ ((vector_size (16)));
        Float4 lanePeaks[2] {};
        Int4 outsideLanes {};
        auto look = [&] (int at, Float4& peaks)
        {
            Int4 bits;
            std::memcpy (&bits, data + at, sizeof (bits));
            bits &= 0x7fffffff;
            Float4 magnitude;
            std::memcpy (&magnitude, &bits, sizeof (magnitude));
            outsideLanes |= ~(magnitude <= bound);
            peaks = peaks < magnitude ? magnitude : peaks;
        };
        int i = 0;
        for (; i + 8 <= numSamples; i += 8)
        {
            look (i, lanePeaks[0]);
            look (i + 4, lanePeaks[1]);
        }
        for (; i + 4 <= numSamples; i += 4)
            look (i, lanePeaks[0]);
        const Float4 peaks = lanePeaks[0] < lanePeaks[1] ? lanePeaks[1] : lanePeaks[0];
        float lanePeak = std::max (std::max (peaks[0], peaks[1]), std::max (peaks[2], peaks[3]));
        int outside = (outsideLanes[0] | outsideLanes[1] | outsideLanes[2] | outsideLanes[3]) != 0 ? 1 : 0;
        for (; i < numSamples; ++i)
        {
            const float magnitude = std::abs (data[i]);
            outside |= magnitude <= bound ? 0 : 1;
            lanePeak = std::max (lanePeak, magnitude);
        }
        if (outside != 0)
        {
            for (int j = 0; j < numSamples; ++j)
            {
                const float x = data[j];
                if (! std::isfinite (x))
                    data[j] = 0.0f;
                else if (clampToUnit)
                    data[j] = juce::jlimit (-1.0f, 1.0f, x);
            }
            peak = std::max (peak, buffer.getMagnitude (c, 0, numSamples));
            continue;
        }
        peak = std::max (peak, lanePeak);
    }
    return peak;
}
} // namespace corvane
