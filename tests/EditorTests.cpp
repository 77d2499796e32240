// The front panel editor: size, layout, data entry, refresh and rendered pixels.

#include "EditorTestSupport.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using corvane::Param;

namespace
{
// The picture as it comes back from a PNG file.
juce::Image asPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    // The stream reads straight from the memory of out, since the last argument asks for no copy.
    // So out must stay alive and unchanged until decodeImage has returned.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    return png.decodeImage (in);
}
} // namespace

TEST (Editor, SizeLimitsAndAspect)
{
    EditorRig rig;
    auto& editor = *rig.editor;
    EXPECT_EQ (editor.getWidth(), 960);
    EXPECT_EQ (editor.getHeight(), 480);
    EXPECT_TRUE (editor.isResizable());

    struct Case
    {
        juce::Rectangle<int> asked;
        int width, height;
    };

    // The first two requests break both the limits and the 2:1 shape: 3000 wide is cut to 2016,
    // and the height becomes 1008 although 1000 was asked; 100 by 100 grows to 672 by 336. The
    // last two are already 2:1 and within the limits, so they must come through unchanged.
    const Case cases[] { { { 0, 0, 3000, 1000 }, 2016, 1008 },
                         { { 0, 0, 100, 100 }, 672, 336 },
                         { { 0, 0, 1344, 672 }, 1344, 672 },
                         { { 0, 0, 1200, 600 }, 1200, 600 } };

    for (const auto& c : cases)
    {
        // This call goes through the editor's constrainer. A plain setSize would set the size
        // directly and leave the limits untested.
        editor.setBoundsConstrained (c.asked);
        EXPECT_EQ (editor.getWidth(), c.width) << c.asked.toString();
        EXPECT_EQ (editor.getHeight(), c.height) << c.asked.toString();
        EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 2.0, 0.01);
    }

    auto* constrainer = editor.getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 672);
    EXPECT_EQ (constrainer->getMinimumHeight(), 336);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2016);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1008);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 2.0);
}

TEST (Editor, ChildBoundsInCanvasUnitsScaleWithTheEditor)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    // At 1344 one canvas unit is one editor pixel; the other two widths shrink and enlarge the
    // panel. All three run on the same editor, so the layout must also survive repeated resizing
    // in both directions.
    for (int width : { 1344, 960, 2016 })
    {
        editor.setSize (width, width / 2);
        const float scale = (float) width / 1344.0f;

        for (auto [id, bounds] : A::layout())
        {
            auto* child = A::findChild (editor, id);
            ASSERT_NE (child, nullptr) << id;
            ASSERT_EQ (child->getParentComponent(), &A::canvas (editor));
            // A child keeps its canvas bounds at every editor size, so the scaling must happen
            // above it, between canvas and editor.
            EXPECT_EQ (child->getBounds(), bounds);
            // Mapping the child's own rectangle into the editor applies that scaling. A child at
            // canvas x 504 shows at 360 when the editor is 960 wide and at 756 when it is 2016
            // wide.
            const auto shown = editor.getLocalArea (child, child->getLocalBounds().toFloat());
            EXPECT_NEAR (shown.getX(), (float) bounds.getX() * scale, 0.01f) << width;
            EXPECT_NEAR (shown.getBottom(), (float) bounds.getBottom() * scale, 0.01f) << width;
        }
    }

    // The blank page position is hidden; every other page key shows.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (editor.key (A::KeyGroup::pageKeys, (int) ((size_t) i)).isVisible(), i != 22) << i;
}

TEST (Editor, KeypadStateMachine)
{
    using Action = corvane::DataEntry::MemoryAction;

    struct Case
    {
        const char* name;
        Action memory; // armed action before the keys
        const char* keys;
        const char* entry;
    };

    // Without a memory action the entry takes six characters of a plain number and a single point,
    // so the 7 and the second point are dropped. With an action armed it holds one digit: "12"
    // leaves "1", and ".3" leaves "3" because the point is skipped rather than counted.
    const Case cases[] {
        { "six digits", Action::none, "1234567", "123456" }, { "one point", Action::none, "1.5.", "1.5" },
        { "point first", Action::none, ".5", ".5" },         { "memory one digit", Action::write, "12", "1" },
        { "memory ignores point", Action::read, ".3", "3" },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        // Arming has to come before the keys, because the armed action decides what the entry
        // accepts.
        rig.editor->armMemoryAction (c.memory);
        rig.keys (c.keys);
        EXPECT_EQ (A::entryText (*rig.editor), c.entry) << c.name;
    }
}

