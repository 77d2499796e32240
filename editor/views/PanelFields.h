#pragma once

#include "DataEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane
{
// The typed entry over a display, in the display's own red.
class ValueEntryField : public juce::TextEditor
{
public:
    ValueEntryField();

    // The typed entry of DATA ENTRY: Return hands the text to `entry` and
    // `carryOut` does what it returns; Escape and losing focus drop it.
    void serve (DataEntry& entry, juce::Component& home, std::function<void (const DataEntry::Outcome&)> carryOut);
    // Over a display, the text selected so that typing replaces it.
    void openOver (juce::Rectangle<int> display, const juce::String& text);
    // Focus goes back to `home` before the field hides; left to itself, it
    // would pass on to the next text field and take the next keys typed.
    void close (juce::Component& home);
    // Whether a press on this component lies outside the open field.
    bool isOpenBeside (const juce::Component* pressed) const { return isVisible() && pressed != this && ! isParentOf (pressed); }
};

// The preset name on the PRESET LIBRARY line.
class PresetNameField : public juce::TextEditor
{
public:
    PresetNameField();
};

// The header's CIRCUIT DNA line.
class DnaLabel : public juce::Label
{
public:
    explicit DnaLabel (const juce::String& serial);
};
} // namespace corvane
