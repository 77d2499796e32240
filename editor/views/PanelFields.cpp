#include "PanelFields.h"

#include "CorvaneLookAndFeel.h"
#include "DataEntry.h"
#include "PanelPalette.h"

namespace corvane
{
using namespace corvane_panel;

ValueEntryField::ValueEntryField()
{
    setComponentID ("valueEntryField");
    setVisible (false);
    setJustification (juce::Justification::centred);
    setInputRestrictions (DataEntry::maxEntryLength, "0123456789.-");
    setColour (backgroundColourId, palette::entryFill);
    setColour (textColourId, palette::entryText);
    setColour (outlineColourId, palette::entryOutline);
    setFont (monoFont (24.0f, 500));
}

PresetNameField::PresetNameField()
{
    setComponentID ("presetNameField");
    setMultiLine (false, false);
    setFont (sansFont (16.0f, 400));
    setJustification (juce::Justification::centredLeft);
    setColour (backgroundColourId, palette::nameFill);
    setColour (textColourId, palette::nameText);
    setColour (outlineColourId, palette::nameOutline);
    setColour (highlightColourId, palette::nameHighlight);
}
} // namespace corvane
