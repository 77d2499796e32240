#pragma once

#include "ParameterSnapshot.h"
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's side of the parameter table: host IDs, the parameter
// objects, and the one way of writing a parameter from outside the host.
namespace corvane
{
// The ID a host, a state or a preset file knows the parameter by.
juce::String paramId (Param param);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Every Param is registered in a state made from createParameterLayout().
juce::RangedAudioParameter& parameterOf (const juce::AudioProcessorValueTreeState& state, Param param);
// 0 for a parameter the state does not have.
float rawValueOf (const juce::AudioProcessorValueTreeState& state, Param param);

// Where each parameter's raw value lives, looked up once for readers that
// read often (the audio callback, the panel's timers); null where the state
// lacks the parameter.
RawParameterValues rawValueHolders (const juce::AudioProcessorValueTreeState& state);
inline float load (const RawParameterValues& holders, Param param)
{
    const auto* holder = holders[(size_t) param];
    return holder != nullptr ? holder->load() : 0.0f;
}

// Every parameter's raw value at the last look, for views that repaint only
// when something moved; moved() looks again.
class ParameterWatch
{
public:
    explicit ParameterWatch (const juce::AudioProcessorValueTreeState& state)
        : holders (rawValueHolders (state))
    {}

    bool moved() noexcept
    {
        bool any = false;
        for (size_t i = 0; i < kNumParameters; ++i)
        {
            const float value = load (holders, (Param) i);
            any = any || value != seen[i];
            seen[i] = value;
        }
        return any;
    }

private:
    const RawParameterValues holders;
    std::array<float, kNumParameters> seen {};
};

// Sets a raw value (in the parameter's own units) as one change gesture, so
// the host records it as one step of automation it can undo. A state without
// the parameter is left alone.
void setInGesture (juce::RangedAudioParameter& parameter, float rawValue);
void setInGesture (const juce::AudioProcessorValueTreeState& state, Param param, float rawValue);
} // namespace corvane