// Each case selects a page, keys in a number and presses ENTER, then reads the raw parameter. The
// rest of the test runs on one rig in sequence, so its later checks depend on the decay of 33
// committed first.
TEST (Editor, EnterCommitsKeyedValues)
{
    struct Case
    {
        Param page;
        const char* keys;
        Param parameter;
        float expected;
    };

    // Decay is keyed as the time on the display and stored on another scale: 3.5 becomes 33, while
    // 0.1 and 99 lie outside 0.4 to 9.9 and land on the ends, 0 and 100. The other parameters
    // store the keyed number itself, limited to their range, so 9 for the low tilt becomes 2.2.
    const Case cases[] {
        { Param::decay, "3.5", Param::decay, 33.0f },
        { Param::decay, "0.1", Param::decay, 0.0f },
        { Param::decay, "99", Param::decay, 100.0f },
        { Param::predelay, "40", Param::predelay, 40.0f },
        { Param::outputGain, "2.25", Param::outputGain, 2.25f },
        { Param::detune, "1.2", Param::detune, 1.2f },
        { Param::lowTilt, "9", Param::lowTilt, 2.2f },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        rig.clickPage (c.page);
        rig.keys (c.keys);
        rig.editor->enterPressed();
        EXPECT_NEAR (rig.raw (c.parameter), c.expected, 1e-4) << c.page << " " << c.keys;
        EXPECT_TRUE (A::entryText (*rig.editor).isEmpty());
    }

    EditorRig rig;
    rig.clickPage (Param::decay);
    rig.keys ("3.5");
    rig.editor->enterPressed();
    // The way back: a stored 33 has to show as the 3.5 that was keyed in.
    EXPECT_EQ (A::display (*rig.editor, 0).getText(), "3.5");

    // ENTER with nothing keyed in changes nothing; a memory action is cleared.
    rig.editor->enterPressed();
    EXPECT_FLOAT_EQ (rig.raw (Param::decay), 33.0f);
    using Action = corvane::DataEntry::MemoryAction;
    rig.editor->armMemoryAction (Action::read);
    rig.editor->enterPressed();
    EXPECT_EQ (rig.editor->getDataEntry().memoryAction(), Action::none);
    EXPECT_FLOAT_EQ (rig.raw (Param::decay), 33.0f);

    // A page selection discards digits and keeps an armed memory action.
    rig.editor->armMemoryAction (Action::write);
    // With the write action armed, this digit goes into the entry. The page click must then drop
    // the digit and leave the action armed.
    rig.keys ("4");
    rig.clickPage (Param::size);
    EXPECT_TRUE (A::entryText (*rig.editor).isEmpty());
    EXPECT_EQ (rig.editor->getDataEntry().memoryAction(), Action::write);
}

