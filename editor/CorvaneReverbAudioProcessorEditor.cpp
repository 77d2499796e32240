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
    addAndMakeVisible (canvas);

    // The canvas itself lets double-clicks through to the editor; its children still get theirs.
    canvas.setInterceptsMouseClicks (false, true);

    wordmark = juce::Drawable::createFromImageData (BinaryData::brenmoor_wordmark_svg, (size_t) BinaryData::brenmoor_wordmark_svgSize);

    setResizable (true, true);
    setResizeLimits (layout::canvas.width / 2, layout::canvas.height / 2, layout::canvas.width * 3 / 2, layout::canvas.height * 3 / 2);
    getConstrainer()->setFixedAspectRatio (2.0);
    setSize (960, 480);

    for (auto& display : displays)
    {
        canvas.addAndMakeVisible (display);
        display.setInterceptsMouseClicks (false, false);
    }

    for (auto& lamp : headroomLamps)
        canvas.addAndMakeVisible (lamp);
    canvas.addAndMakeVisible (inMeter);
    canvas.addAndMakeVisible (outMeter);

    valueEntryField.setVisible (false);
    valueEntryField.setJustification (juce::Justification::centred);
    valueEntryField.setInputRestrictions (corvane::DataEntry::maxEntryLength, "0123456789.-");
    valueEntryField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2f2020));
    valueEntryField.setColour (juce::TextEditor::textColourId, juce::Colour (0xffff4b32));
    valueEntryField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffefa72c));
    valueEntryField.setFont (corvane::monoFont (24.0f, 500));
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

    buzzerKey.setStyle (KeyStyle::Buzzer);
    buzzerKey.setLegends ("BUZZER", {});
    buzzerKey.setClickingTogglesState (true);
    // The click may still be repeating from an editor that was closed.
    buzzerKey.setToggleState (plugin.buzzerOn.load(), juce::dontSendNotification);
    canvas.addAndMakeVisible (buzzerKey);

    presetNameField.setMultiLine (false, false);
    presetNameField.setFont (corvane::sansFont (16.0f, 400));
    presetNameField.setJustification (juce::Justification::centredLeft);
    presetNameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff17181a));
    presetNameField.setColour (juce::TextEditor::textColourId, juce::Colour (0xffe8e4d8));
    presetNameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2a2b2e));
    presetNameField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d5a3f));
    presetNameField.setText (plugin.presets.getCurrentPresetName(), juce::dontSendNotification);
    shownPresetIndex = plugin.presets.getCurrentIndex();
    // Typing ends with Return or Escape; the keys typed next belong to the panel again.
    presetNameField.onReturnKey = [this] { grabKeyboardFocus(); };
    presetNameField.onEscapeKey = [this] { grabKeyboardFocus(); };
    canvas.addAndMakeVisible (presetNameField);

    buildKeys();
    wireProgramKeys();

    dnaLabel.setColour (juce::Label::textColourId, palette::legendGrey);
    dnaLabel.setFont (corvane::monoFont (8.5f, 400));
    dnaLabel.setJustificationType (juce::Justification::centredLeft);
    canvas.addAndMakeVisible (dnaLabel);

    buildToggleKeys();

    // Keyboard focus rests on the editor itself between typed entries.
    setWantsKeyboardFocus (true);
    addMouseListener (&entryFieldCloser, true);

    layOutChildren();
    refreshPanel();
    startTimerHz (20);
}

