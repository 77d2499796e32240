#include "CorvaneReverbAudioProcessorEditor.h"

#include "ParameterPages.h"
#include "plugin/CorvaneReverbAudioProcessor.h"
#include "presets/MemorySlots.h"

void CorvaneReverbAudioProcessorEditor::selectPage (const juce::String& id, float step)
{
    selectedPage = id;
    pageStep = step;
    entryText.clear();
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::setParameterValue (const juce::String& id, float value)
{
    if (auto* parameter = processor.getValueTreeState().getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::nudgeSelected (int direction)
{
    if (selectedPage.isEmpty())
        selectedPage = "outputGain";

    const float step = corvane::nudgeStep (selectedPage, pageStep);
    setParameterValue (selectedPage, rawValue (selectedPage) + (float) direction * step);
}

void CorvaneReverbAudioProcessorEditor::dragPage (int row, float steps)
{
    const auto& page = corvane::parameterPages[(size_t) row];

    if (selectedPage != page.paramId)
        selectPage (page.paramId, page.step());

    const float step = corvane::nudgeStep (page.paramId, page.step());
    setParameterValue (page.paramId, rawValue (page.paramId) + steps * step);
}

void CorvaneReverbAudioProcessorEditor::appendEntry (juce::juce_wchar c)
{
    const bool memoryNumber = memoryAction.isNotEmpty();
    const bool rejectedPoint = c == '.' && (entryText.containsChar ('.') || memoryNumber);

    if (! rejectedPoint && entryText.length() < (memoryNumber ? 1 : 6))
        entryText += juce::String::charToString (c);

    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::enterPressed()
{
    if (memoryAction.isNotEmpty())
    {
        const int slot = juce::jlimit (0, corvane::memories::kNumSlots - 1, entryText.getIntValue());
        const auto action = memoryAction;
        memoryAction.clear();

        if (action == "write")
            openMemoryNamingDialog (slot);
        else
            readMemory (slot);
    }
    else if (entryText.isEmpty())
    {
        refreshPanel();
        return;
    }
    else
    {
        float value = entryText.getFloatValue();

        if (selectedPage == "decay")
            value = secondsToDecay (value); // the parameter clamps it to 0 ... 100

        setParameterValue (selectedPage, value);
    }

    entryText.clear();
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float scale = (float) getWidth() / (float) canvasWidth;
    const juce::Point<int> point ((int) ((float) e.x / scale), (int) ((float) e.y / scale));
    const auto* page = corvane::findPage (selectedPage);

    if (displays[0].getBounds().contains (point))
        beginValueEntry ("decay", 1.0f);
    else if (displays[1].getBounds().contains (point))
    {
        if (page == nullptr || page->displaySlot == 1)
            beginValueEntry (selectedPage, pageStep);
        else
            beginValueEntry ("outputGain", 0.01f);
    }
    else if (displays[2].getBounds().contains (point))
    {
        if (page != nullptr && page->displaySlot == 2)
            beginValueEntry (selectedPage, 1.0f);
        else
            beginValueEntry ("predelay", 1.0f);
    }
    else if (displays[3].getBounds().contains (point))
        beginValueEntry ("dryWet", 1.0f);
}

void CorvaneReverbAudioProcessorEditor::beginValueEntry (const juce::String& id, float step)
{
    selectPage (id, step);

    const auto* page = corvane::findPage (id);
    const int slot = page != nullptr ? page->displaySlot : 1;
    const float value = rawValue (id);
    juce::String text;

    if (slot == 0)
        text = corvane::withDecimals (decayToSeconds (value), 1);
    else if (slot == 1)
        text = step < 0.1f ? corvane::withDecimals (value, 2) : corvane::defaultForm (value);
    else
        text = corvane::roundedText (value);

    valueEntryField.setBounds (displays[(size_t) slot].getBounds());
    valueEntryField.setText (text, juce::dontSendNotification);
    typedPage = id;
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
