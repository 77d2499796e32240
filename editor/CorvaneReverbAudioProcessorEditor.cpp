#include "CorvaneReverbAudioProcessorEditor.h"

#include "BinaryData.h"
#include "CircuitDna.h"
#include "PanelLayout.h"
#include "PanelPrograms.h"
#include "ParameterPages.h"
#include "Parameters.h"
#include "views/CurveViews.h"
#include "views/PresetBrowser.h"

using namespace corvane_panel;

CorvaneReverbAudioProcessorEditor::CorvaneReverbAudioProcessorEditor (const corvane::PanelLink& pluginToShow)
    : AudioProcessorEditor (pluginToShow.processor),
      plugin (pluginToShow),
      inMeter (plugin.inputLevelDb, "IN"),
      outMeter (plugin.outputLevelDb, "OUT")
{
    corvane::retainFontLookup();
    setLookAndFeel (&lookAndFeel);
    canvas.setComponentID ("canvas");
    addAndMakeVisible (canvas);

    // The canvas itself lets double-clicks through to the editor; its children still get theirs.
    canvas.setInterceptsMouseClicks (false, true);

    wordmark = juce::Drawable::createFromImageData (BinaryData::brenmoor_wordmark_svg, (size_t) BinaryData::brenmoor_wordmark_svgSize);

    setResizable (true, true);
    setResizeLimits (layout::smallestWidth, layout::smallestWidth / 2, layout::largestWidth, layout::largestWidth / 2);
    getConstrainer()->setFixedAspectRatio (2.0);
    // At the size the user last gave it; a fresh instance at 960 x 480.
    const int width = plugin.editorWidth.load();
    setSize (width > 0 ? width : 960, width > 0 ? width / 2 : 480);

    for (size_t i = 0; i < displays.size(); ++i)
    {
        displays[i].setComponentID ("displays." + juce::String (i));
        displays[i].setTitle (corvane::displayTitle ((int) i) + " display");
        canvas.addAndMakeVisible (displays[i]);
        displays[i].setInterceptsMouseClicks (false, false);
    }

    for (size_t i = 0; i < headroomLamps.size(); ++i)
    {
        headroomLamps[i].setComponentID ("headroomLamps." + juce::String (i));
        headroomLamps[i].setTitle ("Headroom lamp " + juce::String (i + 1));
        headroomLamps[i].tooltipSource = [i] { return corvane::headroomLampTip ((int) i); };
        canvas.addAndMakeVisible (headroomLamps[i]);
    }
    inMeter.setTitle ("Input level");
    outMeter.setTitle ("Output level");
    canvas.addAndMakeVisible (inMeter);
    canvas.addAndMakeVisible (outMeter);

    valueEntryField.onReturnKey = [this]
    {
        const auto outcome = dataEntry.returnTypedEntry (valueEntryField.getText());
        hideValueEntry();
        carryOut (outcome);
    };
    valueEntryField.onEscapeKey = [this]
    {
        hideValueEntry();
        dataEntry.discardEntry();
    };
    valueEntryField.onFocusLost = [this]
    {
        if (valueEntryField.isVisible())
            hideValueEntry();
    };
    canvas.addChildComponent (valueEntryField);

    presetNameField.setText (plugin.presets.getCurrentPresetName(), juce::dontSendNotification);
    shownPresetIndex = plugin.presets.getCurrentIndex();
    // Typing ends with Return or Escape; the keys typed next belong to the panel again.
    presetNameField.onReturnKey = [this] { grabKeyboardFocus(); };
    // Escape puts back the current preset's name.
    presetNameField.onEscapeKey = [this]
    {
        presetNameField.setText (plugin.presets.getCurrentPresetName(), juce::dontSendNotification);
        grabKeyboardFocus();
    };
    canvas.addAndMakeVisible (presetNameField);

    buildKeys();

    dnaLabel.setComponentID ("dnaLabel");
    dnaLabel.setColour (juce::Label::textColourId, palette::legendGrey);
    dnaLabel.setFont (corvane::monoFont (8.5f, 400));
    dnaLabel.setJustificationType (juce::Justification::centredLeft);
    dnaLabel.setText ("CIRCUIT DNA " + juce::String (corvane::circuitSerial.data(), corvane::circuitSerial.size()),
                      juce::dontSendNotification);
    canvas.addAndMakeVisible (dnaLabel);

    // Keyboard focus rests on the editor itself between typed entries.
    setWantsKeyboardFocus (true);
    addMouseListener (&panelPointer, true);

    layOutChildren();
    refreshPanel();
    startTimerHz (kPollHz);
    built = true;
}

