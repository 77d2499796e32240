// The panel's live views: the IN/OUT meters and headroom lamps, the curve
// panel and the preset browser.

#include "DecayBands.h"
#include "EditorTestSupport.h"
#include "PanelPalette.h"
#include "PanelTestSupport.h"
#include "PresetTestSupport.h"
#include "ProcessorTestSupport.h"
#include "views/CurveViews.h"
#include "views/PanelDialog.h"
#include "views/PeakMeter.h"
#include "views/PresetBrowser.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::meterScale::updateHeadroomHold;
using corvane_panel::palette::signalAmber;
using corvane_panel::palette::signalGreen;
using corvane_panel::palette::signalRed;

namespace
{
// The picture of a component as it would appear on screen.
juce::Image snapshotOf (juce::Component& component) { return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f); }
} // namespace

//==============================================================================
TEST (PeakMeter, BarWidthAndColourFollowTheLevel)
{
    // A 110 x 16 meter: the track is 86 wide after the caption, so the bar's usable width is 83.
    const juce::Rectangle<int> bounds (0, 0, 110, 16);
    struct Case
    {
        float levelDb, width;
        juce::Colour colour;
    };
    const Case cases[] {
        { -100.0f, 0.0f, signalGreen }, // below the span: empty
        { -6.5f, 47.5f / 60.0f * 83.0f, signalGreen },
        { -3.0f, 51.0f / 60.0f * 83.0f, signalAmber },
        { 0.0f, 54.0f / 60.0f * 83.0f, signalRed }, // full scale ends at 0.9 of the track
        { 20.0f, 83.0f, signalRed },
    };
    for (const auto& c : cases)
    {
        const auto bar = PeakMeter::barFor (c.levelDb, bounds);
        EXPECT_NEAR (bar.area.getWidth(), c.width, 1.0e-4f) << c.levelDb;
        EXPECT_EQ (bar.colour, c.colour) << c.levelDb;
        EXPECT_FLOAT_EQ (bar.area.getX(), 24.0f + 1.5f);
        EXPECT_FLOAT_EQ (bar.area.getHeight(), 11.0f);
    }

    // Drawn: the middle of an amber bar at -3 dB.
    std::atomic<float> level { -3.0f };
    PeakMeter meter (level, "OUT");
    meter.setBounds (bounds);
    const auto picture = snapshotOf (meter);
    EXPECT_EQ (corvane_test::pixel (picture, 24 + 30, 8).getARGB(), signalAmber.getARGB());
    EXPECT_NE (corvane_test::pixel (picture, 24 + 80, 8).getARGB(), signalAmber.getARGB()); // beyond the bar
}

TEST (HeadroomLamps, LightInStepsAndFallOverEightTicks)
{
    struct Case
    {
        float peak;
        std::array<bool, 4> lit;
    };
    const Case cases[] {
        { 0.0f, { false, false, false, false } }, { 0.1f, { true, false, false, false } }, // -20 dB
        { 0.11f, { true, true, false, false } }, // -19.2 dB
        { 0.5f, { true, true, true, false } },    { 1.0f, { true, true, true, true } },
    };
    for (const auto& c : cases)
    {
        float hold = 0.0f;
        EXPECT_EQ (updateHeadroomHold (hold, c.peak), c.lit) << c.peak;
    }

    // One loud peak, then silence: the held value falls by 0.45 a tick and the lamps go out one by one.
    float hold = 0.0f;
    updateHeadroomHold (hold, 1.0f);
    std::vector<int> litPerTick;
    for (int tick = 0; tick < 9; ++tick)
    {
        const auto lit = updateHeadroomHold (hold, 0.0f);
        litPerTick.push_back ((int) std::count (lit.begin(), lit.end(), true));
    }
    EXPECT_EQ (litPerTick, (std::vector<int> { 3, 2, 1, 1, 0, 0, 0, 0, 0 }));

    // The held value reaches 0 after 8 ticks: 0.45 to the eighth is below 0.002.
    hold = 0.0f;
    updateHeadroomHold (hold, 1.0f);
    for (int tick = 1; tick <= 8; ++tick)
    {
        updateHeadroomHold (hold, 0.0f);
        EXPECT_EQ (hold == 0.0f, tick == 8) << tick;
    }
}

