#pragma once

#include "CircuitDna.h"
#include "DataEntry.h"
#include "KeyTable.h"
#include "Lamp.h"
#include "PanelKey.h"
#include "PanelLink.h"
#include "PanelOverlays.h"
#include "PanelPointer.h"
#include "PanelTips.h"
#include "PanelWrites.h"
#include "PresetLine.h"
#include "RestingPoll.h"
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

// The front panel: a fixed canvas (PanelLayout.h) scaled uniformly to the
// window, its keys built from one table (KeyTable.h), what it shows worked out
// by the panel model. The editor wires the views to the model. It never
// listens to parameters: it polls them, and each change on the panel
// refreshes it once.
class CorvaneReverbAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::TooltipClient
{
public:
    explicit CorvaneReverbAudioProcessorEditor (const corvane::PanelLink& plugin);
    ~CorvaneReverbAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Opens the typed entry over a display.
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Ctrl-click (Cmd-click on macOS) on a display: its parameter back to its default.
    void mouseDown (const juce::MouseEvent& e) override;
    // The wheel over a display steps the parameter it shows.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Digits, ".", Return, Backspace, Escape and the arrows drive DATA ENTRY; other keys pass on to the host.
    bool keyPressed (const juce::KeyPress& key) override;
    // The tooltip of a display or a meter under the mouse (they take no clicks of their own).
    juce::String getTooltip() override;

    // The panel as its users and tests see it: a key by its row of the key
    // table, the keypad's state, the preset line's status text.
    corvane_panel::PanelKey& key (corvane_panel::KeyGroup group, int index = 0);
    const corvane::DataEntry& getDataEntry() const noexcept { return dataEntry; }
    const juce::String& getPresetStatus() const noexcept { return statusText; }

    void togglePresetBrowser() { overlays.toggle (corvane::PanelOverlays::Overlay::presetBrowser); }
    void toggleCurvePanel() { overlays.toggle (corvane::PanelOverlays::Overlay::curvePanel); }

    // DATA ENTRY: the keys go to dataEntry, and carryOut does what it returns.
    void selectPage (std::optional<corvane::Param> param, float step);
    void nudgeSelected (int direction) { carryOut (dataEntry.nudge (direction)); }
    void appendEntry (juce::juce_wchar c);
    void enterPressed() { carryOut (dataEntry.enter()); }
    void beginValueEntry (std::optional<corvane::Param> param, float step);
    void armMemoryAction (corvane::DataEntry::MemoryAction action);
    void writeMemory (int slot, const juce::String& name);
    void readMemory (int slot);
    juce::String memoryName (int slot);

    // What the timer does each tick: the panel from the parameters, the
    // headroom lamps from the input peak, the preset line from the manager.
    // True if anything moved since the last poll.
    bool pollPlugin();
    void refreshPanel();

private:
    corvane::PanelFace canvas { wordmark, statusText };
    corvane::PanelLink plugin;
    corvane::PanelWrites parameters { plugin.state };
    corvane::DataEntry dataEntry;
    bool built = false; // the constructor's own sizing is not the user's

    // One per row of corvane_panel::kKeys, in its order.
    std::array<corvane_panel::PanelKey, corvane_panel::kKeys.size()> keys;
    corvane::CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> wordmark;
    corvane::PresetNameField presetNameField;
    juce::String statusText;
    corvane::PresetLine presetLine { plugin.presets, presetNameField, statusText, *this };
    corvane::PanelOverlays overlays { canvas, plugin, [this] (auto overlay, bool open) { overlayShown (overlay, open); } };
    float displayWheelRemainder = 0.0f;
    corvane::PeakMeter inMeter, outMeter;
    corvane_panel::HeadroomLamps headroomLamps;
    std::array<corvane_panel::SegDisplay, 4> displays;
    corvane::ValueEntryField valueEntryField;
    corvane::DnaLabel dnaLabel { juce::String (corvane::circuitSerial.data(), corvane::circuitSerial.size()) };
    // The switch keys' links to their parameters.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> switchAttachments;

    corvane::ParameterWatch parameterWatch { plugin.state };

    corvane::PanelPointer pointer { *this, canvas, valueEntryField, overlays };

    void addReadouts();
    void buildKeys();
    void layOutChildren();
    // Editor pixels per canvas unit, and a point of the editor in canvas units.
    float canvasScale() const;
    juce::Point<int> toCanvas (juce::Point<int> editorPoint) const;

    // What a key's press does.
    void perform (const corvane_panel::KeyRow& row);
    void applyReverbProgram (int program);
    void applyEchoProgram (int program);
    void stepPreset (int delta);
    void savePresetFromPanel() { presetLine.save(); }
    void switchBuzzer();
    void overlayShown (corvane::PanelOverlays::Overlay overlay, bool open);
    void refreshIndicators();

    void setParameterValue (corvane::Param param, float value);
    void carryOut (const corvane::DataEntry::Outcome& outcome);
    // A drag on a page key moves its parameter as UP and DOWN do, in one gesture.
    void dragPage (int row, float steps);
    // One wheel notch moves a parameter as UP and DOWN do; with shift by a tenth of
    // that, or the parameter's own step if coarser. One gesture per turn.
    void wheelParameter (corvane::Param param, float step, int notches, bool fine);
    void wheelFilterGroup (int section, int notches);
    void resetToDefault (corvane::Param param) { setParameterValue (param, corvane::specOf (param).defaultValue); }
    corvane::TipSources tipSources();
    // The display or meter under a point (PanelLayout.h numbers them), and
    // what a display there shows now, with the step its page keys move it by.
    std::optional<int> readoutUnder (juce::Point<int> editorPoint) const;
    std::optional<corvane::DataEntry::Selection> displayUnder (juce::Point<int> editorPoint) const;

    // Last, so it stops first.
    corvane_panel::RestingPoll poller { [this] { return pollPlugin(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReverbAudioProcessorEditor)
};
