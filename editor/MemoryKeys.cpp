#include "CorvaneReverbAudioProcessorEditor.h"

#include "MemorySlots.h"
#include "views/PanelDialog.h"

void CorvaneReverbAudioProcessorEditor::armMemoryAction (corvane::DataEntry::MemoryAction action)
{
    dataEntry.armMemoryAction (action);
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::writeMemory (int slot, const juce::String& name)
{
    corvane::memories::write (plugin.state, slot, name);
}

void CorvaneReverbAudioProcessorEditor::readMemory (int slot)
{
    for (const auto& [param, value] : corvane::memories::storedValues (plugin.state, slot))
        writeParameter (param, value);
    refreshPanel();
}

juce::String CorvaneReverbAudioProcessorEditor::memoryName (int slot) { return corvane::memories::name (plugin.state, slot); }

// Asynchronous, so ENTER returns at once; the window deletes itself when
// dismissed. The callback holds only a weak reference to the editor: a host
// may close the editor while the window is still open, and then nothing is written.
void CorvaneReverbAudioProcessorEditor::openMemoryNamingDialog (int slot)
{
    auto* window
        = new corvane::PanelDialog ("Name memory slot", "Give this Corvane memory a name.", juce::MessageBoxIconType::QuestionIcon);
    window->addTextEditor ("name", corvane::memories::proposedName (plugin.state, slot), "Name", false);
    // Selected, so that typing replaces the proposed name.
    window->getTextEditor ("name")->selectAll();
    window->getTextEditor ("name")->setInputRestrictions (corvane::memories::kMaxNameLength);
    window->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<CorvaneReverbAudioProcessorEditor> editor (this);
    window->showAsync (
        [editor, window, slot] (int result)
        {
            if (result == 1 && editor != nullptr)
                editor->writeMemory (slot, window->getTextEditorContents ("name"));
        });
}
