/*
 * Keeps the name field and status text in step with the preset manager. shownIndex holds the
 * preset index last shown, and follow compares it with the manager's to catch changes made
 * elsewhere. step, save and showCurrent record the index themselves, so the next follow doesn't
 * treat their change as a new one.
 */
#include "PresetLine.h"

namespace corvane
{
PresetLine::PresetLine (PresetManager& manager, PresetNameField& field, juce::String& status, juce::Component& panelToServe)
    : presets (manager),
      nameField (field),
      statusText (status),
      panel (panelToServe)
{
    // Typing ends with Return or Escape; the keys typed next belong to the panel again.
    nameField.onReturnKey = [this] { panel.grabKeyboardFocus(); };
    // Escape puts back the current preset's name.
    nameField.onEscapeKey = [this]
    {
        nameField.setText (presets.getCurrentPresetName(), juce::dontSendNotification);
        panel.grabKeyboardFocus();
    };
}

void PresetLine::showCurrent()
{
    nameField.setText (presets.getCurrentPresetName(), juce::dontSendNotification);
    shownIndex = presets.getCurrentIndex();
}

bool PresetLine::step (int delta)
{
    if (! presets.step (delta, PresetManager::allCategories))
        return false;
    nameField.setText (presets.getCurrentPresetName(), juce::dontSendNotification);
    showStatus();
    return true;
}

void PresetLine::follow()
{
    if (presets.getCurrentIndex() == shownIndex)
        return;
    // A name being typed is left alone, though showStatus still records the new index.
    if (! nameField.hasKeyboardFocus (true))
        nameField.setText (presets.getCurrentPresetName(), juce::dontSendNotification);
    showStatus();
}

void PresetLine::save()
{
    const auto result = presets.savePreset (nameField.getText(), "User");
    statusText = result.wasOk() ? juce::String ("SAVED") : result.getErrorMessage().toUpperCase();
    // Without this, a save that moves the current index would let follow replace "SAVED" with the
    // category.
    shownIndex = presets.getCurrentIndex();
    panel.repaint();
}

void PresetLine::showStatus()
{
    const auto& list = presets.getPresets();
    const int index = presets.getCurrentIndex();
    // A negative index or an empty list gives an empty status; an index past the end is held to
    // the last entry, so 5 in a list of 4 reads entry 3.
    statusText = index >= 0 && ! list.isEmpty() ? list[juce::jmin (index, list.size() - 1)].category.toUpperCase() : juce::String();
    shownIndex = index;
    panel.repaint();
}
} // namespace corvane
