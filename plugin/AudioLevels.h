#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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

// Meter that holds peaks and falls at 11.5 dB per second.
inline void updateMeter (std::atomic<float>& meterDb, const juce::AudioBuffer<float>& buffer, double sampleRate) noexcept
{
    const float level = peakLevelDb (peakMagnitude (buffer, buffer.getNumChannels()));
    const float fallen = meterDb.load() - (float) buffer.getNumSamples() * 11.5f / (float) sampleRate;
    meterDb.store (std::max (fallen, level));
}

// Replaces every non-finite sample by 0 and, when clampToUnit, bounds the rest to [-1, 1].
inline void sanitise (juce::AudioBuffer<float>& buffer, bool clampToUnit) noexcept
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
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
