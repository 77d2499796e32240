#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
// The typed entry over a display, in the display's own red.
class ValueEntryField : public juce::TextEditor
{
public:
    ValueEntryField();
};

// The preset name on the PRESET LIBRARY line.
class PresetNameField : public juce::TextEditor
{
public:
    PresetNameField();
};
} // namespace corvane
