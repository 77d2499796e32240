#pragma once

#include "KeyTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// What the panel tells a user who points at a key, a display, a meter or a
// lamp: what it is and what it holds now. The same texts name the parts for
// screen readers.
namespace corvane
{
// A parameter's current value with its unit, as the panel shows it: the
// decay in seconds, a choice by name, a switch as On or Off.
juce::String valueText (Param param, float raw);

// "Reverb Time: 5.9 s (0.4 to 9.9 s)", or for a parameter the engine does not
// read, "Width: 42 (stored with presets; does not change the sound)".
juce::String parameterTip (Param param, float raw);

// The parameter's name as a user knows it from the panel: "Reverb Time" for
// the decay, else its host name.
juce::String parameterTitle (Param param);

// What the panel's tips need to know of the plug-in.
struct TipSources
{
    std::function<float (Param)> rawValue;
    std::function<juce::String (int slot)> usedMemoryName; // empty for an empty slot
};

// A key's name for screen readers ("Reverb Time", "Low cut 100 Hz", "Digit 7").
juce::String keyTitle (const corvane_panel::KeyRow& row);

// A key's tooltip, from its row of the key table and the current values.
juce::String keyTip (const corvane_panel::KeyRow& row, const TipSources& sources);

// A display's caption and what it shows now.
juce::String displayTitle (int slot);
juce::String displayTip (int slot, std::optional<Param> shown, const TipSources& sources);

juce::String meterTip (const juce::String& caption, float levelDb);
juce::String headroomLampTip (int lamp);
} // namespace corvane
