#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
// One entry of the preset list: a factory preset or a user preset file.
struct PresetEntry
{
    juce::String name; // factory: table name; user: file name without extension
    juce::String category; // factory: table category; user: the file's "category"
    juce::File file; // user only
    int factoryIndex = -1; // factory only: index into factoryPresets
};

// The one preset list (factory presets, then the user's preset files), the
// current preset, and applying, stepping, saving, deleting and filtering.
// Message thread only; list changes are broadcast asynchronously.
class PresetManager : public juce::ChangeBroadcaster
{
public:
    // The folder is injectable so tests never touch the user's own presets.
    explicit PresetManager (juce::AudioProcessorValueTreeState& state, const juce::File& userFolder = getDefaultUserFolder());
    ~PresetManager() override;

    static juce::File getDefaultUserFolder();

    void rescan();
    juce::File getUserFolder() const { return userFolder; }
    const juce::Array<PresetEntry>& getPresets() const noexcept { return presets; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    juce::String getCurrentPresetName() const;

    bool loadPreset (int index);
    bool step (int delta, const juce::String& category);
    juce::Result savePreset (const juce::String& name, const juce::String& category);
    juce::Result deletePreset (int index);
    juce::Array<int> filterPresets (const juce::String& category, const juce::String& searchText) const;

    static constexpr const char* fileExtension = ".corvanepreset";
    static constexpr const char* allCategories = "All";

private:
    void applyFactoryPreset (int factoryIndex);
    bool applyUserPreset (const juce::File& file);

    juce::AudioProcessorValueTreeState& state;
    const juce::File userFolder;
    juce::Array<PresetEntry> presets;
    int currentIndex = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace corvane