TEST (Editor, NudgeAndDragMoveByAtLeastTheParameterStep)
{
    struct Case
    {
        Param page;
        int direction;
        float from, expected;
    };

    // Detune moves by 0.1 although its page step is 0.01, so the coarser parameter step wins; the
    // output gain does move by 0.01. The tail's page step of 1 carries 0.375 to 1 or to 0, and a
    // predelay already at 0 stays there.
    const Case cases[] {
        { Param::outputGain, 1, 1.2f, 1.21f },   { Param::outputGain, -1, 1.2f, 1.19f }, { Param::reverbTail, 1, 0.375f, 1.0f },
        { Param::reverbTail, -1, 0.375f, 0.0f }, { Param::detune, 1, 0.0f, 0.1f },       { Param::detune, -1, 0.0f, -0.1f },
        { Param::decay, 1, 58.0f, 59.0f },       { Param::predelay, -1, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        // The start value is set before the page is selected, so the nudge works from it and not
        // from the default.
        rig.setRaw (c.page, c.from);
        rig.clickPage (c.page);
        rig.editor->nudgeSelected (c.direction);
        EXPECT_NEAR (rig.raw (c.page), c.expected, 1e-4) << c.page << " " << c.direction;
    }

    // Digits keyed before UP stay until ENTER.
    EditorRig rig;
    rig.clickPage (Param::size);
    rig.keys ("7");
    rig.editor->nudgeSelected (1);
    // The size goes from its default 68 to 69: the nudge works on the stored value and ignores the
    // keyed 7.
    EXPECT_FLOAT_EQ (rig.raw (Param::size), 69.0f);
    EXPECT_EQ (A::entryText (*rig.editor), "7");

    // Dragging on PRE DLY while REVERB TIME is selected selects it, then moves it.
    rig.clickPage (Param::decay);
    // The callback is called directly in place of a mouse drag. Two steps take the predelay from
    // its default 18 to 20.
    rig.pageKey (Param::predelay).onDragSteps (2.0f);
    EXPECT_EQ (A::selectedPage (*rig.editor), Param::predelay);
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 20.0f);
    // Dragging follows the same step rule as nudging, so one step down moves detune by 0.1 and not
    // by its page step of 0.01.
    rig.pageKey (Param::detune).onDragSteps (-1.0f);
    EXPECT_NEAR (rig.raw (Param::detune), -0.1f, 1e-4);
}

TEST (Editor, DefaultPanelState)
{
    EditorRig rig;
    auto& e = *rig.editor;
    // The four slots from left to right: decay as a time, the output gain with two decimals, the
    // predelay padded to three digits, and dry/wet. The second and third can show other parameters
    // when another page is selected.
    EXPECT_EQ (rig.displayTexts(), juce::StringArray ({ "5.9", "1.20", "018", "50" }));
    EXPECT_TRUE (rig.pageKey (Param::decay).isLit());

    for (int i = 0; i < 24; ++i)
    {
        // The blank position has no parameter, and an empty optional equals no Param, so that key
        // is expected neither lit nor dimmed.
        const auto id = corvane::parameterPages[(size_t) i].paramId;
        EXPECT_EQ (e.key (A::KeyGroup::pageKeys, (int) ((size_t) i)).isLit(), id == Param::decay) << i;
        EXPECT_EQ (e.key (A::KeyGroup::pageKeys, (int) ((size_t) i)).isDimmed(), id == Param::k1 || id == Param::k2) << i;
    }

    // Each row gives the four keys of one group in order. The echo and high cut groups have no row
    // because none of their keys is lit by default.
    const bool reverbLit[] { false, false, false, true };
    const bool lowCutLit[] { false, false, true, false };
    const bool rtLit[] { false, true, false, false };
    const bool rtHighLit[] { false, false, false, true };

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (e.key (A::KeyGroup::reverbKeys, (int) k).isLit(), reverbLit[k]);
        EXPECT_FALSE (e.key (A::KeyGroup::echoKeys, (int) k).isLit());
        EXPECT_EQ (e.key (A::KeyGroup::lowCutKeys, (int) k).isLit(), lowCutLit[k]);
        EXPECT_FALSE (e.key (A::KeyGroup::highCutKeys, (int) k).isLit());
        EXPECT_EQ (e.key (A::KeyGroup::rtLowKeys, (int) k).isLit(), rtLit[k]);
        EXPECT_EQ (e.key (A::KeyGroup::rtHighKeys, (int) k).isLit(), rtHighLit[k]);
    }

    EXPECT_EQ (e.key (A::KeyGroup::vintageKey).getUpperLegend(), "VINTAGE OUT - OFF");
    EXPECT_FALSE (e.key (A::KeyGroup::vintageKey).isLit());
    EXPECT_FALSE (e.key (A::KeyGroup::buzzerKey).isLit());
    EXPECT_EQ (rig.pageKey (Param::predelay).getSubLegend(), "0-255");
    EXPECT_EQ (rig.pageKey (Param::predelay).getLowerLegend(), "DLY");

    e.pollPlugin();
    EXPECT_EQ (A::dnaLabel (e).getText(), "CIRCUIT DNA 7F2C91A0");
}