TEST (HeadroomLamps, TheEditorTickLightsThemFromTheInputPeak)
{
    EditorRig rig;
    corvane::test::prepare (rig.processor, 48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 10, 1.0f);
    juce::MidiBuffer midi;
    rig.processor.processBlock (buffer, midi);
    rig.editor->pollPlugin();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (A::headroomLamp (*rig.editor, i).isOn());

    // Lit, the red lamp shows its colour in the panel's picture.
    const auto picture = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f);
    const float scale = (float) rig.editor->getWidth() / 1344.0f;
    EXPECT_GT (corvane_test::pixel (picture, juce::roundToInt ((600 + 8) * scale), juce::roundToInt ((32 + 8) * scale)).getRed(), 200);
}

//==============================================================================
TEST (CurveViews, DecayTimesAreTheEnginesDeliveredDecay)
{
    const auto defaults = curves::decayTimes (58.0f, 1.0f, 1.0f);
    EXPECT_NEAR (defaults.mid, 5.91f, 0.005f);
    EXPECT_NEAR (defaults.low, 5.97f, 0.005f);
    EXPECT_NEAR (defaults.high, 5.31f, 0.005f);
    EXPECT_NEAR (defaults.scale, 6.86f, 0.005f);
    EXPECT_EQ (curves::decayTimes (0.0f, 1.0f, 1.0f).scale, 1.0f); // never below one second

    // The curve is the engine's delivered decay, scaled to the plot.
    const auto shaped = curves::decayTimes (30.0f, 2.0f, 0.25f);
    const auto engine = corvane::deliveredDecay (30.0f, 2.0f, 0.25f);
    EXPECT_EQ (shaped.low, engine.low);
    EXPECT_EQ (shaped.mid, engine.mid);
    EXPECT_EQ (shaped.high, engine.high);
}

