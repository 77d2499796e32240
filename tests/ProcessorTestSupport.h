#pragma once

#include "CorvaneReverbAudioProcessor.h"
#include "Parameters.h"
#include "ParamText.h"

// Helpers for tests that drive the processor the way a host does.
namespace corvane::test
{
inline juce::RangedAudioParameter& parameter (CorvaneReverbAudioProcessor& processor, Param param)
{
    return parameterOf (processor.getValueTreeState(), param);
}

inline float rawValue (CorvaneReverbAudioProcessor& processor, Param param) { return rawValueOf (processor.getValueTreeState(), param); }

// Sets a parameter in its own units, as the panel and the host do.
inline void setRawValue (CorvaneReverbAudioProcessor& processor, Param param, float value)
{
    setInGesture (processor.getValueTreeState(), param, value);
}

inline void prepare (CorvaneReverbAudioProcessor& processor, double rate, int blockSize, int channels = 2)
{
    processor.setPlayConfigDetails (channels, channels, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
}

// A play head that reports a fixed tempo.
struct TempoPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};
} // namespace corvane::test