// What each page key shows in small print and the step of its page, as the
// panel has them; the legends a page does not state itself give the parameter's range.
TEST (Editor, PageRangeLegendsAndSteps)
{
    struct Case
    {
        std::optional<Param> id;
        const char* legend;
        float step;
    };

    // The rows are matched to parameterPages by index, so they must keep its order. An empty
    // legend means the key shows no range, and the row without a parameter is the blank position.
    const Case cases[] {
        { Param::decay, "0.4-9.9", 1 },
        { Param::predelay, "0-255", 1 },
        { Param::size, "", 1 },
        { Param::character, "", 1 },
        { Param::earlyLevel, "0-0.9", 0.01f },
        { Param::earlyDelay, "0-255", 1 },
        { Param::subLevel, "0-0.9", 0.01f },
        { Param::subDelay, "0-255", 1 },
        { Param::mix, "", 1 },
        { Param::dryWet, "0-100", 1 },
        { Param::outputGain, "", 0.01f },
        { Param::width, "", 1 },
        { Param::detune, "", 0.01f },
        { Param::lfoRate, "", 0.01f },
        { Param::inputLink, "", 0.01f },
        { Param::lowTilt, "", 0.01f },
        { Param::t1, "0-999", 1 },
        { Param::t2, "0-499", 1 },
        { Param::k1, "0-0.9", 0.01f },
        { Param::k2, "0-0.9", 0.01f },
        { Param::delayMix, "", 0.01f },
        { Param::reverbTail, "", 1 },
        { std::nullopt, "", 1 },
        { Param::modDepth, "0-100", 1 },
    };
    // Stops the build when a page is added or removed without its row here; otherwise the loop
    // below could read past the end of cases.
    static_assert (std::size (cases) == corvane::parameterPages.size());

    EditorRig rig;
    for (size_t i = 0; i < corvane::parameterPages.size(); ++i)
    {
        const auto& page = corvane::parameterPages[i];
        const auto legend = rig.editor->key (A::KeyGroup::pageKeys, (int) i).getSubLegend();
        EXPECT_EQ (page.paramId, cases[i].id) << i;
        EXPECT_EQ (legend, cases[i].legend) << i;
        EXPECT_EQ (page.step(), cases[i].step) << i;

        // Only a range taken from the parameter can be compared with its spec. Decay, for one,
        // shows 0.4-9.9 while its stored value runs up to 100. A page with this setting must have
        // a parameter, since paramId is dereferenced below.
        if (page.range == corvane::RangeLegend::shown)
        {
            const auto& spec = corvane::specOf (*page.paramId);
            // The text is split at the first hyphen, so "0-0.9" gives 0 and 0.9. This relies on
            // the shown minimum not being negative, as a leading minus sign would be taken for the
            // separator.
            EXPECT_FLOAT_EQ (legend.upToFirstOccurrenceOf ("-", false, false).getFloatValue(), spec.minimum) << i;
            EXPECT_FLOAT_EQ (legend.fromFirstOccurrenceOf ("-", false, false).getFloatValue(), spec.maximum) << i;
        }
    }
}

