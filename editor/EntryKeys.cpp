/*
 * Turns keypad, mouse and computer-keyboard input on the panel into parameter changes. Digits
 * build up state in dataEntry; ENTER and the nudges give back an Outcome, which carryOut turns
 * into a write, a memory read or the naming dialog. Wheel turns and page-key drags skip carryOut
 * and go through wheelGesture and dragGesture, with a target worked out from the parameter's
 * current raw value. Displays and meters are hit-tested in canvas units, so mouse positions go
 * through toCanvas first.
 */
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

void CorvaneReverbAudioProcessorEditor::writeParameters (const std::vector<corvane::ParameterValue>& writes)
{
    // Applied in list order, one gesture for each pair, so if a parameter is listed twice the
    // later value stands.
    for (const auto& [param, value] : writes)
        writeParameter (param, value);
}

void CorvaneReverbAudioProcessorEditor::nudgeSelected (int direction) { carryOut (dataEntry.nudge (direction)); }

void CorvaneReverbAudioProcessorEditor::dragPage (int row, float steps)
{
    // The row is used as an index with no range check, so it must be a valid row of
    // parameterPages.
    const auto outcome = dataEntry.drag (corvane::parameterPages[(size_t) row], steps);
    // The outcome's value is an offset here, not a target: at a raw value of 2.0, an outcome of
    // 0.5 sets 2.5. With no parameter nothing is written, but the panel is still refreshed.
    if (outcome.param)
        dragGesture.set (corvane::parameterOf (plugin.state, *outcome.param), rawValue (*outcome.param) + outcome.value);
    refreshPanel();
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

    // Every case but readMemory falls out to the single refresh below, even Kind::nothing, since
    // dataEntry's own state may have changed what the displays show.
    switch (outcome.kind)
    {
        // An absolute value, written as it comes.
        case Kind::setParameter:
            if (outcome.param)
                writeParameter (*outcome.param, outcome.value);
            break;
        // A relative value: it is added to what the parameter holds now, so a change made
        // elsewhere since the last key press is kept.
        case Kind::moveParameter:
            if (outcome.param)
                writeParameter (*outcome.param, rawValue (*outcome.param) + outcome.value);
            break;
        // The dialog is asynchronous, so the refresh below runs while it is still open.
        case Kind::nameMemory: openMemoryNamingDialog (outcome.slot); break;
        case Kind::readMemory: readMemory (outcome.slot); return; // which refreshes the panel
        case Kind::nothing: break;
    }

    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto point = toCanvas (e.getPosition());

    for (int i = 0; i < (int) displays.size(); ++i)
    {
        if (toRect (corvane_panel::layout::display (i)).contains (point))
        {
            // The cast relies on the values of corvane::Display running in the same order as the
            // layout's display boxes.
            const auto target = dataEntry.typedEntryFor ((corvane::Display) i);
            beginValueEntry (target.param, target.step);
            return;
        }
    }
}

void CorvaneReverbAudioProcessorEditor::beginValueEntry (std::optional<corvane::Param> param, float step)
{
    // With no parameter there is no current value to offer, so the entry starts from 0.
    const auto text = dataEntry.beginTypedEntry ({ param, step }, param ? rawValue (*param) : 0.0f);
    refreshPanel();

    // The slot is read after beginTypedEntry, so the field is placed by the state that call leaves
    // behind.
    valueEntryField.setBounds (toRect (corvane_panel::layout::display (dataEntry.displaySlot())));
    valueEntryField.setText (text, juce::dontSendNotification);
    // Visible before it asks for the focus, as a hidden component cannot take it; selecting the
    // text last lets the first character typed replace the old value.
    valueEntryField.setVisible (true);
    valueEntryField.toFront (false);
    valueEntryField.grabKeyboardFocus();
    valueEntryField.selectAll();
}

// Focus goes back to the editor before the field hides; left to itself, it
// would pass on to the preset name field and take the next keys typed.
void CorvaneReverbAudioProcessorEditor::hideValueEntry()
{
    // The true also counts focus held by a child of the field, such as an inner text editor.
    if (valueEntryField.hasKeyboardFocus (true))
        grabKeyboardFocus();
    valueEntryField.setVisible (false);
}

void CorvaneReverbAudioProcessorEditor::PanelPointer::mouseDown (const juce::MouseEvent& e)
{
    auto& field = editor.valueEntryField;
    // A press on the field itself or on a child of it leaves it open, so the caret can still be
    // moved with the mouse.
    if (field.isVisible() && e.eventComponent != &field && ! field.isParentOf (e.eventComponent))
        editor.hideValueEntry();

    // A click on the panel gives it the keyboard; text fields and the overlays keep theirs.
    const bool inText = dynamic_cast<juce::TextEditor*> (e.eventComponent) != nullptr
        || e.eventComponent->findParentComponentOfClass<juce::TextEditor>() != nullptr;
    // Each overlay pointer is null until its overlay has been created, hence the checks before
    // isParentOf.
    const bool inOverlay = (editor.presetBrowser != nullptr && editor.presetBrowser->isParentOf (e.eventComponent))
        || (editor.curvePanel != nullptr && editor.curvePanel->isParentOf (e.eventComponent));
    // The framework expects a component to be showing when it asks for the focus.
    if (! inText && ! inOverlay && editor.isShowing())
        editor.grabKeyboardFocus();
}

