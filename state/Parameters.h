#pragma once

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

// Sets a raw value (in the parameter's own units) as one change gesture, so
// the host records it as one step of automation it can undo. A state without
// the parameter is left alone.
void setInGesture (juce::RangedAudioParameter& parameter, float rawValue);
void setInGesture (const juce::AudioProcessorValueTreeState& state, Param param, float rawValue);
} // namespace corvane
