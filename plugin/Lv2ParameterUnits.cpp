// The units come from the parameter table, found by the parameter's ID.

#include "Lv2ParameterUnits.h"

#include "ParameterTable.h"
#include "ValueForms.h"

juce::String getLv2ParameterUnit (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        if (const auto param = corvane::paramFromId (withId->paramID.toStdString()))
        {
            const auto unit = corvane::specOf (*param).unit;
            return juce::String (unit.data(), unit.size());
        }

    return {};
}

juce::String getLv2FactorRender() { return corvane::valueForms::factorPattern(); }
