/*
 * Sets up the panel's text fields and its serial label, and runs the typed entry over a display.
 * serve installs the key and focus callbacks and has to come before the first openOver; from then
 * on Return, Escape and loss of focus each end in close.
 */
#include "PanelFields.h"

#include "CorvaneLookAndFeel.h"
#include "PanelPalette.h"

namespace corvane
{
using namespace corvane_panel;

ValueEntryField::ValueEntryField()
{
    setComponentID ("valueEntryField");
    setVisible (false);
    setJustification (juce::Justification::centred);
    // The filter works on single characters, so text such as "1-.2" still gets through and reaches
    // returnTypedEntry as typed.
    setInputRestrictions (DataEntry::maxEntryLength, "0123456789.-");
    setColour (backgroundColourId, palette::entryFill);
    setColour (textColourId, palette::entryText);
    setColour (outlineColourId, palette::entryOutline);
    setFont (monoFont (24.0f, 500));
}

void ValueEntryField::serve (DataEntry& entry, juce::Component& home, std::function<void (const DataEntry::Outcome&)> carryOut)
{
    // entry and home are captured by reference and must outlive these callbacks, while carryOut is
    // copied. The text is read before the field closes, and carryOut runs last, when the field is
    // already hidden.
    onReturnKey = [this, &entry, &home, carryOut]
    {
        const auto outcome = entry.returnTypedEntry (getText());
        close (home);
        carryOut (outcome);
    };
    onEscapeKey = [this, &entry, &home]
    {
        close (home);
        entry.discardEntry();
    };
    onFocusLost = [this, &home]
    {
        // close moves the focus itself and can bring on this callback; a field already hidden has
        // nothing left to close.
        if (isVisible())
            close (home);
    };
}

void ValueEntryField::openOver (juce::Rectangle<int> display, const juce::String& text)
{
    setBounds (display);
    setText (text, juce::dontSendNotification);
    // A component can take the keyboard focus only while it is showing, so this comes before the
    // grab.
    setVisible (true);
    toFront (false);
    grabKeyboardFocus();
    selectAll();
}

void ValueEntryField::close (juce::Component& home)
{
    // Focus is handed back only if the field still has it; after a click elsewhere it stays with
    // what was clicked.
    if (hasKeyboardFocus (true))
        home.grabKeyboardFocus();
    setVisible (false);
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

DnaLabel::DnaLabel (const juce::String& serial)
{
    setComponentID ("dnaLabel");
    setColour (textColourId, palette::legendGrey);
    setFont (monoFont (8.5f, 400));
    setJustificationType (juce::Justification::centredLeft);
    setText ("CIRCUIT DNA " + serial, juce::dontSendNotification);
}
} // namespace corvane