CorvaneReverbAudioProcessorEditor::~CorvaneReverbAudioProcessorEditor()
{
    stopTimer();
    removeMouseListener (&entryFieldCloser);
    setLookAndFeel (nullptr);
    vintageAttachment.reset();
    delaySyncAttachment.reset();
    pingPongAttachment.reset();
    presetBrowser.reset();
    curvePanel.reset();
    corvane::releaseFontLookup();
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::buildKeys()
{
    const std::pair<PanelKey*, const char*> functionKeys[] {
        { &prevKey, "PREV" }, { &nextKey, "NEXT" }, { &saveKey, "SAVE" }, { &curvesKey, "CURVES" }, { &browseKey, "BROWSE" }
    };

    for (auto [key, legend] : functionKeys)
    {
        key->setStyle (KeyStyle::Function);
        key->setLegends (legend, {});
        canvas.addAndMakeVisible (*key);
    }

    curvesKey.onClick = [this] { toggleCurvePanel(); };
    browseKey.onClick = [this] { togglePresetBrowser(); };

    const auto filterRows = filterKeyRows();

    for (size_t row = 0; row < 4; ++row)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            auto& key = (*filterRows[row])[k];
            key.setStyle (KeyStyle::Preset);
            key.setLegends (corvane::kFilterKeyGroups[row].legends[k], {});
            canvas.addAndMakeVisible (key);
        }
    }

    buildPageKeys();

    const char* reverbLegends[] { "A", "B", "C", "D" };
    const char* echoUpper[] { "ECHO", "ECHO", "DELAY", "DELAY" };
    const char* echoLower[] { "1", "2", "1", "2" };

    for (size_t k = 0; k < 4; ++k)
    {
        reverbKeys[k].setStyle (KeyStyle::ReverbProgram);
        reverbKeys[k].setLegends (reverbLegends[k], "REVERB");
        canvas.addAndMakeVisible (reverbKeys[k]);
    }

    for (size_t k = 0; k < 4; ++k)
    {
        echoKeys[k].setStyle (KeyStyle::EchoProgram);
        echoKeys[k].setLegends (echoUpper[k], echoLower[k]);
        canvas.addAndMakeVisible (echoKeys[k]);
    }

    writeKey.setStyle (KeyStyle::MemoryWrite);
    writeKey.setLegends ("WRITE", {});
    readKey.setStyle (KeyStyle::MemoryRead);
    readKey.setLegends ("READ", {});
    upKey.setStyle (KeyStyle::MemoryRead);
    upKey.setLegends ("UP", {});
    downKey.setStyle (KeyStyle::MemoryRead);
    downKey.setLegends ("DOWN", {});

    for (auto* key : { &upKey, &downKey })
        key->setRepeatSpeed (350, 70, 70);

    upKey.onClick = [this] { nudgeSelected (1); };
    downKey.onClick = [this] { nudgeSelected (-1); };

    for (auto* key : { &writeKey, &readKey, &upKey, &downKey })
        canvas.addAndMakeVisible (*key);

    buildKeypad();
}

void CorvaneReverbAudioProcessorEditor::buildPageKeys()
{
    for (size_t i = 0; i < pageKeys.size(); ++i)
    {
        const auto& page = corvane::parameterPages[i];
        auto& key = pageKeys[i];
        canvas.addChildComponent (key);

        if (! page.param)
            continue;

        key.setStyle (page.style);
        key.setLegends (page.upperLegend, page.lowerLegend);
        key.setSubLegend (corvane::rangeLegend (page));
        key.onClick = [this, &page] { selectPage (page.param, page.step()); };
        key.onDragSteps = [this, i] (float steps) { dragPage ((int) i, steps); };
        key.setVisible (true);
    }
}

void CorvaneReverbAudioProcessorEditor::buildKeypad()
{
    auto addDigit = [this] (int digit)
    {
        const auto c = (juce::juce_wchar) ('0' + digit);
        auto& key = digitKeys[(size_t) digit];
        key.setStyle (KeyStyle::Digit);
        key.setLegends (juce::String::charToString (c), {});
        key.onClick = [this, c] { appendEntry (c); };
        canvas.addAndMakeVisible (key);
    };

    for (const auto& row : layout::keypadDigits)
        for (auto digit : row)
            addDigit (digit);

    addDigit (0);

    pointKey.setStyle (KeyStyle::Digit);
    pointKey.setLegends (".", {});
    pointKey.onClick = [this] { appendEntry ('.'); };
    canvas.addAndMakeVisible (pointKey);

    enterKey.setStyle (KeyStyle::Enter);
    enterKey.setLegends ("ENTER", {});
    enterKey.onClick = [this] { enterPressed(); };
    canvas.addAndMakeVisible (enterKey);
}

void CorvaneReverbAudioProcessorEditor::buildToggleKeys()
{
    const std::pair<PanelKey*, const char*> toggles[] { { &vintageKey, "VINTAGE OUT" },
                                                        { &delaySyncKey, "DELAY SYNC" },
                                                        { &pingPongKey, "PING-PONG" } };

    for (auto [key, name] : toggles)
    {
        key->setStyle (KeyStyle::Function);
        key->setLegends (juce::String (name) + " - OFF", {});
        key->setClickingTogglesState (true);
        key->onStateChange = [this, key = key, name = juce::String (name)] { updateSwitchKey (*key, name); };
        canvas.addAndMakeVisible (*key);
    }

    auto& state = plugin.state;
    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using corvane::Param, corvane::paramId;
    vintageAttachment = std::make_unique<Attachment> (state, paramId (Param::vintageConv), vintageKey);
    delaySyncAttachment = std::make_unique<Attachment> (state, paramId (Param::delaySync), delaySyncKey);
    pingPongAttachment = std::make_unique<Attachment> (state, paramId (Param::pingPong), pingPongKey);
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }

void CorvaneReverbAudioProcessorEditor::resized()
{
    canvas.setTransform (juce::AffineTransform::scale (canvasScale()));
    canvas.setBounds (layout::canvas.toRect());
    layOutChildren();
}

float CorvaneReverbAudioProcessorEditor::canvasScale() const { return (float) getWidth() / (float) layout::canvas.width; }