TEST (Editor, DisplayTexts)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<Param, float>> parameters;
        Param page;
        const char* keys;
        std::array<const char*, 4> texts;
    };

    // The selected page decides what the second and third slots show: size borrows the second, T1
    // the third. Keyed digits replace the value in their slot at once, before ENTER; "5" for T1 is
    // padded to "005", while "2." for decay keeps its open point. Values are formatted for display
    // only: 49.6 shows as 50 and a decay of 100 as 9.9.
    const Case cases[] {
        { "size shown on LEVEL", {}, Param::size, "", { "5.9", "68", "018", "50" } },
        { "size keyed on LEVEL", {}, Param::size, "7", { "5.9", "7", "018", "50" } },
        { "tail in default form", { { Param::reverbTail, 0.375f } }, Param::reverbTail, "", { "5.9", "0.375", "018", "50" } },
        { "T1 keyed padded", {}, Param::t1, "5", { "5.9", "1.20", "005", "50" } },
        { "T1 value", {}, Param::t1, "", { "5.9", "1.20", "180", "50" } },
        { "decay keyed", {}, Param::decay, "2.", { "2.", "1.20", "018", "50" } },
        { "dry/wet rounded", { { Param::dryWet, 49.6f } }, Param::dryWet, "", { "5.9", "1.20", "018", "50" } },
        { "dry/wet keyed", {}, Param::dryWet, "75", { "5.9", "1.20", "018", "75" } },
        { "level two decimals", { { Param::earlyLevel, 0.3f } }, Param::earlyLevel, "", { "5.9", "0.30", "018", "50" } },
        { "detune two decimals", { { Param::detune, -0.5f } }, Param::detune, "", { "5.9", "-0.50", "018", "50" } },
        { "decay extremes", { { Param::decay, 100.0f }, { Param::predelay, 255.0f } }, Param::decay, "", { "9.9", "1.20", "255", "50" } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;

        for (auto [id, value] : c.parameters)
            rig.setRaw (id, value);

        // The page has to be selected before keying, because a page selection discards the digits
        // entered so far.
        rig.clickPage (c.page);
        rig.keys (c.keys);
        const auto texts = rig.displayTexts();

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (texts[i], c.texts[(size_t) i]) << c.name << " display " << i;
    }
}

TEST (Editor, IndicatorsFollowParameters)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<Param, float>> parameters;
        // The complete list of dimmed pages: the loop below checks every page, and one that is not
        // listed here must not be dimmed.
        std::vector<Param> dimmed;
        std::array<bool, 4> reverb, echo, highCut, rtHigh;
    };

    const std::array<bool, 4> none { false, false, false, false };
    // Effect modes 1 to 4 light the four echo keys in turn and leave the reverb keys dark. A key
    // lights only for its own value: a high RT of 0.35 lights the second key, but 0.38 belongs to
    // none, so that row stays dark.
    const Case cases[] {
        { "echo-1",
          { { Param::effectMode, 1 } },
          { Param::k2, Param::t2 },
          none,
          { true, false, false, false },
          none,
          { false, false, false, true } },
        { "echo-2", { { Param::effectMode, 2 } }, {}, none, { false, true, false, false }, none, { false, false, false, true } },
        { "delay-1",
          { { Param::effectMode, 3 }, { Param::rtHigh, 0.35f } },
          { Param::k1, Param::k2, Param::t2 },
          none,
          { false, false, true, false },
          none,
          { false, true, false, false } },
        { "delay-2",
          { { Param::effectMode, 4 }, { Param::rtHigh, 0.38f } },
          { Param::k1, Param::k2 },
          none,
          { false, false, false, true },
          none,
          none },
        { "reverb chamber",
          { { Param::preset, 0 }, { Param::highCut, 10000 } },
          { Param::k1, Param::k2 },
          { true, false, false, false },
          none,
          { false, false, true, false },
          { false, false, false, true } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;

        for (auto [id, value] : c.parameters)
            rig.setRaw (id, value);

        // The keys are read after an explicit refresh, so the result does not depend on when the
        // editor would next update itself.
        rig.editor->refreshPanel();
        auto& e = *rig.editor;

        for (int i = 0; i < 24; ++i)
        {
            const auto id = corvane::parameterPages[(size_t) i].paramId;
            const bool dimmed = std::find_if (c.dimmed.begin(), c.dimmed.end(), [&] (auto d) { return id == d; }) != c.dimmed.end();
            EXPECT_EQ (e.key (A::KeyGroup::pageKeys, (int) ((size_t) i)).isDimmed(), dimmed) << c.name << " " << id;
        }

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (e.key (A::KeyGroup::reverbKeys, (int) k).isLit(), c.reverb[k]) << c.name << " " << k;
            EXPECT_EQ (e.key (A::KeyGroup::echoKeys, (int) k).isLit(), c.echo[k]) << c.name << " " << k;
            EXPECT_EQ (e.key (A::KeyGroup::highCutKeys, (int) k).isLit(), c.highCut[k]) << c.name << " " << k;
            EXPECT_EQ (e.key (A::KeyGroup::rtHighKeys, (int) k).isLit(), c.rtHigh[k]) << c.name << " " << k;
        }
    }
}

