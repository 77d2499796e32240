/*
 * Carries out the action of a panel key and keeps the panel in step with the current preset.
 * perform() picks a handler by the row's action; program keys write a list of parameters, while
 * the preset keys go through the plug-in's preset manager. shownPresetIndex ties the preset
 * methods together: it holds the index the panel last showed, and followCurrentPreset() acts only
 * when the manager's index differs from it.
 */
#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

using corvane::EffectMode;
using corvane::Param;

// The keys write each parameter in a change gesture of its own, so a host
// records each press as automation it can undo, and refresh the panel once.

void CorvaneReverbAudioProcessorEditor::perform (const corvane_panel::KeyRow& row)
{
    using corvane_panel::KeyAction;
    using MemoryAction = corvane::DataEntry::MemoryAction;

    // What row.index means depends on the action: a position in a table for jumpFilter and
    // selectPage, a program number, or a digit. It is used without a range check, so the key table
    // must hold valid indexes.
    switch (row.action)
    {
        case KeyAction::jumpFilter:
        {
            const auto& group = corvane::kFilterKeyGroups[(size_t) corvane_panel::filterSection (row.group)];
            setParameterValue (group.paramId, group.values[(size_t) row.index]);
            break;
        }
        case KeyAction::selectPage:
        {
            const auto& page = corvane::parameterPages[(size_t) row.index];
            selectPage (page.paramId, page.step());
            break;
        }
        case KeyAction::applyReverbProgram: applyReverbProgram (row.index); break;
        case KeyAction::applyEchoProgram: applyEchoProgram (row.index); break;
        case KeyAction::armWrite: armMemoryAction (MemoryAction::write); break;
        case KeyAction::armRead: armMemoryAction (MemoryAction::read); break;
        case KeyAction::nudgeUp: nudgeSelected (1); break;
        case KeyAction::nudgeDown: nudgeSelected (-1); break;
        // Index 7 appends the character '7'; the sum gives a digit only for indexes 0 to 9.
        case KeyAction::appendDigit: appendEntry ((juce::juce_wchar) ('0' + row.index)); break;
        case KeyAction::appendPoint: appendEntry ('.'); break;
        case KeyAction::enterPressed: enterPressed(); break;
        case KeyAction::switchBuzzer: switchBuzzer(); break;
        case KeyAction::stepPresetBack: stepPreset (-1); break;
        case KeyAction::stepPresetOn: stepPreset (1); break;
        case KeyAction::savePresetFromPanel: savePresetFromPanel(); break;
        case KeyAction::togglePresetBrowser: togglePresetBrowser(); break;
        case KeyAction::toggleCurvePanel: toggleCurvePanel(); break;
        case KeyAction::none: break;
    }
}

void CorvaneReverbAudioProcessorEditor::applyReverbProgram (int program)
{
    writeParameters (corvane::reverbProgramWrites (program));
    refreshPanel();
}

void CorvaneReverbAudioProcessorEditor::selectEffectMode (EffectMode mode) { writeParameters (corvane::effectModeWrites (mode)); }

void CorvaneReverbAudioProcessorEditor::applyEchoProgram (int program)
{
    writeParameters (corvane::echoProgramWrites (program));

    // The result is dereferenced at once, so the page table must keep a page for t1.
    const auto* t1 = corvane::findPage (Param::t1);
    selectPage (t1->paramId, t1->step());
}

void CorvaneReverbAudioProcessorEditor::stepPreset (int delta)
{
    auto& manager = plugin.presets;
    // When the manager can't step, the name, the status and the panel stay as they are.
    if (! manager.step (delta, corvane::PresetManager::allCategories))
        return;

    // Set without a notification, so the change isn't taken for a name the user typed.
    presetNameField.setText (manager.getCurrentPresetName(), juce::dontSendNotification);
    showPresetStatus();
    refreshPanel();
    repaint();
}

void CorvaneReverbAudioProcessorEditor::showPresetStatus()
{
    const auto& manager = plugin.presets;
    const auto& presets = manager.getPresets();
    const int index = manager.getCurrentIndex();
    // A negative index or an empty list gives a blank status. An index past the end reads the last
    // preset: index 12 among 10 presets reads entry 9.
    statusText
        = index >= 0 && ! presets.isEmpty() ? presets[juce::jmin (index, presets.size() - 1)].category.toUpperCase() : juce::String();
    shownPresetIndex = index;
}

// A preset applied in the browser shows on the panel too, as PREV and NEXT
// show theirs; the name field is left alone while the user types in it.
void CorvaneReverbAudioProcessorEditor::followCurrentPreset()
{
    const auto& manager = plugin.presets;
    if (manager.getCurrentIndex() == shownPresetIndex)
        return;
    // Passing true counts focus in a child too, such as a text editor opened inside the field.
    if (! presetNameField.hasKeyboardFocus (true))
        presetNameField.setText (manager.getCurrentPresetName(), juce::dontSendNotification);
    showPresetStatus();
    repaint();
}

void CorvaneReverbAudioProcessorEditor::savePresetFromPanel()
{
    const auto result = plugin.presets.savePreset (presetNameField.getText(), "User");
    statusText = result.wasOk() ? juce::String ("SAVED") : result.getErrorMessage().toUpperCase();
    // Recording the index here keeps followCurrentPreset() from replacing SAVED or the error text
    // with the category when a save changes the current preset.
    shownPresetIndex = plugin.presets.getCurrentIndex();
    repaint();
}

// The key toggles itself; the processor clicks at once when it turns on and
// then repeats the click until it turns off.
void CorvaneReverbAudioProcessorEditor::switchBuzzer()
{
    const bool on = key (corvane_panel::KeyGroup::buzzerKey).getToggleState();
    // The on state is stored before the trigger, so a reader that finds the trigger set already
    // sees the buzzer switched on.
    plugin.buzzerOn.store (on);
    if (on)
        plugin.buzzerTrigger.store (true);
    refreshIndicators();
}