//==============================================================================
// The mouse wheel, Ctrl-click and the computer keyboard.

void CorvaneReverbAudioProcessorEditor::wheelParameter (corvane::Param param, float step, int notches, bool fine)
{
    const float paramStep = corvane::specOf (param).step;
    // With a step of 0.5 and a parameter step of 0.1, a fine notch would be 0.05, so 0.1 is used;
    // a step of 5 gives 0.5.
    const float by = fine ? juce::jmax (paramStep, step / 10.0f) : step;
    wheelGesture.set (corvane::parameterOf (plugin.state, param), rawValue (param) + (float) notches * by);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::wheelFilterGroup (int section, int notches)
{
    const auto& group = corvane::kFilterKeyGroups[(size_t) section];
    // The wheel moves between the group's listed values instead of by a step. The result indexes
    // group.values directly, so filterKeyAfter has to stay within the list.
    const auto index = corvane::filterKeyAfter (group, rawValue (group.paramId), notches);
    wheelGesture.set (corvane::parameterOf (plugin.state, group.paramId), group.values[(size_t) index]);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::resetToDefault (corvane::Param param)
{
    setParameterValue (param, corvane::specOf (param).defaultValue);
}

std::optional<int> CorvaneReverbAudioProcessorEditor::readoutAt (juce::Point<int> point) const
{
    for (int i = 0; i < (int) displays.size(); ++i)
        if (toRect (corvane_panel::layout::display (i)).contains (point))
            return i;
    // The meters are numbered on from the displays: with four displays, cell 1 gives 4 + 1 = 5.
    // Callers tell the two apart by comparing with displays.size().
    for (int i = 0; i < 2; ++i)
        if (toRect (corvane_panel::layout::meters.cell (i)).contains (point))
            return (int) displays.size() + i;
    return std::nullopt;
}

corvane::DataEntry::Selection CorvaneReverbAudioProcessorEditor::displayedParameter (int slot) const
{
    return dataEntry.typedEntryFor ((corvane::Display) slot);
}

void CorvaneReverbAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto point = toCanvas (e.getPosition());
    // Meters have no parameter to reset, and a display may show none; both are passed over without
    // a word.
    if (e.mods.isCommandDown())
        if (const auto slot = readoutAt (point); slot && *slot < (int) displays.size())
            if (const auto param = displayedParameter (*slot).param)
                resetToDefault (*param);
}

void CorvaneReverbAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto point = toCanvas (e.getPosition());
    const auto slot = readoutAt (point);
    if (! slot || *slot >= (int) displays.size())
        return;
    const auto shown = displayedParameter (*slot);
    if (! shown.param)
        return;

    // The part of a notch left over stays in displayWheelRemainder for the next event, so small
    // touchpad steps add up. One remainder serves all the displays.
    if (const int notches = corvane_panel::wholeNotches (displayWheelRemainder, wheel); notches != 0)
        wheelParameter (*shown.param, corvane::nudgeStep (shown.param, shown.step), notches, e.mods.isShiftDown());
}

juce::String CorvaneReverbAudioProcessorEditor::getTooltip()
{
    const auto point = toCanvas (getMouseXYRelative());
    const auto slot = readoutAt (point);
    if (! slot)
        return {};
    if (*slot < (int) displays.size())
        return corvane::displayTip (*slot, displayedParameter (*slot).param, tipSources());
    const bool input = *slot == (int) displays.size();
    return corvane::meterTip (input ? "IN" : "OUT", (input ? plugin.inputLevelDb : plugin.outputLevelDb).load());
}

bool CorvaneReverbAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Digits are matched by the character typed, not the key code, so the keyboard layout does not
    // matter.
    const auto c = key.getTextCharacter();
    if ((c >= '0' && c <= '9') || c == '.')
        appendEntry (c);
    else if (key == juce::KeyPress::returnKey)
        enterPressed();
    else if (key == juce::KeyPress::backspaceKey)
    {
        dataEntry.deleteLastCharacter();
        refreshPanel();
    }
    else if (key == juce::KeyPress::escapeKey)
        armMemoryAction (corvane::DataEntry::MemoryAction::none); // drops the digits keyed in, and WRITE or READ
    else if (key == juce::KeyPress::upKey || key == juce::KeyPress::rightKey)
        nudgeSelected (1);
    else if (key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey)
        nudgeSelected (-1);
    else
        return false; // the host's shortcuts, such as space for play
    // True keeps the key from the host, even when it changed nothing on the panel.
    return true;
}

corvane::TipSources CorvaneReverbAudioProcessorEditor::tipSources()
{
    // Both functions capture this, so the result must not be kept beyond the editor's life.
    return { [this] (corvane::Param param) { return rawValue (param); },
             [this] (int slot)
             {
                 // A name that starts with EMPTY is handed on as an empty string, so the tip gets
                 // no name for that slot.
                 const auto name = memoryName (slot);
                 return name.startsWith ("EMPTY") ? juce::String() : name;
             } };
}
