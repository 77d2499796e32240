#pragma once

#include "plugin/CircuitDna.h"
#include "ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

// Shared fixtures for the engine tests: parameter records and signals.
namespace corvane::test
{
// The circuit DNA the product derives from its serial.
inline CircuitDna productDna() { return kSerialDna; }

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

inline juce::AudioBuffer<float> impulseBuffer (int channels, int samples, float height = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, height);
    return buffer;
}

// Runs a whole buffer through the engine in blocks of the given size.
inline void processInBlocks (ReverbEngine& engine, juce::AudioBuffer<float>& buffer, int blockSize, const PrimaryParams& primary,
                             const SecondaryParams& secondary, const CircuitDna& dna = productDna())
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        engine.process (block, primary, secondary, dna);
    }
}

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
