// The panel's program, filter, preset and BUZZER keys, clicked through the
// editor's window as a user clicks them.

#include "EditorTestSupport.h"
#include "PanelPrograms.h"
#include "PanelTestSupport.h"
#include "PresetTestSupport.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using corvane::Param;

using corvane_test::clickOn;

namespace
{
// HOME for the lifetime of a test, so the preset manager writes into a scratch folder.
struct ScopedHome
{
    // The old HOME is read in the initialiser list, before the body overwrites it, so the
    // destructor has the earlier value to put back.
    explicit ScopedHome (const juce::File& folder)
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }
    juce::String previous;
};

// Gives a braced list a vector type that EXPECT_EQ can compare with the recorded writes. The
// call's parentheses also keep the list's commas from splitting the macro's arguments.
std::vector<Param> idsOf (std::initializer_list<Param> ids) { return ids; }
} // namespace

TEST (PanelKeys, FilterKeysWriteTheirValuesAndLightAlone)
{
    WindowRig rig;
    // Index g picks both this key group and the row of kFilterKeyGroups, so the two must stay in
    // the same order.
    const A::KeyGroup groups[] { A::KeyGroup::lowCutKeys, A::KeyGroup::highCutKeys, A::KeyGroup::rtLowKeys, A::KeyGroup::rtHighKeys };

    for (size_t g = 0; g < 4; ++g)
    {
        const auto& group = corvane::kFilterKeyGroups[g];
        for (size_t k = 0; k < 4; ++k)
        {
            SCOPED_TRACE (std::string (corvane::idOf (group.paramId)) + " " + group.legends[k]);
            clickOn (rig.editor->key (groups[g], (int) k));
            EXPECT_FLOAT_EQ (rig.raw (group.paramId), group.values[k]);
            // After each click the whole group is checked, so a key that stays lit from the
            // previous click fails as surely as one that never lights.
            for (size_t other = 0; other < 4; ++other)
                EXPECT_EQ (rig.editor->key (groups[g], (int) other).isLit(), other == k) << other;
        }
    }
    // Four groups of four clicks give 16 writes in total, so a key that also wrote a second
    // parameter, or wrote its own twice, would show here.
    EXPECT_EQ (rig.writes().size(), 16u);
}

TEST (PanelKeys, ReverbBFromTheDefaults)
{
    WindowRig rig;
    // Selecting a page other than the opening one lets the later selectedPage check show that a
    // reverb program leaves the selection alone. Clearing the recorder afterwards keeps this click
    // out of the list of writes.
    rig.clickPage (Param::size);
    rig.recorder.events.clear();
    clickOn (rig.editor->key (A::KeyGroup::reverbKeys, (int) (1)));

    // The comparison covers order as well as content: preset and mode come first, and one missing,
    // extra or moved write fails it.
    EXPECT_EQ (rig.writes(),
               idsOf ({ Param::preset,     Param::effectMode, Param::reverbTail, Param::mix,      Param::k1,        Param::k2,
                        Param::t1,         Param::t2,         Param::lowTilt,    Param::detune,   Param::decay,     Param::predelay,
                        Param::earlyLevel, Param::subLevel,   Param::earlyDelay, Param::subDelay, Param::lowCut,    Param::highCut,
                        Param::rtLow,      Param::rtHigh,     Param::width,      Param::lfoRate,  Param::inputLink, Param::outputGain }));
    EXPECT_EQ (rig.raw (Param::preset), 1.0f);
    EXPECT_EQ (rig.raw (Param::effectMode), 0.0f);
    EXPECT_EQ (rig.raw (Param::decay), 14.0f);
    EXPECT_EQ (rig.raw (Param::highCut), 8600.0f);
    EXPECT_FLOAT_EQ (rig.raw (Param::rtHigh), 0.33f);
    // The SEC display shows seconds, not the raw parameter: decay is stored as 14 here and reads
    // 1.7.
    EXPECT_EQ (rig.displayTexts()[0], "1.7");
    EXPECT_EQ (A::selectedPage (*rig.editor), Param::size);

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (rig.editor->key (A::KeyGroup::reverbKeys, (int) k).isLit(), k == 1) << k;
        EXPECT_FALSE (rig.editor->key (A::KeyGroup::echoKeys, (int) k).isLit()) << k;
        // The program's high cut of 8600 matches none of the four high cut keys, so that group
        // goes dark, while 0.33 is the value of RT high key 1 and lights it.
        EXPECT_FALSE (rig.editor->key (A::KeyGroup::highCutKeys, (int) k).isLit()) << k;
        EXPECT_EQ (rig.editor->key (A::KeyGroup::rtHighKeys, (int) k).isLit(), k == 1) << k;
    }
    EXPECT_TRUE (rig.pageKey (Param::k1).isDimmed());
    EXPECT_TRUE (rig.pageKey (Param::k2).isDimmed());
}

