#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

// The stereo noise every benchmark feeds its subject: uniform in [-peak, peak],
// the same samples on every run.
inline juce::AudioBuffer<float> benchmarkNoise (int numSamples, float peak)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> uniform (-peak, peak);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (c, i, uniform (random));
    return noise;
}