CorvaneReverbAudioProcessorEditor::~CorvaneReverbAudioProcessorEditor()
{
    stopTimer();
    removeMouseListener (&panelPointer);
    setLookAndFeel (nullptr);
    switchAttachments.clear();
    presetBrowser.reset();
    curvePanel.reset();
    corvane::releaseFontLookup();
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::buildKeys()
{
    for (size_t i = 0; i < kKeys.size(); ++i)
    {
        const auto& row = kKeys[i];
        auto& panelKey = keys[i];
        panelKey.setComponentID (keyName (row));
        canvas.addChildComponent (panelKey);
        if (! isShown (row))
            continue;

        panelKey.setStyle (row.style);
        panelKey.setLegends (row.upperLegend, row.lowerLegend);
        panelKey.onClick = [this, &row] { perform (row); };
        panelKey.setTitle (corvane::keyTitle (row));
        panelKey.tooltipSource = [this, &row] { return corvane::keyTip (row, tipSources()); };
        panelKey.setVisible (true);

        if (row.light == KeyLight::ownState)
            panelKey.setClickingTogglesState (true);
        if (row.param)
        {
            panelKey.setLegends (juce::String (row.upperLegend) + " - OFF", {});
            panelKey.onStateChange = [this, &panelKey, &row] { updateSwitchKey (panelKey, row); };
        }
        if (row.group == KeyGroup::pageKeys)
        {
            const auto& page = corvane::parameterPages[(size_t) row.index];
            const auto param = *page.paramId;
            panelKey.setSubLegend (corvane::rangeLegend (page));
            panelKey.onDragSteps = [this, &row] (float steps) { dragPage (row.index, steps); };
            panelKey.onDragEnd = [this] { dragGesture.end(); };
            panelKey.onWheelNotches = [this, &page, param] (int notches, bool fine)
            {
                if (dataEntry.selectedPage() != param)
                    selectPage (param, page.step());
                wheelParameter (param, corvane::nudgeStep (param, page.step()), notches, fine);
            };
            panelKey.onResetToDefault = [this, param] { resetToDefault (param); };
            panelKey.valueSource = [this, param] { return corvane::valueText (param, rawValue (param)); };
        }
        if (row.light == KeyLight::filterValue)
        {
            const int section = filterSection (row.group);
            const auto param = corvane::kFilterKeyGroups[(size_t) section].paramId;
            panelKey.onWheelNotches = [this, section] (int notches, bool) { wheelFilterGroup (section, notches); };
            panelKey.valueSource = [this, param] { return corvane::valueText (param, rawValue (param)); };
        }
        if (row.param)
            panelKey.valueSource = [this, param = *row.param] { return corvane::valueText (param, rawValue (param)); };
        if (row.action == KeyAction::nudgeUp || row.action == KeyAction::nudgeDown)
            panelKey.setRepeatSpeed (350, 70, 70);
    }

    // The click may still be repeating from an editor that was closed.
    key (KeyGroup::buzzerKey).setToggleState (plugin.buzzerOn.load(), juce::dontSendNotification);

    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (const auto param = kKeys[i].param)
            switchAttachments.push_back (std::make_unique<Attachment> (plugin.state, corvane::paramId (*param), keys[i]));
}

corvane_panel::PanelKey& CorvaneReverbAudioProcessorEditor::key (KeyGroup group, int index)
{
    const int row = keyRow (group, index);
    jassert (row >= 0);
    return keys[(size_t) juce::jmax (0, row)];
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void CorvaneReverbAudioProcessorEditor::resized()
{
    if (built)
        plugin.editorWidth.store (getWidth());
    canvas.setTransform (juce::AffineTransform::scale (canvasScale()));
    canvas.setBounds (toRect (layout::canvas));
    layOutChildren();
}

float CorvaneReverbAudioProcessorEditor::canvasScale() const { return (float) getWidth() / (float) layout::canvas.width; }

juce::Point<int> CorvaneReverbAudioProcessorEditor::toCanvas (juce::Point<int> editorPoint) const
{
    const float scale = canvasScale();
    return { (int) ((float) editorPoint.x / scale), (int) ((float) editorPoint.y / scale) };
}

void CorvaneReverbAudioProcessorEditor::layOutChildren()
{
    for (int i = 0; i < (int) displays.size(); ++i)
    {
        displays[(size_t) i].setBounds (toRect (layout::display (i)));
        headroomLamps[(size_t) i].setBounds (toRect (layout::headroomLamps.cell (i)));
    }

    for (size_t i = 0; i < kKeys.size(); ++i)
        keys[i].setBounds (toRect (kKeys[i].box));

    inMeter.setBounds (toRect (layout::meters.cell (0)));
    outMeter.setBounds (toRect (layout::meters.cell (1)));
    presetNameField.setBounds (toRect (layout::presetNameField));
    dnaLabel.setBounds (toRect (layout::dnaLabel));

    for (auto* overlay : { presetBrowser.get(), curvePanel.get() })
        if (overlay != nullptr)
            overlay->setBounds (toRect (layout::overlay));
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::timerCallback()
{
    pollPlugin();
    quietPolls = anythingMoving() ? 0 : quietPolls + 1;
    const int rate = quietPolls >= kPollsBeforeRest ? kRestingPollHz : kPollHz;
    if (getTimerInterval() != 1000 / rate)
        startTimerHz (rate);
}

bool CorvaneReverbAudioProcessorEditor::anythingMoving()
{
    const bool parametersMoved = parameterWatch.moved(); // looks every time, so it always compares with the last poll
    return parametersMoved || inMeter.isMoving() || outMeter.isMoving();
}

void CorvaneReverbAudioProcessorEditor::pollPlugin()
{
    inMeter.wake();
    outMeter.wake();
    if (auto* curves = dynamic_cast<corvane::CurvePanel*> (curvePanel.get()))
        curves->refresh();
    refreshPanel();
    updateHeadroomLamps();
    followCurrentPreset();
    followPointer();
}

void CorvaneReverbAudioProcessorEditor::followPointer()
{
    const bool pointerOnPanel = isMouseOver (true);
    if (pointerOnPanel && ! tooltipWindow)
        tooltipWindow.emplace (&canvas, kTooltipDelayMs);
    else if (! pointerOnPanel && tooltipWindow && ! tooltipWindow->isVisible())
        tooltipWindow.reset();
}

void CorvaneReverbAudioProcessorEditor::togglePresetBrowser()
{
    toggleOverlay (presetBrowser, key (KeyGroup::browseKey), &CorvaneReverbAudioProcessorEditor::createPresetBrowser);
}

void CorvaneReverbAudioProcessorEditor::toggleCurvePanel()
{
    toggleOverlay (curvePanel, key (KeyGroup::curvesKey), &CorvaneReverbAudioProcessorEditor::createCurvePanel);
}

void CorvaneReverbAudioProcessorEditor::toggleOverlay (std::unique_ptr<juce::Component>& overlay, PanelKey& overlayKey,
                                                       std::unique_ptr<juce::Component> (CorvaneReverbAudioProcessorEditor::*create)())
{
    if (overlay != nullptr)
    {
        overlay.reset();
        overlayKey.setLit (false);
        // Typing goes to the panel again, not to whichever field takes focus next.
        if (isShowing())
            grabKeyboardFocus();
        return;
    }

    overlay = (this->*create)();
    overlay->setBounds (toRect (layout::overlay));
    canvas.addAndMakeVisible (*overlay);
    overlay->toFront (false);
    overlayKey.setLit (true);
}

std::unique_ptr<juce::Component> CorvaneReverbAudioProcessorEditor::createPresetBrowser()
{
    auto browser = std::make_unique<corvane::PresetBrowser> (plugin.presets);
    browser->setComponentID ("presetBrowser");
    browser->onClose = [this] { closeOverlayLater (presetBrowser, &CorvaneReverbAudioProcessorEditor::togglePresetBrowser); };
    return browser;
}

std::unique_ptr<juce::Component> CorvaneReverbAudioProcessorEditor::createCurvePanel()
{
    auto panel = std::make_unique<corvane::CurvePanel> (plugin.state);
    panel->setComponentID ("curvePanel");
    panel->onClose = [this] { closeOverlayLater (curvePanel, &CorvaneReverbAudioProcessorEditor::toggleCurvePanel); };
    return panel;
}

void CorvaneReverbAudioProcessorEditor::closeOverlayLater (std::unique_ptr<juce::Component>& overlay,
                                                           void (CorvaneReverbAudioProcessorEditor::*toggle)())
{
    if (overlay == nullptr)
        return;
    overlay->setVisible (false);
    // Only if this very overlay is still open then: a BROWSE or CURVES press may have closed it first.
    juce::Component::SafePointer<CorvaneReverbAudioProcessorEditor> editor (this);
    juce::Component::SafePointer<juce::Component> closing (overlay.get());
    juce::MessageManager::callAsync (
        [editor, closing, &overlay, toggle]
        {
            if (editor != nullptr && closing != nullptr && overlay.get() == closing.getComponent())
                (editor->*toggle)();
        });
}

void CorvaneReverbAudioProcessorEditor::updateHeadroomLamps()
{
    const auto lit = corvane::updateHeadroomHold (headroomHold, plugin.inputPeak.exchange (0.0f));
    for (size_t i = 0; i < headroomLamps.size(); ++i)
        headroomLamps[i].setOn (lit[i]);
}

float CorvaneReverbAudioProcessorEditor::rawValue (corvane::Param param) const { return corvane::load (rawValues, param); }