TEST (CurveViews, SendResponseAndTheCharactersOwnHighCut)
{
    struct Case
    {
        float hz, lowCut, corner, tilt, db;
    };
    const Case cases[] {
        { 100.0f, 100.0f, 13000.0f, 0.0f, -3.0103f }, // at the low cut corner
        { 13000.0f, 30.0f, 13000.0f, 0.0f, -3.0103f }, // at the high cut corner
        { 1000.0f, 30.0f, 20000.0f, 0.0f, -0.0159f },
        { 20.0f, 30.0f, 20000.0f, 2.2f, -5.1188f + 2.2f * (1.0f / (0.0064f + 1.0f)) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (curves::sendLevelDb (c.hz, c.lowCut, c.corner, c.tilt), c.db, 2.0e-3f) << c.hz;

    // -1 stands for the character voicing's own high cut: Luxe 13000, Chamber 7600.
    EXPECT_EQ (curves::effectiveHighCut (-1.0f, 3.0f), 13000.0f);
    EXPECT_EQ (curves::effectiveHighCut (-1.0f, 0.0f), 7600.0f);
    EXPECT_EQ (curves::effectiveHighCut (5000.0f, 0.0f), 5000.0f);
    EXPECT_FLOAT_EQ (curves::axisFraction (20.0f), 0.0f);
    EXPECT_FLOAT_EQ (curves::axisFraction (2000.0f), 2.0f / 3.0f);
}

TEST (CurveViews, PanelLayoutAndCloseButton)
{
    CorvaneReverbAudioProcessor processor;
    CurvePanel panel (processor.getValueTreeState());
    panel.setBounds (0, 0, 680, 440);
    EXPECT_EQ (panel.decayView.getBounds(), juce::Rectangle<int> (16, 16, 648, 186));
    EXPECT_EQ (panel.toneView.getBounds(), juce::Rectangle<int> (16, 210, 648, 186));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (576, 396, 88, 28));
    int closes = 0;
    panel.onClose = [&] { ++closes; };
    panel.closeButton.triggerClick();
    corvane_test::pumpMessages();
    EXPECT_EQ (closes, 1);
}

// At rest the meters and curves do not repaint; a moved level or parameter repaints them.
TEST (LiveViews, MetersAndCurvesRepaintOnlyWhenWhatTheyShowMoves)
{
    std::atomic<float> level { -100.0f };
    PeakMeter meter (level, "IN");
    meter.setBounds (0, 0, 110, 16);
    CorvaneReverbAudioProcessor processor;
    DecayCurveView curve (processor.getValueTreeState());
    curve.setBounds (0, 0, 648, 186);

    juce::Component* views[] { &meter, &curve };
    corvane_test::RepaintCounter* counters[2]; // owned by the views
    for (size_t i = 0; i < 2; ++i)
    {
        views[i]->setVisible (true);
        counters[i] = new corvane_test::RepaintCounter();
        views[i]->setCachedComponentImage (counters[i]);
    }

    curve.refresh(); // the first look, as the editor's tick does
    corvane_test::pumpMessages (200);
    const int meterBefore = counters[0]->count, curveBefore = counters[1]->count;
    for (int tick = 0; tick < 4; ++tick)
    {
        curve.refresh();
        corvane_test::pumpMessages (100);
    }
    EXPECT_EQ (counters[0]->count, meterBefore);
    EXPECT_EQ (counters[1]->count, curveBefore);

    level.store (-12.0f);
    meter.wake(); // as the editor's tick does
    corvane::setInGesture (processor.getValueTreeState(), corvane::Param::rtLow, 2.0f);
    curve.refresh();
    corvane_test::pumpMessages (300);
    EXPECT_EQ (counters[0]->count, meterBefore + 1);
    EXPECT_EQ (counters[1]->count, curveBefore + 1);

    for (auto* view : views)
        view->setCachedComponentImage (nullptr);
}

//==============================================================================
class PresetBrowserTest : public ::testing::Test
{
protected:
    CorvaneReverbAudioProcessor processor;
    corvane::test::ScratchFolder scratch;
    const juce::File userFolder = scratch.get().getChildFile ("Presets");
    PresetManager manager { processor.getValueTreeState(), userFolder };
    PresetBrowser browser { manager };

    void SetUp() override { browser.setBounds (0, 0, 680, 440); }

    void selectCategory (const juce::String& category) { browser.categoryList.selectRow (browser.getCategories().indexOf (category)); }

    // Typing into the search box; the box reports the change asynchronously.
    void search (const juce::String& text)
    {
        browser.searchBox.setText (text);
        corvane_test::pumpMessages (20);
    }

    juce::StringArray rowNames()
    {
        juce::StringArray names;
        for (const int index : browser.getVisibleIndices())
            names.add (manager.getPresets()[index].name);
        return names;
    }
};

TEST_F (PresetBrowserTest, CategoriesSearchAndCounter)
{
    EXPECT_EQ (browser.getCategories().size(), 10);
    EXPECT_EQ (browser.getCategories()[0], "All");
    EXPECT_EQ (browser.counterText(), "46 OF 46 SHOWN");

    struct Case
    {
        const char* category;
        const char* search;
        int rows;
    };
    const Case cases[] {
        { "Bass", "", 3 }, { "All", "kit", 3 }, { "All", "KiT", 3 }, { "All", "drum", 11 }, { "All", "   ", 46 },
    };
    for (const auto& c : cases)
    {
        selectCategory (c.category);
        search (c.search);
        EXPECT_EQ (browser.getVisibleIndices().size(), c.rows) << c.category << " / " << c.search;
        EXPECT_EQ (browser.counterText(), juce::String (c.rows) + " OF 46 SHOWN");
    }
    selectCategory ("All");
    search ("kit");
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Kit Room", "Kit Big Room", "Kit Tight" }));
}

TEST_F (PresetBrowserTest, AClickAppliesADoubleClickAppliesAndCloses)
{
    int closes = 0;
    browser.onClose = [&] { ++closes; };
    search ("kit");
    browser.applyRow (1);
    EXPECT_EQ (manager.getCurrentPresetName(), "Kit Big Room");
    EXPECT_EQ (closes, 0);

    // Through the list's model, as the list passes on a double click.
    const auto event = corvane_test::mouseAt (browser.presetList, { 20, 58 }, { 20, 58 });
    browser.presetList.getModel()->listBoxItemDoubleClicked (2, event);
    EXPECT_EQ (manager.getCurrentPresetName(), "Kit Tight");
    EXPECT_EQ (closes, 1);

    // The current preset's row carries the green marker.
    manager.dispatchPendingMessages();
    browser.presetList.selectRow (-1);
    const auto picture = snapshotOf (browser);
    const auto rowTop = browser.presetList.getY() + 2 * browser.presetList.getRowHeight();
    EXPECT_EQ (corvane_test::pixel (picture, browser.presetList.getX() + 3, rowTop + 12).getARGB(), signalGreen.getARGB());
    EXPECT_NE (corvane_test::pixel (picture, browser.presetList.getX() + 3, rowTop - 12).getARGB(), signalGreen.getARGB());
}

TEST_F (PresetBrowserTest, SaveAndDeleteGoThroughTheManagerAndFollowIt)
{
    ASSERT_TRUE (manager.savePreset ("Mine", "All").wasOk()); // a user category named "All"
    manager.dispatchPendingMessages();
    EXPECT_EQ (browser.counterText(), "47 OF 47 SHOWN");
    EXPECT_EQ (browser.getCategories().size(), 10); // "All" stays one entry

    // The save dialog never offers "All".
    browser.openSaveDialog();
    corvane_test::pumpMessages (20);
    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (dialog, nullptr);
    // In the panel's type and colours, its look its own.
    EXPECT_NE (dynamic_cast<corvane::PanelDialog*> (dialog), nullptr);
    EXPECT_NE (dynamic_cast<corvane::CorvaneLookAndFeel*> (&dialog->getLookAndFeel()), nullptr);
    EXPECT_EQ (dialog->findColour (juce::AlertWindow::backgroundColourId), corvane_panel::palette::plateFill);
    auto* categories = dialog->getComboBoxComponent ("cat");
    ASSERT_NE (categories, nullptr);
    for (int i = 0; i < categories->getNumItems(); ++i)
        EXPECT_NE (categories->getItemText (i), "All");
    dialog->getTextEditor ("name")->setText ("Snare Verb");
    corvane_test::clickOn (*corvane_test::findButton (*dialog, "Save"));
    corvane_test::pumpMessages (50);
    manager.dispatchPendingMessages();
    EXPECT_TRUE (userFolder.getChildFile ("Snare Verb.corvanepreset").existsAsFile());
    EXPECT_EQ (manager.getCurrentPresetName(), "Snare Verb");
    EXPECT_EQ (browser.counterText(), "48 OF 48 SHOWN");

    // DELETE on a factory row does nothing; on a user row it asks first.
    browser.presetList.selectRow (0);
    browser.confirmDeleteSelected();
    corvane_test::pumpMessages (20);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    search ("snare verb");
    browser.presetList.selectRow (0);
    browser.confirmDeleteSelected();
    corvane_test::pumpMessages (20);
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (question, nullptr);
    EXPECT_NE (dynamic_cast<corvane::PanelDialog*> (question), nullptr);
    corvane_test::clickOn (*corvane_test::findButton (*question, "OK"));
    corvane_test::pumpMessages (50);
    manager.dispatchPendingMessages();
    EXPECT_FALSE (userFolder.getChildFile ("Snare Verb.corvanepreset").exists());
    EXPECT_EQ (browser.getVisibleIndices().size(), 0);
}

//==============================================================================
TEST (Overlays, KeysOpenAndCloseThemAndTheirOwnCloseDeletesThemAfterwards)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    editor.togglePresetBrowser();
    editor.toggleCurvePanel();
    ASSERT_NE (A::presetBrowser (editor), nullptr);
    ASSERT_NE (A::curvePanel (editor), nullptr);
    EXPECT_EQ (A::presetBrowser (editor)->getBounds(), juce::Rectangle<int> (332, 116, 680, 440));

    // The curve panel's CLOSE: hidden at once, deleted once its handler has returned.
    auto* panel = dynamic_cast<CurvePanel*> (A::curvePanel (editor));
    ASSERT_NE (panel, nullptr);
    panel->closeButton.triggerClick();
    corvane_test::pumpMessages();
    EXPECT_EQ (A::curvePanel (editor), nullptr);
    EXPECT_NE (A::presetBrowser (editor), nullptr);

    // BROWSE again closes the browser.
    editor.togglePresetBrowser();
    EXPECT_EQ (A::presetBrowser (editor), nullptr);

    // Closing the editor with both open deletes both.
    editor.togglePresetBrowser();
    editor.toggleCurvePanel();
    rig.editor.reset();
}

// A preset applied in the browser shows in the panel's name field and status,
// as PREV and NEXT show theirs.
TEST (Overlays, APresetAppliedInTheBrowserShowsOnThePanel)
{
    EditorRig rig;
    rig.editor->togglePresetBrowser();
    auto* browser = dynamic_cast<PresetBrowser*> (A::presetBrowser (*rig.editor));
    ASSERT_NE (browser, nullptr);
    browser->applyRow (2);
    rig.editor->pollPlugin();
    const auto& entry = rig.processor.getPresetManager().getPresets()[2];
    EXPECT_EQ (A::presetNameField (*rig.editor).getText(), entry.name);
    EXPECT_EQ (rig.editor->getPresetStatus(), entry.category.toUpperCase());
}
