#pragma once

#include "PresetManager.h"
#include "views/PanelFields.h"

namespace corvane
{
// The PRESET LIBRARY line: the name field shows the current preset and the
// status its category, or what SAVE did. PREV and NEXT move it, and so does a
// preset applied in the browser.
class PresetLine
{
public:
    // `panel` takes the keyboard back when typing in the field ends, and is
    // repainted when the status changes.
    PresetLine (PresetManager& presets, PresetNameField& nameField, juce::String& statusText, juce::Component& panel);

    // The current preset, as the line starts.
    void showCurrent();
    // False when there is no preset to step to.
    bool step (int delta);
    void save();
    // Shows a preset applied elsewhere; the name field is left alone while the user types in it.
    void follow();

private:
    void showStatus();

    PresetManager& presets;
    PresetNameField& nameField;
    juce::String& statusText;
    juce::Component& panel;
    int shownIndex = -1; // the manager's current preset as the line last showed it
};
} // namespace corvane
