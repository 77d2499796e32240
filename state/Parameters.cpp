/*
 * Builds the JUCE parameter objects from the table and gives access to them by Param. Registration
 * and lookup both spell IDs from the same table row, so a state built from createParameterLayout()
 * answers every lookup. Reads take raw values from the state's atomics, while writes go out
 * normalised through the host notification.
 */
#include "Parameters.h"

namespace corvane
{
namespace
{
    // The length is passed along because a string_view need not end in a null character.
    juce::String toString (std::string_view text) { return juce::String (text.data(), text.size()); }
} // namespace

juce::String paramId (Param param) { return toString (idOf (param)); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : kParameters)
    {
        const juce::ParameterID id { toString (spec.id) };
        const auto name = toString (spec.name);

        switch (spec.kind)
        {
            case ParameterKind::floating:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step), spec.defaultValue));
                break;

            case ParameterKind::choice:
            {
                juce::StringArray items;
                for (int i = 0; i < spec.numChoices; ++i)
                    items.add (toString (spec.choices[i]));
                // The default is an index into items: 3 selects "Luxe" for the character preset.
                layout.add (std::make_unique<juce::AudioParameterChoice> (id, name, items, (int) spec.defaultValue));
                break;
            }

            case ParameterKind::toggle: layout.add (std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue > 0.5f)); break;
        }
    }

    return layout;
}

juce::RangedAudioParameter& parameterOf (const juce::AudioProcessorValueTreeState& state, Param param)
{
    auto* parameter = state.getParameter (paramId (param));
    // Checked in debug builds only: the caller must pass a state that has the parameter.
    jassert (parameter != nullptr);
    return *parameter;
}

float rawValueOf (const juce::AudioProcessorValueTreeState& state, Param param)
{
    const auto* value = state.getRawParameterValue (paramId (param));
    return value != nullptr ? value->load() : 0.0f;
}

RawParameterValues rawValueHolders (const juce::AudioProcessorValueTreeState& state)
{
    // The pointers refer to atomics the state owns, so the holders must not outlive it.
    RawParameterValues holders {};
    for (const auto& row : kParameters)
        holders[(size_t) row.param] = state.getRawParameterValue (paramId (row.param));
    return holders;
}

void setInGesture (juce::RangedAudioParameter& parameter, float rawValue)
{
    parameter.beginChangeGesture();
    // The host takes values from 0 to 1: a low cut of 115 Hz in 30 to 200 goes out as 0.5.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (rawValue));
    parameter.endChangeGesture();
}

void setInGesture (const juce::AudioProcessorValueTreeState& state, Param param, float rawValue)
{
    if (auto* parameter = state.getParameter (paramId (param)))
        setInGesture (*parameter, rawValue);
}
} // namespace corvane
