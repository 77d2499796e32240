// What the panel tells and takes beyond its keys' clicks: tooltips, the mouse
// wheel, Ctrl-click to default, the computer keyboard and what screen readers
// hear, each through the editor's window as a user meets them.

#include "EditorTestSupport.h"
#include "PanelGeometry.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using corvane::Param;
using corvane_test::clickOn;
using Kind = corvane::test::HostEventRecorder::Kind;

namespace
{
// A point of the canvas in the editor's own pixels.
juce::Point<int> onEditor (Editor& editor, juce::Point<int> canvasPoint)
{
    const float scale = (float) editor.getWidth() / (float) corvane_panel::layout::canvas.width;
    return { juce::roundToInt ((float) canvasPoint.x * scale), juce::roundToInt ((float) canvasPoint.y * scale) };
}

juce::Point<int> displayCentre (Editor& editor, int slot)
{
    return onEditor (editor, toRect (corvane_panel::layout::display (slot)).getCentre());
}

// Begin, change and end counts the host saw for one parameter.
std::array<int, 3> gestureCounts (const corvane::test::HostEventRecorder& host, Param param)
{
    std::array<int, 3> counts {};
    for (const auto& event : host.events)
        if (event.parameterIndex == (int) param)
            ++counts[(size_t) event.kind];
    return counts;
}
} // namespace

TEST (PanelHelp, TooltipsSayWhatAPartIsAndHoldsNow)
{
    WindowRig rig;
    auto& editor = *rig.editor;

    struct Case
    {
        A::KeyGroup group;
        int index;
        const char* tip;
    };
    const Case keys[] {
        { A::KeyGroup::pageKeys, 0, "Reverb Time: 5.9 s (0.4 to 9.9 s)" },
        { A::KeyGroup::pageKeys, 1, "Pre Delay: 18 ms (0 to 255 ms)" },
        { A::KeyGroup::pageKeys, 11, "Width: 42 (stored with presets; does not change the sound)" },
        { A::KeyGroup::pageKeys, 10, "Output Level: x1.20 (x0.50 to x3.00)" },
        { A::KeyGroup::lowCutKeys, 0, "Low Cut Freq: 100 Hz (30 to 200 Hz); this key sets 30 Hz" },
        { A::KeyGroup::highCutKeys, 1,
          "High Cut: the character's own (stored with presets; does not change the sound); this key sets 5000 Hz" },
        { A::KeyGroup::reverbKeys, 1,
          "REVERB B: Broadcast voicing, 1.7 s, level 1.25, pre-delay 10 ms, low cut 50 Hz, RT low x1.50, RT high "
          "x0.33; the reverb alone" },
        { A::KeyGroup::echoKeys, 1, "ECHO 2: Echo-2 mode, T1 60 ms, T2 90 ms, K1 0.45, K2 0.30" },
        { A::KeyGroup::vintageKey, 0, "Vintage Converter: Off (On or Off)" },
        { A::KeyGroup::readKey, 0, "READ, a digit and ENTER bring that memory back. All ten memories are empty." },
    };
    for (const auto& c : keys)
        EXPECT_EQ (editor.key (c.group, c.index).getTooltip(), c.tip);

    // A memory in use is named on both memory keys.
    editor.writeMemory (4, "Echo Take");
    EXPECT_TRUE (editor.key (A::KeyGroup::writeKey).getTooltip().endsWith ("In use: 4 \"Echo Take\"."));

    // The displays and meters take no clicks; the editor tells what is under the pointer.
    corvane_test::hoverOver (editor, displayCentre (editor, 0));
    EXPECT_EQ (editor.getTooltip(), "SEC shows Reverb Time: 5.9 s (0.4 to 9.9 s)");
    rig.clickPage (Param::subLevel);
    corvane_test::hoverOver (editor, displayCentre (editor, 1));
    EXPECT_EQ (editor.getTooltip(), "LEVEL shows Sub Rev Level: 0.00 (0.00 to 0.90)");
    corvane_test::hoverOver (editor, onEditor (editor, toRect (corvane_panel::layout::meters.cell (0)).getCentre()));
    EXPECT_TRUE (editor.getTooltip().startsWith ("IN level: below -54 dB"));
    EXPECT_TRUE (A::headroomLamp (editor, 3).getTooltip().contains ("-2 dB of full scale"));

    // The tooltip window sits inside the scaled canvas and draws with the panel's look.
    juce::TooltipWindow* window = nullptr;
    for (auto* child : A::canvas (editor).getChildren())
        if (auto* found = dynamic_cast<juce::TooltipWindow*> (child))
            window = found;
    ASSERT_NE (window, nullptr);
    EXPECT_NE (dynamic_cast<corvane::CorvaneLookAndFeel*> (&window->getLookAndFeel()), nullptr);
}

