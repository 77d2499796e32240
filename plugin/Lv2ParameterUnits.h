#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The unit of a parameter's values ("Hz", "ms", "x" and so on, or nothing).
// The plug-in's own LV2 client copy (lv2-client/parameter-units.patch) asks
// for it as it writes dsp.ttl: the parameters carry no unit label of their own.
juce::String getLv2ParameterUnit (const juce::AudioProcessorParameter& parameter);

// How a factor ("x") value is written, as a printf pattern for the LV2
// description's plug:factor unit: "x%.2f".
juce::String getLv2FactorRender();