void CorvaneReverbAudioProcessorEditor::layOutChildren()
{
    for (int i = 0; i < 4; ++i)
    {
        displays[(size_t) i].setBounds (layout::display (i).toRect());
        headroomLamps[(size_t) i].setBounds (layout::headroomLamps.cell (i).toRect());
    }

    buzzerKey.setBounds (layout::buzzerKey.toRect());
    inMeter.setBounds (layout::meters.cell (0).toRect());
    outMeter.setBounds (layout::meters.cell (1).toRect());
    presetNameField.setBounds (layout::presetNameField.toRect());
    prevKey.setBounds (layout::prevKey.toRect());
    nextKey.setBounds (layout::nextKey.toRect());
    saveKey.setBounds (layout::saveKey.toRect());
    curvesKey.setBounds (layout::toggleKeys.cell (0, 1).toRect());
    browseKey.setBounds (layout::browseKey.toRect());

    const auto filterRows = filterKeyRows();
    std::array<PanelKey*, 4> memoryColumn { &writeKey, &readKey, &upKey, &downKey };

    for (int k = 0; k < 4; ++k)
    {
        for (int section = 0; section < 4; ++section)
            (*filterRows[(size_t) section])[(size_t) k].setBounds (layout::filterKeys (section).cell (k).toRect());

        reverbKeys[(size_t) k].setBounds (layout::programKeys.cell (0, k).toRect());
        echoKeys[(size_t) k].setBounds (layout::programKeys.cell (1, k).toRect());
        memoryColumn[(size_t) k]->setBounds (layout::programKeys.cell (2, k).toRect());
    }

    for (int i = 0; i < (int) pageKeys.size(); ++i)
        pageKeys[(size_t) i].setBounds (layout::pageKeys.cell (i % layout::pageKeysPerRow, i / layout::pageKeysPerRow).toRect());

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            digitKeys[(size_t) layout::keypadDigits[row][column]].setBounds (layout::keypad.cell (column, row).toRect());

    digitKeys[0].setBounds (layout::zeroKey.toRect());
    pointKey.setBounds (layout::pointKey.toRect());
    enterKey.setBounds (layout::enterKey.toRect());
    dnaLabel.setBounds (layout::dnaLabel.toRect());
    vintageKey.setBounds (layout::toggleKeys.cell (0).toRect());
    delaySyncKey.setBounds (layout::toggleKeys.cell (1).toRect());
    pingPongKey.setBounds (layout::toggleKeys.cell (2).toRect());

    for (auto* overlay : { presetBrowser.get(), curvePanel.get() })
        if (overlay != nullptr)
            overlay->setBounds (layout::overlay.toRect());
}

//==============================================================================
void CorvaneReverbAudioProcessorEditor::timerCallback()
{
    refreshPanel();
    updateHeadroomLamps();
    followCurrentPreset();
    dnaLabel.setText ("CIRCUIT DNA " + juce::String (corvane::circuitSerial.data(), corvane::circuitSerial.size()),
                      juce::dontSendNotification);
}

void CorvaneReverbAudioProcessorEditor::togglePresetBrowser()
{
    toggleOverlay (presetBrowser, browseKey, &CorvaneReverbAudioProcessorEditor::createPresetBrowser);
}

void CorvaneReverbAudioProcessorEditor::toggleCurvePanel()
{
    toggleOverlay (curvePanel, curvesKey, &CorvaneReverbAudioProcessorEditor::createCurvePanel);
}

void CorvaneReverbAudioProcessorEditor::toggleOverlay (std::unique_ptr<juce::Component>& overlay, PanelKey& key,
                                                       std::unique_ptr<juce::Component> (CorvaneReverbAudioProcessorEditor::*create)())
{
    if (overlay != nullptr)
    {
        overlay.reset();
        key.setLit (false);
        return;
    }

    overlay = (this->*create)();
    overlay->setBounds (layout::overlay.toRect());
    canvas.addAndMakeVisible (*overlay);
    overlay->toFront (false);
    key.setLit (true);
}

std::unique_ptr<juce::Component> CorvaneReverbAudioProcessorEditor::createPresetBrowser()
{
    auto browser = std::make_unique<corvane::PresetBrowser> (plugin.presets);
    browser->onClose = [this] { closeOverlayLater (presetBrowser, &CorvaneReverbAudioProcessorEditor::togglePresetBrowser); };
    return browser;
}

std::unique_ptr<juce::Component> CorvaneReverbAudioProcessorEditor::createCurvePanel()
{
    auto panel = std::make_unique<corvane::CurvePanel> (plugin.state);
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

float CorvaneReverbAudioProcessorEditor::rawValue (corvane::Param param) const { return corvane::rawValueOf (plugin.state, param); }
