#pragma once

#include "AudioChecks.h"
#include "CircuitDna.h"
#include "ParameterSnapshot.h"
#include "ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Shared fixtures for the engine tests: settings and signals.
namespace corvane::test
{
// The circuit DNA the product derives from its serial.
inline CircuitDna productDna() { return kSerialDna; }

inline juce::AudioBuffer<float> impulseBuffer (int channels, int samples, float height = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, height);
    return buffer;
}

// Runs a whole buffer through the engine in blocks of the given size.
inline void processInBlocks (ReverbEngine& engine, juce::AudioBuffer<float>& buffer, int blockSize, const EngineSettings& settings,
                             const CircuitDna& dna = productDna())
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        engine.process (block, settings, dna);
    }
}
} // namespace corvane::test
