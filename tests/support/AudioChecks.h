#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <random>

// Signals and comparisons that engine, plug-in and host-level tests share.
namespace corvane::test
{
// Seeded noise, each channel in turn from one generator.
inline juce::AudioBuffer<float> noiseBuffer (int channels, int samples, unsigned seed = 1, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, uniform (random));
    return buffer;
}

// Same size and the same bits in every sample.
inline bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace corvane::test
