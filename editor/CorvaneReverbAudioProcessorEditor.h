#pragma once

#include "ChangeGesture.h"
#include "DataEntry.h"
#include "EngineParams.h"
#include "KeyTable.h"
#include "Lamp.h"
#include "PanelGeometry.h"
#include "PanelKey.h"
#include "PanelLink.h"
#include "PanelTips.h"
#include "Parameters.h"
#include "SegDisplay.h"
#include "views/CorvaneLookAndFeel.h"
#include "views/PanelFace.h"
#include "views/PanelFields.h"
#include "views/PeakMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The front panel: a fixed canvas (PanelLayout.h) scaled uniformly to the window,
// its keys built from one table (KeyTable.h). It never listens to parameters;
// a timer polls them (kPollHz while anything moves, less at rest), and each
// change on the panel refreshes it once.
class CorvaneReverbAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::TooltipClient,
                                          private juce::Timer
{
public:
    explicit CorvaneReverbAudioProcessorEditor (const corvane::PanelLink& plugin);
    ~CorvaneReverbAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Ctrl-click (Cmd-click on macOS) on a display: its parameter back to its default.
    void mouseDown (const juce::MouseEvent& e) override;
    // The wheel over a display steps the parameter it shows.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Digits, ".", Return, Backspace, Escape and the arrows drive DATA ENTRY; other keys pass on to the host.
    bool keyPressed (const juce::KeyPress& key) override;
    // The tooltip of a display or a meter under the mouse (they take no clicks of their own).
    juce::String getTooltip() override;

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
    // What the timer does each tick: the panel from the parameters, the
    // headroom lamps from the input peak, the preset line from the manager.
    void pollPlugin();
    void refreshPanel();
    void refreshIndicators();

    // The panel as its users and tests see it: a key by its row of the key
    // table, the keypad's state, the preset line's status text.
    corvane_panel::PanelKey& key (corvane_panel::KeyGroup group, int index = 0);
    const corvane::DataEntry& getDataEntry() const noexcept { return dataEntry; }
    const juce::String& getPresetStatus() const noexcept { return statusText; }

    // Program, filter and preset keys
    void applyReverbProgram (int program);
    // An echo or delay mode; the reverb alone is a reverb program's business.
    void applyEchoProgram (int program);
    void stepPreset (int delta);
    void savePresetFromPanel();

    // Memories
    void armMemoryAction (corvane::DataEntry::MemoryAction action);
    void writeMemory (int slot, const juce::String& name);
    void readMemory (int slot);
    juce::String memoryName (int slot);

private:
    using PanelKey = corvane_panel::PanelKey;

    corvane::PanelFace canvas { wordmark, statusText };
    corvane::PanelLink plugin;
    const corvane::RawParameterValues rawValues = corvane::rawValueHolders (plugin.state);
    corvane::DataEntry dataEntry;
    float headroomHold = 0.0f;
    bool built = false; // the constructor's own sizing is not the user's

    // One per row of corvane_panel::kKeys, in its order.
    std::array<PanelKey, corvane_panel::kKeys.size()> keys;
    corvane::CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> wordmark;
    corvane::PresetNameField presetNameField;
    std::unique_ptr<juce::Component> presetBrowser, curvePanel;
    corvane_panel::WheelGesture wheelGesture;
    corvane_panel::ChangeGesture dragGesture; // from a page key's press to its release
    float displayWheelRemainder = 0.0f;
    corvane::PeakMeter inMeter, outMeter;
    juce::String statusText;
    int shownPresetIndex = -1; // the manager's current preset as the panel last showed it
    std::array<corvane_panel::Lamp, 4> headroomLamps { corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::green },
                                                       corvane_panel::Lamp { corvane_panel::LampColour::red } };
    std::array<corvane_panel::SegDisplay, 4> displays;
    corvane::ValueEntryField valueEntryField;
    juce::Label dnaLabel;
    // Inside the canvas, so the tips scale with the panel. It looks for the
    // pointer eight times a second, so it lives only while the pointer is over
    // the panel: an editor left alone stays asleep.
    std::optional<juce::TooltipWindow> tooltipWindow;
    static constexpr int kTooltipDelayMs = 700;
    void followPointer();
    // The switch keys' links to their parameters.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> switchAttachments;

    // The panel polls the plug-in at kPollHz while anything moves; after a
    // second at rest it looks only kRestingPollHz times a second, and the
    // first movement it sees brings the full rate back.
    static constexpr int kPollHz = 20, kRestingPollHz = 4, kPollsBeforeRest = kPollHz;
    int quietPolls = 0;
    corvane::ParameterWatch parameterWatch { plugin.state };
    bool anythingMoving();
    void timerCallback() override;

    // The pointer anywhere on the panel. A press outside the typed entry field
    // closes the field as losing focus does (the keys never take focus
    // themselves); the pointer's arrival brings the tooltips.
    struct PanelPointer : juce::MouseListener
    {
        explicit PanelPointer (CorvaneReverbAudioProcessorEditor& e)
            : editor (e)
        {}
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent&) override { editor.followPointer(); }
        CorvaneReverbAudioProcessorEditor& editor;
    };
    PanelPointer panelPointer { *this };

    // Construction steps
    void buildKeys();
    void layOutChildren();
    // What a key's press does.
    void perform (const corvane_panel::KeyRow& row);
    // Editor pixels per canvas unit, and a point of the editor in canvas units.
    float canvasScale() const;
    juce::Point<int> toCanvas (juce::Point<int> editorPoint) const;

    std::unique_ptr<juce::Component> createPresetBrowser();
    std::unique_ptr<juce::Component> createCurvePanel();
    void toggleOverlay (std::unique_ptr<juce::Component>& overlay, PanelKey& overlayKey,
                        std::unique_ptr<juce::Component> (CorvaneReverbAudioProcessorEditor::*create)());
    // For an overlay's own close button: hidden now, deleted once its handler has returned.
    void closeOverlayLater (std::unique_ptr<juce::Component>& overlay, void (CorvaneReverbAudioProcessorEditor::*toggle)());
    void updateHeadroomLamps();
    // Shows a preset applied elsewhere (the browser) in the name field and the status.
    void followCurrentPreset();
    void showPresetStatus();

    float rawValue (corvane::Param param) const;
    // Writes a parameter in a change gesture and leaves the refresh to the caller,
    // so that a key writing many parameters refreshes the panel once.
    void writeParameter (corvane::Param param, float value);
    void writeParameters (const std::vector<corvane::ParameterValue>& writes);
    // An echo or delay mode with its own times and feedback; the caller refreshes.
    void selectEffectMode (corvane::EffectMode mode);
    void carryOut (const corvane::DataEntry::Outcome& outcome);
    // A drag on a page key moves its parameter as UP and DOWN do, in one gesture.
    void dragPage (int row, float steps);
    // One wheel notch moves a parameter as UP and DOWN do; with shift by a tenth of
    // that, or the parameter's own step if coarser. One gesture per turn.
    void wheelParameter (corvane::Param param, float step, int notches, bool fine);
    void wheelFilterGroup (int section, int notches);
    void resetToDefault (corvane::Param param);
    corvane::TipSources tipSources();
    // The display or meter under a point in canvas units: 0-3 the displays, 4 and 5 the IN and OUT meters.
    std::optional<int> readoutAt (juce::Point<int> canvasPoint) const;
    // The parameter a display shows now, with the step its page keys move it by.
    corvane::DataEntry::Selection displayedParameter (int slot) const;
    void updateSwitchKey (PanelKey& switchKey, const corvane_panel::KeyRow& row);
    void hideValueEntry();
    void switchBuzzer();
    void openMemoryNamingDialog (int slot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReverbAudioProcessorEditor)
};
