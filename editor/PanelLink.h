#pragma once

#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace corvane
{
// What the panel reaches of the plug-in that opens it: the parameters, the
// presets, and the values the audio thread publishes for the meters and
// takes from the BUZZER key.
struct PanelLink
{
    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    PresetManager& presets;
    const std::atomic<float>& inputLevelDb;
    const std::atomic<float>& outputLevelDb;
    std::atomic<float>& inputPeak; // since the panel last took it
    std::atomic<bool>& buzzerOn;
    std::atomic<bool>& buzzerTrigger;
    std::atomic<int>& editorWidth; // as the user last resized the panel; 0: never
};
} // namespace corvane
