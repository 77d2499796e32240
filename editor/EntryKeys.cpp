#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelLayout.h"

#include "Parameters.h"

// The DATA ENTRY keys, the page keys and the typed entry field go through
// dataEntry; the editor carries out what it returns.

void CorvaneReverbAudioProcessorEditor::selectPage (std::optional<corvane::Param> param, float step)
{
    dataEntry.selectPage (param, step);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::setParameterValue (corvane::Param param, float value)
{
    writeParameter (param, value);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::writeParameter (corvane::Param param, float value)
{
    corvane::setInGesture (plugin.state, param, value);
}

void CorvaneReverbAudioProcessorEditor::nudgeSelected (int direction) { carryOut (dataEntry.nudge (direction)); }

void CorvaneReverbAudioProcessorEditor::dragPage (int row, float steps)
{
    carryOut (dataEntry.drag (corvane::parameterPages[(size_t) row], steps));
}

void CorvaneReverbAudioProcessorEditor::appendEntry (juce::juce_wchar c)
{
    dataEntry.appendEntry (c);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::enterPressed() { carryOut (dataEntry.enter()); }

void CorvaneReverbAudioProcessorEditor::carryOut (const corvane::DataEntry::Outcome& outcome)
{
    using Kind = corvane::DataEntry::Outcome::Kind;

    switch (outcome.kind)
    {
        case Kind::setParameter:
            if (outcome.param)
                writeParameter (*outcome.param, outcome.value);
            break;
        case Kind::moveParameter:
            if (outcome.param)
                writeParameter (*outcome.param, rawValue (*outcome.param) + outcome.value);
            break;
        case Kind::nameMemory: openMemoryNamingDialog (outcome.slot); break;
        case Kind::readMemory: readMemory (outcome.slot); return; // which refreshes the panel
        case Kind::nothing: break;
    }

    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float scale = canvasScale();
    const juce::Point<int> point ((int) ((float) e.x / scale), (int) ((float) e.y / scale));

    for (int i = 0; i < (int) displays.size(); ++i)
    {
        if (corvane_panel::layout::display (i).toRect().contains (point))
        {
            const auto target = dataEntry.typedEntryFor ((corvane::Display) i);
            beginValueEntry (target.param, target.step);
            return;
        }
    }
}

void CorvaneReverbAudioProcessorEditor::beginValueEntry (std::optional<corvane::Param> param, float step)
{
    const auto text = dataEntry.beginTypedEntry ({ param, step }, param ? rawValue (*param) : 0.0f);
    refreshPanel();

    valueEntryField.setBounds (corvane_panel::layout::display (dataEntry.displaySlot()).toRect());
    valueEntryField.setText (text, juce::dontSendNotification);
    valueEntryField.setVisible (true);
    valueEntryField.toFront (false);
    valueEntryField.grabKeyboardFocus();
    valueEntryField.selectAll();
}

// Focus goes back to the editor before the field hides; left to itself, it
// would pass on to the preset name field and take the next keys typed.
void CorvaneReverbAudioProcessorEditor::hideValueEntry()
{
    if (valueEntryField.hasKeyboardFocus (true))
        grabKeyboardFocus();
    valueEntryField.setVisible (false);
}

void CorvaneReverbAudioProcessorEditor::EntryFieldCloser::mouseDown (const juce::MouseEvent& e)
{
    auto& field = editor.valueEntryField;
    if (field.isVisible() && e.eventComponent != &field && ! field.isParentOf (e.eventComponent))
        editor.hideValueEntry();
}