TEST (PanelHelp, TheWheelStepsAPageAsUpAndDownDoInOneGesturePerTurn)
{
    WindowRig rig;
    auto& editor = *rig.editor;
    auto& sizeKey = rig.pageKey (Param::size);

    corvane_test::wheelOver (sizeKey, sizeKey.getLocalBounds().getCentre(), 3);
    EXPECT_FLOAT_EQ (rig.raw (Param::size), 71.0f);
    EXPECT_EQ (A::selectedPage (editor), Param::size);
    corvane_test::wheelOver (sizeKey, sizeKey.getLocalBounds().getCentre(), -1);
    EXPECT_FLOAT_EQ (rig.raw (Param::size), 70.0f);
    corvane_test::pumpMessages (corvane_panel::WheelGesture::kPauseMs + 200);
    EXPECT_EQ (gestureCounts (rig.recorder, Param::size), (std::array<int, 3> { 1, 4, 1 }));

    // Shift takes a tenth of the step, where the parameter's own step allows it.
    auto& tailKey = rig.pageKey (Param::reverbTail);
    corvane_test::wheelOver (tailKey, tailKey.getLocalBounds().getCentre(), -2, true);
    EXPECT_NEAR (rig.raw (Param::reverbTail), 0.8f, 1e-6f);

    // Over a display: the parameter it shows (DELAY: the pre-delay).
    corvane_test::wheelOver (editor, displayCentre (editor, 2), 2);
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 20.0f);

    // Over a filter group: the lit key moves along.
    auto& lowCut100 = editor.key (A::KeyGroup::lowCutKeys, 2);
    corvane_test::wheelOver (lowCut100, lowCut100.getLocalBounds().getCentre(), 1);
    EXPECT_FLOAT_EQ (rig.raw (Param::lowCut), 200.0f);
    corvane_test::wheelOver (lowCut100, lowCut100.getLocalBounds().getCentre(), -2);
    EXPECT_FLOAT_EQ (rig.raw (Param::lowCut), 50.0f);
    EXPECT_TRUE (editor.key (A::KeyGroup::lowCutKeys, 1).isLit());
}

TEST (PanelHelp, ADragOnAPageKeyIsOneGestureFromPressToRelease)
{
    WindowRig rig;
    auto& sizeKey = rig.pageKey (Param::size);
    rig.recorder.events.clear();

    // Several steps up in one drag.
    corvane_test::dragUp (sizeKey, 40, 8);
    const auto afterFirst = rig.raw (Param::size);
    EXPECT_GE (afterFirst, 72.0f);
    const auto counts = gestureCounts (rig.recorder, Param::size);
    EXPECT_EQ (counts[0], 1);
    EXPECT_GE (counts[1], 2);
    EXPECT_EQ (counts[2], 1);

    // The next drag, down, is a gesture of its own.
    corvane_test::dragUp (sizeKey, -24, 4);
    EXPECT_LT (rig.raw (Param::size), afterFirst);
    EXPECT_EQ (gestureCounts (rig.recorder, Param::size)[0], 2);
    EXPECT_EQ (gestureCounts (rig.recorder, Param::size)[2], 2);
}

TEST (PanelHelp, CommandClickPutsAPageOrADisplayBackToItsDefault)
{
    WindowRig rig;
    auto& editor = *rig.editor;
    rig.setRaw (Param::size, 90.0f);
    rig.setRaw (Param::predelay, 100.0f);
    rig.recorder.events.clear();

    corvane_test::commandClickOn (rig.pageKey (Param::size));
    EXPECT_FLOAT_EQ (rig.raw (Param::size), 68.0f);
    EXPECT_EQ (gestureCounts (rig.recorder, Param::size), (std::array<int, 3> { 1, 1, 1 }));
    EXPECT_NE (A::selectedPage (editor), Param::size); // not a click

    // The DELAY display shows the pre-delay while REVERB TIME is selected.
    corvane_test::commandClickOn (editor, displayCentre (editor, 2));
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 18.0f);
}

TEST (PanelHelp, TheComputerKeyboardDrivesDataEntryAndPassesOtherKeysOn)
{
    WindowRig rig;
    auto& editor = *rig.editor;
    // The panel takes the keyboard when clicked, not before.
    EXPECT_FALSE (editor.hasKeyboardFocus (true));
    clickOn (rig.pageKey (Param::predelay));
    ASSERT_TRUE (editor.hasKeyboardFocus (false));

    using KP = juce::KeyPress;
    for (const auto c : juce::String ("47"))
        EXPECT_TRUE (corvane_test::typeKey (editor, KP ((int) c, {}, c)));
    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::backspaceKey)));
    EXPECT_EQ (A::entryText (editor), "4");
    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::returnKey)));
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 4.0f);

    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::upKey)));
    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::rightKey)));
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 6.0f);
    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::downKey)));
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 5.0f);

    // Escape drops what was keyed and an armed WRITE.
    clickOn (editor.key (A::KeyGroup::writeKey));
    corvane_test::typeKey (editor, KP ('3', {}, '3'));
    EXPECT_TRUE (corvane_test::typeKey (editor, KP (KP::escapeKey)));
    EXPECT_EQ (editor.getDataEntry().memoryAction(), corvane::DataEntry::MemoryAction::none);
    EXPECT_TRUE (A::entryText (editor).isEmpty());

    // Space and letters are the host's.
    EXPECT_FALSE (editor.keyPressed (KP (KP::spaceKey)));
    EXPECT_FALSE (editor.keyPressed (KP ('s', juce::ModifierKeys::commandModifier, 's')));
}

