#pragma once

#include "plugin/CorvaneReverbAudioProcessor.h"

// Helpers for tests that drive the processor the way a host does.
namespace corvane::test
{
inline juce::RangedAudioParameter& parameter (CorvaneReverbAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.getValueTreeState().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

inline float rawValue (CorvaneReverbAudioProcessor& processor, const juce::String& id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

// Sets a parameter in its own units, as the panel and the host do.
inline void setRawValue (CorvaneReverbAudioProcessor& processor, const juce::String& id, float value)
{
    auto& p = parameter (processor, id);
    p.beginChangeGesture();
    p.setValueNotifyingHost (p.convertTo0to1 (value));
    p.endChangeGesture();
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
