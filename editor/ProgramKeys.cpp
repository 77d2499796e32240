#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

using corvane::Param;

// Every key below writes through setParameterValue: one change gesture per
// parameter, so a host records each press as automation it can undo.

void CorvaneReverbAudioProcessorEditor::wireProgramKeys()
{
    const auto filterRows = filterKeyRows();
    for (size_t group = 0; group < corvane::kFilterKeyGroups.size(); ++group)
    {
        const auto& keys = corvane::kFilterKeyGroups[group];
        for (size_t k = 0; k < 4; ++k)
            (*filterRows[group])[k].onClick = [this, &keys, k] { setParameterValue (keys.param, keys.values[k]); };
    }

    for (int k = 0; k < 4; ++k)
    {
        reverbKeys[(size_t) k].onClick = [this, k] { applyReverbProgram (k); };
        echoKeys[(size_t) k].onClick = [this, k] { applyEchoProgram (k); };
    }

    prevKey.onClick = [this] { stepPreset (-1); };
    nextKey.onClick = [this] { stepPreset (1); };
    saveKey.onClick = [this] { savePresetFromPanel(); };
    buzzerKey.onClick = [this] { switchBuzzer(); };
    writeKey.onClick = [this] { armMemoryAction (corvane::DataEntry::MemoryAction::write); };
    readKey.onClick = [this] { armMemoryAction (corvane::DataEntry::MemoryAction::read); };
}

void CorvaneReverbAudioProcessorEditor::applyReverbProgram (int program)
{
    const auto column = (size_t) juce::jlimit (0, 3, program);
    const auto voicing = (Voicing) column;
    setParameterValue (Param::preset, (float) voicing);
    setParameterValue (Param::effectMode, (float) EffectMode::reverb);

    for (const auto& [param, value] : corvane::kReverbProgramCommon)
        setParameterValue (param, value);

    for (const auto& row : corvane::kReverbProgramColumns)
        if (const auto value = row.values[column])
            setParameterValue (row.param, *value);
}

void CorvaneReverbAudioProcessorEditor::selectEffectMode (EffectMode mode)
{
    const auto first = (int) EffectMode::echo1, last = (int) EffectMode::delay2;
    const auto index = juce::jlimit (first, last, (int) mode);
    setParameterValue (Param::effectMode, (float) index);
    const auto row = (size_t) (index - first);
    for (size_t i = 0; i < corvane::kEffectModeParams.size(); ++i)
        setParameterValue (corvane::kEffectModeParams[i], corvane::kEffectModeValues[row][i]);
}

void CorvaneReverbAudioProcessorEditor::applyEchoProgram (int program)
{
    const auto& echo = corvane::kEchoPrograms[(size_t) juce::jlimit (0, 3, program)];
    selectEffectMode (echo.effectMode);
    for (size_t i = 0; i < corvane::kEchoProgramParams.size(); ++i)
        setParameterValue (corvane::kEchoProgramParams[i], echo.values[i]);

    const auto* t1 = corvane::findPage (Param::t1);
    selectPage (t1->param, t1->step());
}

void CorvaneReverbAudioProcessorEditor::stepPreset (int delta)
{
    auto& manager = plugin.presets;
    if (! manager.step (delta, corvane::PresetManager::allCategories))
        return;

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
    if (! presetNameField.hasKeyboardFocus (true))
        presetNameField.setText (manager.getCurrentPresetName(), juce::dontSendNotification);
    showPresetStatus();
    repaint();
}

void CorvaneReverbAudioProcessorEditor::savePresetFromPanel()
{
    const auto result = plugin.presets.savePreset (presetNameField.getText(), "User");
    statusText = result.wasOk() ? juce::String ("SAVED") : result.getErrorMessage().toUpperCase();
    shownPresetIndex = plugin.presets.getCurrentIndex();
    repaint();
}

// The key toggles itself; the processor clicks at once when it turns on and
// then repeats the click until it turns off.
void CorvaneReverbAudioProcessorEditor::switchBuzzer()
{
    const bool on = buzzerKey.getToggleState();
    plugin.buzzerOn.store (on);
    if (on)
        plugin.buzzerTrigger.store (true);
    refreshIndicators();
}