TEST (PanelHelp, ScreenReadersHearTitleRoleAndValue)
{
    WindowRig rig;
    auto& editor = *rig.editor;

    auto* decay = rig.pageKey (Param::decay).getAccessibilityHandler();
    ASSERT_NE (decay, nullptr);
    EXPECT_EQ (decay->getTitle(), "Reverb Time");
    EXPECT_EQ (decay->getRole(), juce::AccessibilityRole::button);
    ASSERT_NE (decay->getValueInterface(), nullptr);
    EXPECT_EQ (decay->getValueInterface()->getCurrentValueAsString(), "5.9 s");
    EXPECT_EQ (decay->getHelp(), "Reverb Time: 5.9 s (0.4 to 9.9 s)");

    auto* vintage = editor.key (A::KeyGroup::vintageKey).getAccessibilityHandler();
    ASSERT_NE (vintage, nullptr);
    EXPECT_EQ (vintage->getTitle(), "Vintage Converter");
    EXPECT_TRUE (vintage->getCurrentState().isCheckable());
    EXPECT_EQ (vintage->getValueInterface()->getCurrentValueAsString(), "Off");

    // A press through the handler is a click.
    ASSERT_TRUE (
        editor.key (A::KeyGroup::reverbKeys, 1).getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    corvane_test::pumpMessages (50);
    EXPECT_FLOAT_EQ (rig.raw (Param::preset), 1.0f);

    auto* sec = A::display (editor, 0).getAccessibilityHandler();
    ASSERT_NE (sec, nullptr);
    EXPECT_EQ (sec->getTitle(), "SEC display");
    EXPECT_EQ (sec->getValueInterface()->getCurrentValueAsString(), A::display (editor, 0).getText());

    int meters = 0;
    for (auto* child : A::canvas (editor).getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::progressBar)
        {
            ++meters;
            EXPECT_TRUE (handler->getTitle().endsWith ("level"));
            EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "below -54 dB");
        }
    EXPECT_EQ (meters, 2);

    // Every shown key has a title.
    for (const auto& row : corvane_panel::kKeys)
    {
        if (corvane_panel::isShown (row))
        {
            EXPECT_TRUE (editor.key (row.group, row.index).getTitle().isNotEmpty()) << corvane_panel::keyName (row);
        }
    }
}

TEST (PanelHelp, FocusReturnsToThePanelAndEscapePutsBackThePresetName)
{
    WindowRig rig;
    auto& editor = *rig.editor;
    auto& nameField = A::presetNameField (editor);

    // Typing into the name field, then Escape: the preset's own name is back and the panel has the keys.
    clickOn (nameField);
    ASSERT_TRUE (nameField.hasKeyboardFocus (true));
    nameField.insertTextAtCaret ("xy");
    corvane_test::typeKey (editor, juce::KeyPress (juce::KeyPress::escapeKey));
    corvane_test::pumpMessages (50); // the field reports Escape by message
    EXPECT_EQ (nameField.getText(), rig.processor.getPresetManager().getCurrentPresetName());
    EXPECT_TRUE (editor.hasKeyboardFocus (false));

    // Closing the browser while its search field has the keyboard gives it back to
    // the panel, not to the next field, the preset name.
    editor.togglePresetBrowser();
    juce::TextEditor* search = nullptr;
    for (auto* child : A::presetBrowser (editor)->getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            search = field;
    ASSERT_NE (search, nullptr);
    clickOn (*search);
    ASSERT_TRUE (search->hasKeyboardFocus (false));
    editor.togglePresetBrowser();
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    corvane_test::typeKey (editor, juce::KeyPress ('7', {}, '7'));
    EXPECT_EQ (A::entryText (editor), "7");
    EXPECT_EQ (nameField.getText(), rig.processor.getPresetManager().getCurrentPresetName());
}

TEST (PanelHelp, TheEditorReopensAtTheSizeTheUserLastGaveIt)
{
    CorvaneReverbAudioProcessor processor;
    {
        std::unique_ptr<juce::AudioProcessorEditor> fresh (processor.createEditor());
        EXPECT_EQ (fresh->getBounds(), juce::Rectangle<int> (0, 0, 960, 480));
        fresh->setSize (1344, 672);
    }
    std::unique_ptr<juce::AudioProcessorEditor> reopened (processor.createEditor());
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (0, 0, 1344, 672));

    // Kept with the state, as the Standalone and a host project keep it; a width the editor cannot take is passed over.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    CorvaneReverbAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> again (restored.createEditor());
    EXPECT_EQ (again->getWidth(), 1344);

    const auto text = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (text, nullptr);
    for (const int width : { 100, 100000, -5 })
    {
        text->setAttribute ("editorWidth", width);
        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*text, damaged);
        CorvaneReverbAudioProcessor other;
        other.setStateInformation (damaged.getData(), (int) damaged.getSize());
        std::unique_ptr<juce::AudioProcessorEditor> editor (other.createEditor());
        EXPECT_EQ (editor->getWidth(), 960) << width;
    }
}