TEST (Editor, SwitchKeysFollowTheirParameters)
{
    EditorRig rig;
    auto& key = rig.editor->key (A::KeyGroup::vintageKey);

    rig.setRaw (Param::vintageConv, 1.0f);
    rig.editor->pollPlugin();
    EXPECT_EQ (key.getUpperLegend(), "VINTAGE OUT - ON");
    EXPECT_TRUE (key.isLit());

    // A synchronous notification runs the key's handlers before the call returns, so legend and
    // lamp must be right here without another poll.
    key.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (key.getUpperLegend(), "VINTAGE OUT - OFF");
    EXPECT_FALSE (key.isLit());

    // Set without a notification, so no click handler runs; the key must still be lit after the
    // poll.
    rig.editor->key (A::KeyGroup::buzzerKey).setToggleState (true, juce::dontSendNotification);
    rig.editor->pollPlugin();
    EXPECT_TRUE (rig.editor->key (A::KeyGroup::buzzerKey).isLit());
}

TEST (Editor, TypedEntryOverDisplays)
{
    struct Case
    {
        const char* name;
        Param page;
        juce::Point<int> canvasPoint;
        // The page that must be selected once the field is open, which is also the parameter the
        // typed value goes to. It differs from page where the display belongs to another
        // parameter.
        Param typedPage;
        int slot;
        const char* text;
        const char* typed;
        float expected;
    };

    // The second and third displays edit the selected page if it is shown there, otherwise the
    // output gain and the predelay. The field opens with the plain number, "18" where the display
    // has "018". Decay is converted as on the keypad, so 2.5 is stored as 22.
    const Case cases[] {
        { "SEC", Param::size, { 100, 130 }, Param::decay, 0, "5.9", "2.5", 22.0f },
        { "LEVEL for output", Param::decay, { 260, 130 }, Param::outputGain, 1, "1.20", "1.5", 1.5f },
        { "LEVEL for page", Param::earlyLevel, { 260, 130 }, Param::earlyLevel, 1, "0.65", "0.4", 0.4f },
        { "LEVEL default form", Param::size, { 260, 130 }, Param::size, 1, "68", "12", 12.0f },
        { "DELAY for page", Param::subDelay, { 420, 130 }, Param::subDelay, 2, "0", "40", 40.0f },
        { "DELAY for predelay", Param::size, { 420, 130 }, Param::predelay, 2, "18", "25", 25.0f },
        { "DRY / WET", Param::decay, { 580, 130 }, Param::dryWet, 3, "50", "70", 70.0f },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& editor = *rig.editor;
        // At this width editor pixels and canvas units coincide, so the points in the table need
        // no scaling.
        editor.setSize (1344, 672);
        rig.clickPage (c.page);

        const auto p = c.canvasPoint;
        editor.mouseDoubleClick (corvane_test::mouseAt (editor, p, p));

        auto& field = A::valueEntryField (editor);
        ASSERT_TRUE (field.isVisible()) << c.name;
        EXPECT_EQ (field.getBounds(), A::display (editor, c.slot).getBounds()) << c.name;
        EXPECT_EQ (field.getText(), c.text) << c.name;
        EXPECT_EQ (A::selectedPage (editor), c.typedPage) << c.name;

        // The text is set silently, so only the return key callback on the next line can commit
        // it.
        field.setText (c.typed, juce::dontSendNotification);
        field.onReturnKey();
        EXPECT_FALSE (field.isVisible());
        EXPECT_NEAR (rig.raw (c.typedPage), c.expected, 1e-4) << c.name;
    }

    // Escape discards; a double-click outside the displays opens nothing.
    EditorRig rig;
    auto& field = A::valueEntryField (*rig.editor);
    rig.editor->setSize (960, 480);
    // Canvas point (420, 130) scaled to the smaller editor, giving (300, 92). Multiplying first
    // matters: in integers 960 / 1344 would be 0.
    rig.editor->mouseDoubleClick (corvane_test::mouseAt (*rig.editor, { 420 * 960 / 1344, 130 * 960 / 1344 }, {}));
    ASSERT_TRUE (field.isVisible());
    field.setText ("99", juce::dontSendNotification);
    field.onEscapeKey();
    EXPECT_FALSE (field.isVisible());
    // The predelay still has its default 18, so the 99 typed before Escape was never applied.
    EXPECT_FLOAT_EQ (rig.raw (Param::predelay), 18.0f);
    EXPECT_TRUE (A::entryText (*rig.editor).isEmpty());

    // Here the point is in editor pixels; at this size it is canvas point (28, 420), well below
    // the displays.
    rig.editor->mouseDoubleClick (corvane_test::mouseAt (*rig.editor, { 20, 300 }, {}));
    EXPECT_FALSE (field.isVisible());
}

