#pragma once

#include "DataEntry.h"
#include "EngineParams.h"
#include "Lamp.h"
#include "PanelKey.h"
#include "PanelLink.h"
#include "SegDisplay.h"
#include "views/CorvaneLookAndFeel.h"
#include "views/PeakMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The front panel: a fixed canvas (PanelLayout.h) scaled uniformly to the window.
// It never listens to parameters; a 20 Hz timer polls them.
class CorvaneReverbAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          private juce::Timer
{
public:
    explicit CorvaneReverbAudioProcessorEditor (const corvane::PanelLink& plugin);
    ~CorvaneReverbAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void togglePresetBrowser();
    void toggleCurvePanel();

    // Data entry: the keys go to dataEntry; carryOut does what it returns.
    void selectPage (std::optional<corvane::Param> param, float step);
    void setParameterValue (corvane::Param param, float value);
    void nudgeSelected (int direction);
    void appendEntry (juce::juce_wchar c);
    void enterPressed();
    void beginValueEntry (std::optional<corvane::Param> param, float step);

    // Refresh
    void refreshPanel();
    void refreshIndicators();
    bool isPageDimmed (std::optional<corvane::Param> param) const;

    // Program, filter and preset keys
    void applyReverbProgram (int program);
    // An echo or delay mode; the reverb alone is a reverb program's business.
    void selectEffectMode (EffectMode mode);
    void applyEchoProgram (int program);
    void stepPreset (int delta);
    void savePresetFromPanel();

    // Memories
    void armMemoryAction (corvane::DataEntry::MemoryAction action);
    void writeMemory (int slot, const juce::String& name);
    void readMemory (int slot);
    juce::String memoryName (int slot);

private:
    friend struct EditorTestAccess;

    class Canvas : public juce::Component
    {
    public:
        explicit Canvas (CorvaneReverbAudioProcessorEditor& e)
            : editor (e)
        {}
        void paint (juce::Graphics& g) override { editor.drawPanel (g); }

    private:
        CorvaneReverbAudioProcessorEditor& editor;
    };

    using PanelKey = corvane_panel::PanelKey;

    Canvas canvas { *this };
    corvane::PanelLink plugin;
    corvane::DataEntry dataEntry;
    float headroomHold = 0.0f;

    std::array<PanelKey, 4> lowCutKeys, highCutKeys, rtLowKeys, rtHighKeys;
    std::array<PanelKey, 24> pageKeys;
    std::array<PanelKey, 4> reverbKeys;
    std::array<PanelKey, 4> echoKeys;
    PanelKey writeKey, readKey, upKey, downKey;
    std::array<PanelKey, 10> digitKeys;
    PanelKey pointKey, enterKey;
    PanelKey vintageKey, delaySyncKey, pingPongKey, buzzerKey;
    corvane::CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> wordmark;
    juce::TextEditor presetNameField;
    PanelKey prevKey, nextKey, saveKey, browseKey;
    std::unique_ptr<juce::Component> presetBrowser, curvePanel;
    PanelKey curvesKey;
    corvane::PeakMeter inMeter, outMeter;
    juce::String statusText;
    int shownPresetIndex = -1; // the manager's current preset as the panel last showed it
    std::array<corvane_panel::Lamp, 4> headroomLamps { corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::red } };
    std::array<corvane_panel::SegDisplay, 4> displays;
    juce::TextEditor valueEntryField;
    juce::Label dnaLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> vintageAttachment, delaySyncAttachment, pingPongAttachment;

    void timerCallback() override;

    // A press anywhere on the panel outside the typed entry field closes the
    // field as losing focus does: the keys never take focus themselves.
    struct EntryFieldCloser : juce::MouseListener
    {
        explicit EntryFieldCloser (CorvaneReverbAudioProcessorEditor& e)
            : editor (e)
        {}
        void mouseDown (const juce::MouseEvent& e) override;
        CorvaneReverbAudioProcessorEditor& editor;
    };
    EntryFieldCloser entryFieldCloser { *this };

    // Artwork
    void drawPanel (juce::Graphics& g);
    void drawPlate (juce::Graphics& g, juce::Rectangle<float> r);
    void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification justification,
                           float size);

    // Construction steps
    void buildKeys();
    void buildPageKeys();
    void buildKeypad();
    void buildToggleKeys();
    void wireProgramKeys();
    void layOutChildren();
    // Editor pixels per canvas unit.
    float canvasScale() const;

    std::unique_ptr<juce::Component> createPresetBrowser();
    std::unique_ptr<juce::Component> createCurvePanel();
    void toggleOverlay (std::unique_ptr<juce::Component>& overlay, PanelKey& key,
                        std::unique_ptr<juce::Component> (CorvaneReverbAudioProcessorEditor::*create)());
    // For an overlay's own close button: hidden now, deleted once its handler has returned.
    void closeOverlayLater (std::unique_ptr<juce::Component>& overlay, void (CorvaneReverbAudioProcessorEditor::*toggle)());
    void updateHeadroomLamps();
    // Shows a preset applied elsewhere (the browser) in the name field and the status.
    void followCurrentPreset();
    void showPresetStatus();

    // The filter keys in the order of corvane::kFilterKeyGroups.
    std::array<std::array<PanelKey, 4>*, 4> filterKeyRows() { return { &lowCutKeys, &highCutKeys, &rtLowKeys, &rtHighKeys }; }
    float rawValue (corvane::Param param) const;
    void carryOut (const corvane::DataEntry::Outcome& outcome);
    void dragPage (int row, float steps);
    void updateSwitchKey (PanelKey& key, const juce::String& name);
    void hideValueEntry();
    void switchBuzzer();
    void openMemoryNamingDialog (int slot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReverbAudioProcessorEditor)
};
