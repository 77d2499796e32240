#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

// Meter that holds peaks and falls at 11.5 dB per second, given a block's peak.
inline void updateMeter (std::atomic<float>& meterDb, float blockPeak, int numSamples, double sampleRate) noexcept
{
    const float fallen = meterDb.load() - (float) numSamples * 11.5f / (float) sampleRate;
    meterDb.store (std::max (fallen, peakLevelDb (blockPeak)));
}

// Replaces every non-finite sample by 0 and, when clampToUnit, bounds the rest
// to [-1, 1]. A channel is first only looked at, several samples side by side,
// and rewritten only when a sample needs it, which a sound block never does.
inline void sanitise (juce::AudioBuffer<float>& buffer, bool clampToUnit) noexcept
{
    const float bound = clampToUnit ? 1.0f : std::numeric_limits<float>::max();
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        int outside = 0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            outside |= std::abs (data[i]) <= bound ? 0 : 1; // NaN fails the comparison too
        if (outside == 0)
            continue;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = data[i];
            if (! std::isfinite (x))
                data[i] = 0.0f;
            else if (clampToUnit)
                data[i] = juce::jlimit (-1.0f, 1.0f, x);
        }
    }
}
} // namespace corvane