TEST (PanelKeys, EchoAndDelayProgramsWriteTheModeThenTheirOwnValues)
{
    struct Case
    {
        const char* name;
        int key;
        std::vector<std::pair<Param, float>> values;
        const char* delayDisplay;
        // Pages expected to be dimmed; every other page with a parameter must not be.
        std::vector<Param> dimmed;
    };
    const Case cases[] {
        { "ECHO 2",
          1,
          { { Param::effectMode, 2 },
            { Param::mix, 30 },
            { Param::t1, 60 },
            { Param::t2, 90 },
            { Param::k1, 0.45f },
            { Param::k2, 0.3f },
            { Param::reverbTail, 0 } },
          "060",
          {} },
        { "DELAY 1",
          2,
          { { Param::effectMode, 3 }, { Param::t1, 480 }, { Param::k1, 0.4f }, { Param::highCut, 10000 }, { Param::earlyLevel, 0 } },
          "480",
          { Param::k1, Param::k2, Param::t2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WindowRig rig;
        clickOn (rig.editor->key (A::KeyGroup::echoKeys, (int) ((size_t) c.key)));

        // The mode's values first, then the key's: the host sees both writes.
        EXPECT_EQ (
            rig.writes(),
            idsOf ({ Param::effectMode, Param::reverbTail, Param::mix, Param::t1, Param::t2, Param::k1, Param::k2, Param::mix, Param::t1,
                     Param::t2, Param::k1, Param::k2, Param::lowCut, Param::highCut, Param::earlyLevel, Param::subLevel }));
        for (const auto& [id, value] : c.values)
            EXPECT_FLOAT_EQ (rig.raw (id), value) << id;
        EXPECT_EQ (A::selectedPage (*rig.editor), Param::t1);
        // An echo key selects the T1 page, so the DELAY display shows T1, padded to three digits:
        // 60 ms reads 060.
        EXPECT_EQ (rig.displayTexts()[2], c.delayDisplay);
        for (const auto& page : corvane::parameterPages)
        {
            // Pages without a parameter have no key to look up through pageKey.
            if (! page.paramId)
                continue;
            const bool dimmed = std::find (c.dimmed.begin(), c.dimmed.end(), *page.paramId) != c.dimmed.end();
            EXPECT_EQ (rig.pageKey (*page.paramId).isDimmed(), dimmed) << *page.paramId;
        }
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ (rig.editor->key (A::KeyGroup::echoKeys, (int) k).isLit(), (int) k == c.key) << k;
    }
}

TEST (PanelKeys, PresetKeysStepAndSave)
{
    corvane::test::ScratchFolder home;
    // Declared after the scratch folder and before the rig: HOME must point at the folder before
    // the processor exists, and destruction in reverse order ends the rig first, then restores
    // HOME, then drops the folder.
    const ScopedHome scopedHome (home.get());
    WindowRig rig;

    clickOn (rig.editor->key (A::KeyGroup::nextKey));
    EXPECT_EQ (A::presetNameField (*rig.editor).getText(), "Kit Room");
    EXPECT_EQ (rig.editor->getPresetStatus(), rig.processor.getPresetManager().getPresets()[0].category.toUpperCase());
    // The first NEXT on a fresh rig lands on index 0, not on the second preset.
    EXPECT_EQ (rig.processor.getPresetManager().getCurrentIndex(), 0);

    // Nothing precedes index 0, so PREV wraps round instead of staying on Kit Room.
    clickOn (rig.editor->key (A::KeyGroup::prevKey));
    EXPECT_EQ (A::presetNameField (*rig.editor).getText(), "Long Tail");

    A::presetNameField (*rig.editor).setText ("");
    clickOn (rig.editor->key (A::KeyGroup::saveKey));
    EXPECT_EQ (rig.editor->getPresetStatus(), "A PRESET NEEDS A NAME.");

    A::presetNameField (*rig.editor).setText ("My Vocal");
    clickOn (rig.editor->key (A::KeyGroup::saveKey));
    EXPECT_EQ (rig.editor->getPresetStatus(), "SAVED");
    // SAVED is just the panel's message; the file under the scratch HOME shows that the preset
    // reached the disk.
    EXPECT_TRUE (home.get().getChildFile (".config/BRENMOOR/Corvane/Presets/My Vocal.corvanepreset").existsAsFile());
}

TEST (PanelKeys, BuzzerClicksAtOnceThenRepeatsUntilSwitchedOff)
{
    WindowRig rig;
    constexpr int blockSize = 512;
    corvane::test::prepare (rig.processor, 48000.0, blockSize);
    rig.setRaw (Param::dryWet, 0.0f); // the dry path alone: the click and nothing else

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Returns the indices of the blocks whose left channel peaks above 0.5. Indices restart at 0
    // with each call, while the processor carries on from where the last call left it.
    auto clickingBlocks = [&] (int blocks)
    {
        std::vector<int> clicks;
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock works in place, so without this the previous block's output would be
            // fed back as input and a click could be counted again.
            buffer.clear();
            rig.processor.processBlock (buffer, midi);
            if (buffer.getMagnitude (0, 0, blockSize) > 0.5f)
                clicks.push_back (b);
        }
        return clicks;
    };

    // Silence before the key is pressed shows that the clicks counted below come from the buzzer.
    EXPECT_TRUE (clickingBlocks (4).empty());
    clickOn (rig.editor->key (A::KeyGroup::buzzerKey));
    EXPECT_TRUE (rig.processor.buzzerOn.load());
    EXPECT_TRUE (rig.editor->key (A::KeyGroup::buzzerKey).isLit());

    // At once, then in the first block that starts 0.75 s (36000 samples) later.
    EXPECT_EQ (clickingBlocks (150), (std::vector<int> { 0, 71, 142 }));

    clickOn (rig.editor->key (A::KeyGroup::buzzerKey));
    EXPECT_FALSE (rig.processor.buzzerOn.load());
    EXPECT_FALSE (rig.editor->key (A::KeyGroup::buzzerKey).isLit());
    // 150 blocks are 76800 samples, more than two repeat intervals, so a click still pending would
    // be heard.
    EXPECT_TRUE (clickingBlocks (150).empty());
}

// Found by trying the panel as a user: the typed entry field stayed open over
// its display while the keys went on changing other parameters, and then
// committed to the wrong one; and focus went on to the preset name field.
TEST (PanelKeys, TypedEntryClosesOnAPressElsewhereAndGivesFocusBack)
{
    WindowRig rig;
    auto& field = A::valueEntryField (*rig.editor);

    rig.editor->beginValueEntry (Param::outputGain, 0.01f);
    ASSERT_TRUE (field.isVisible());
    // Typed but not committed: the press on SIZE below must drop this 2, which is why the output
    // gain still reads its default of 1.2 afterwards.
    field.setText ("2");
    clickOn (rig.pageKey (Param::size));
    EXPECT_FALSE (field.isVisible());
    // The digit and ENTER now go to the page just selected, so SIZE becomes 1.
    clickOn (rig.editor->key (A::KeyGroup::digitKeys, (int) (1)));
    clickOn (rig.editor->key (A::KeyGroup::enterKey));
    EXPECT_EQ (rig.raw (Param::size), 1.0f);
    EXPECT_FLOAT_EQ (rig.raw (Param::outputGain), 1.2f);

    // Return commits, and focus goes back to the editor, not to the name field.
    rig.editor->beginValueEntry (Param::outputGain, 0.01f);
    field.setText ("2");
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    corvane_test::pumpMessages(); // the field hands Return on asynchronously
    EXPECT_FLOAT_EQ (rig.raw (Param::outputGain), 2.0f);
    EXPECT_FALSE (field.isVisible());
    // Passing true also counts focus held by a child component, such as an inner text editor.
    EXPECT_FALSE (A::presetNameField (*rig.editor).hasKeyboardFocus (true));

    // The name field takes focus when clicked, and gives it back on Return.
    clickOn (A::presetNameField (*rig.editor));
    EXPECT_TRUE (A::presetNameField (*rig.editor).hasKeyboardFocus (true));
    A::presetNameField (*rig.editor).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    corvane_test::pumpMessages();
    EXPECT_FALSE (A::presetNameField (*rig.editor).hasKeyboardFocus (true));
}