TEST (Editor, RenderedPixels)
{
    EditorRig rig;
    // Drawn at canvas size and with a snapshot scale of 1, so the coordinates in the table are
    // canvas units.
    rig.editor->setSize (1344, 672);
    const auto image = asPng (rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f));
    // Has to stop the test, because the pixel positions below mean nothing in an image of another
    // size.
    ASSERT_EQ (image.getWidth(), 1344);

    struct Case
    {
        const char* name;
        int x, y;
        juce::uint32 argb;
    };

    // Colours are compared exactly, without tolerance, so a changed colour or a moved part at one
    // of these points needs a new row. The lit keys are those of the default state, REVERB TIME
    // and REVERB D. Lit and dark green LEDs differ as 20ea73 and 062a15.
    const Case cases[] {
        { "plate of the parameter section", 30, 520, 0xff0f1111 },
        { "plate of the program section", 1028, 400, 0xff0f1111 },
        { "display window", 100, 154, 0xff060707 },
        { "lit LED of REVERB TIME", 101, 442, 0xff20ea73 },
        { "lit LED of REVERB D", 821, 474, 0xff20ea73 },
        { "dark LED of REVERB A", 821, 234, 0xff062a15 },
        { "green headroom lamp off", 512, 41, 0xff062a15 },
        { "red headroom lamp off", 608, 41, 0xff381814 },
        { "key cap", 1100, 275, 0xff191b1b },
    };

    for (const auto& c : cases)
        EXPECT_EQ (corvane_test::pixel (image, c.x, c.y).getARGB(), c.argb) << c.name;

    // A lit lamp.
    rig.editor->setSize (1344, 672);
    // A second editor, so the lamp is switched on in a panel that is otherwise in its default
    // state.
    EditorRig other;
    other.editor->setSize (1344, 672);
    juce::Component* lamp = nullptr;

    // The lamp is found by its place in the layout, 16 by 16 at (504, 32), which contains the
    // sampled point (512, 41). If it moves, nothing matches and the assertion below fails; these
    // coordinates then have to move with it.
    for (auto [id, bounds] : A::layout())
        if (bounds == juce::Rectangle<int> (504, 32, 16, 16))
            lamp = A::findChild (*other.editor, id);

    ASSERT_NE (lamp, nullptr);
    // The cast is unchecked, so the component at these bounds must be a Lamp.
    static_cast<corvane_panel::Lamp*> (lamp)->setOn (true);
    const auto lit = asPng (other.editor->createComponentSnapshot (other.editor->getLocalBounds(), true, 1.0f));
    // The same point was the dark green 062a15 in the first picture, so the change comes from the
    // lamp alone.
    EXPECT_EQ (corvane_test::pixel (lit, 512, 41).getARGB(), 0xff20ea73u);
}

TEST (Editor, OpensAndClosesRepeatedly)
{
    // One processor serves all three editors and is declared outside the loop, so it outlives each
    // of them.
    CorvaneReverbAudioProcessor processor;

    for (int i = 0; i < 3; ++i)
    {
        // The caller owns the editor that createEditor returns. It is destroyed at the end of each
        // pass, before the next one is created, so two editors never exist at once.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), 960);
    }
}
