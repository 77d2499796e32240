// The units the LV2 bundle gives the parameters, from the parameter table. The
// plug-in's own client copy (lv2-client/) asks for them as it writes dsp.ttl.

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
