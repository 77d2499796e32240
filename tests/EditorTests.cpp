// The front panel editor: size, layout, data entry, refresh and rendered pixels.

#include "EditorTestSupport.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The picture as it comes back from a PNG file.
juce::Image asPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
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

    const Case cases[] { { { 0, 0, 3000, 1000 }, 2016, 1008 },
                         { { 0, 0, 100, 100 }, 672, 336 },
                         { { 0, 0, 1344, 672 }, 1344, 672 },
                         { { 0, 0, 1200, 600 }, 1200, 600 } };

    for (const auto& c : cases)
    {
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

    for (int width : { 1344, 960, 2016 })
    {
        editor.setSize (width, width / 2);
        const float scale = (float) width / 1344.0f;

        for (auto [child, bounds] : A::layout (editor))
        {
            ASSERT_EQ (child->getParentComponent(), &A::canvas (editor));
            EXPECT_EQ (child->getBounds(), bounds);
            const auto shown = editor.getLocalArea (child, child->getLocalBounds().toFloat());
            EXPECT_NEAR (shown.getX(), (float) bounds.getX() * scale, 0.01f) << width;
            EXPECT_NEAR (shown.getBottom(), (float) bounds.getBottom() * scale, 0.01f) << width;
        }
    }

    // The blank page position is hidden; every other page key shows.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (A::pageKeys (editor)[(size_t) i].isVisible(), i != 22) << i;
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

    const Case cases[] {
        { "six digits", Action::none, "1234567", "123456" }, { "one point", Action::none, "1.5.", "1.5" },
        { "point first", Action::none, ".5", ".5" },         { "memory one digit", Action::write, "12", "1" },
        { "memory ignores point", Action::read, ".3", "3" },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        rig.editor->armMemoryAction (c.memory);
        rig.keys (c.keys);
        EXPECT_EQ (A::entryText (*rig.editor), c.entry) << c.name;
    }
}

TEST (Editor, EnterCommitsKeyedValues)
{
    struct Case
    {
        const char* page;
        const char* keys;
        const char* parameter;
        float expected;
    };

    const Case cases[] {
        { "decay", "3.5", "decay", 33.0f },
        { "decay", "0.1", "decay", 0.0f },
        { "decay", "99", "decay", 100.0f },
        { "predelay", "40", "predelay", 40.0f },
        { "outputGain", "2.25", "outputGain", 2.25f },
        { "detune", "1.2", "detune", 1.2f },
        { "lowTilt", "9", "lowTilt", 2.2f },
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
    rig.clickPage ("decay");
    rig.keys ("3.5");
    rig.editor->enterPressed();
    EXPECT_EQ (A::displays (*rig.editor)[0].getText(), "3.5");

    // ENTER with nothing keyed in changes nothing; a memory action is cleared.
    rig.editor->enterPressed();
    EXPECT_FLOAT_EQ (rig.raw ("decay"), 33.0f);
    using Action = corvane::DataEntry::MemoryAction;
    rig.editor->armMemoryAction (Action::read);
    rig.editor->enterPressed();
    EXPECT_EQ (A::dataEntry (*rig.editor).memoryAction(), Action::none);
    EXPECT_FLOAT_EQ (rig.raw ("decay"), 33.0f);

    // A page selection discards digits and keeps an armed memory action.
    rig.editor->armMemoryAction (Action::write);
    rig.keys ("4");
    rig.clickPage ("size");
    EXPECT_TRUE (A::entryText (*rig.editor).isEmpty());
    EXPECT_EQ (A::dataEntry (*rig.editor).memoryAction(), Action::write);
}

TEST (Editor, NudgeAndDragMoveByAtLeastTheParameterStep)
{
    struct Case
    {
        const char* page;
        int direction;
        float from, expected;
    };

    const Case cases[] {
        { "outputGain", 1, 1.2f, 1.21f },   { "outputGain", -1, 1.2f, 1.19f }, { "reverbTail", 1, 0.375f, 1.0f },
        { "reverbTail", -1, 0.375f, 0.0f }, { "detune", 1, 0.0f, 0.1f },       { "detune", -1, 0.0f, -0.1f },
        { "decay", 1, 58.0f, 59.0f },       { "predelay", -1, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        rig.setRaw (c.page, c.from);
        rig.clickPage (c.page);
        rig.editor->nudgeSelected (c.direction);
        EXPECT_NEAR (rig.raw (c.page), c.expected, 1e-4) << c.page << " " << c.direction;
    }

    // Digits keyed before UP stay until ENTER.
    EditorRig rig;
    rig.clickPage ("size");
    rig.keys ("7");
    rig.editor->nudgeSelected (1);
    EXPECT_FLOAT_EQ (rig.raw ("size"), 69.0f);
    EXPECT_EQ (A::entryText (*rig.editor), "7");

    // Dragging on PRE DLY while REVERB TIME is selected selects it, then moves it.
    rig.clickPage ("decay");
    rig.pageKey ("predelay").onDragSteps (2.0f);
    EXPECT_EQ (A::selectedPage (*rig.editor), "predelay");
    EXPECT_FLOAT_EQ (rig.raw ("predelay"), 20.0f);
    rig.pageKey ("detune").onDragSteps (-1.0f);
    EXPECT_NEAR (rig.raw ("detune"), -0.1f, 1e-4);
}

TEST (Editor, DefaultPanelState)
{
    EditorRig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (rig.displayTexts(), juce::StringArray ({ "5.9", "1.20", "018", "50" }));
    EXPECT_TRUE (rig.pageKey ("decay").isLit());

    for (int i = 0; i < 24; ++i)
    {
        const juce::String id (corvane::parameterPages[(size_t) i].paramId);
        EXPECT_EQ (A::pageKeys (e)[(size_t) i].isLit(), id == "decay") << i;
        EXPECT_EQ (A::pageKeys (e)[(size_t) i].isDimmed(), id == "k1" || id == "k2") << i;
    }

    const bool reverbLit[] { false, false, false, true };
    const bool lowCutLit[] { false, false, true, false };
    const bool rtLit[] { false, true, false, false };
    const bool rtHighLit[] { false, false, false, true };

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (A::reverbKeys (e)[k].isLit(), reverbLit[k]);
        EXPECT_FALSE (A::echoKeys (e)[k].isLit());
        EXPECT_EQ (A::lowCutKeys (e)[k].isLit(), lowCutLit[k]);
        EXPECT_FALSE (A::highCutKeys (e)[k].isLit());
        EXPECT_EQ (A::rtLowKeys (e)[k].isLit(), rtLit[k]);
        EXPECT_EQ (A::rtHighKeys (e)[k].isLit(), rtHighLit[k]);
    }

    EXPECT_EQ (A::vintageKey (e).getUpperLegend(), "VINTAGE OUT - OFF");
    EXPECT_FALSE (A::vintageKey (e).isLit());
    EXPECT_FALSE (A::buzzerKey (e).isLit());
    EXPECT_EQ (rig.pageKey ("predelay").getSubLegend(), "0-255");
    EXPECT_EQ (rig.pageKey ("predelay").getLowerLegend(), "DLY");

    A::tick (e);
    EXPECT_EQ (A::dnaLabel (e).getText(), "CIRCUIT DNA 7F2C91A0");
}

// What each page key shows in small print and the step of its page, as the
// panel has them; the legends a page does not state itself give the parameter's range.
TEST (Editor, PageRangeLegendsAndSteps)
{
    struct Case
    {
        const char* id;
        const char* legend;
        float step;
    };

    const Case cases[] {
        { "decay", "0.4-9.9", 1 },
        { "predelay", "0-255", 1 },
        { "size", "", 1 },
        { "character", "", 1 },
        { "earlyLevel", "0-0.9", 0.01f },
        { "earlyDelay", "0-255", 1 },
        { "subLevel", "0-0.9", 0.01f },
        { "subDelay", "0-255", 1 },
        { "mix", "", 1 },
        { "dryWet", "0-100", 1 },
        { "outputGain", "", 0.01f },
        { "width", "", 1 },
        { "detune", "", 0.01f },
        { "lfoRate", "", 0.01f },
        { "inputLink", "", 0.01f },
        { "lowTilt", "", 0.01f },
        { "t1", "0-999", 1 },
        { "t2", "0-499", 1 },
        { "k1", "0-0.9", 0.01f },
        { "k2", "0-0.9", 0.01f },
        { "delayMix", "", 0.01f },
        { "reverbTail", "", 1 },
        { "", "", 1 },
        { "modDepth", "0-100", 1 },
    };
    static_assert (std::size (cases) == corvane::parameterPages.size());

    EditorRig rig;
    for (size_t i = 0; i < corvane::parameterPages.size(); ++i)
    {
        const auto& page = corvane::parameterPages[i];
        const auto legend = A::pageKeys (*rig.editor)[i].getSubLegend();
        EXPECT_STREQ (page.paramId, cases[i].id) << i;
        EXPECT_EQ (legend, cases[i].legend) << i;
        EXPECT_EQ (page.step(), cases[i].step) << i;

        if (page.range == corvane::RangeLegend::shown)
        {
            const auto& spec = corvane::parameterSpec (page.paramId);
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
        std::vector<std::pair<const char*, float>> parameters;
        const char* page;
        const char* keys;
        std::array<const char*, 4> texts;
    };

    const Case cases[] {
        { "size shown on LEVEL", {}, "size", "", { "5.9", "68", "018", "50" } },
        { "size keyed on LEVEL", {}, "size", "7", { "5.9", "7", "018", "50" } },
        { "tail in default form", { { "reverbTail", 0.375f } }, "reverbTail", "", { "5.9", "0.375", "018", "50" } },
        { "T1 keyed padded", {}, "t1", "5", { "5.9", "1.20", "005", "50" } },
        { "T1 value", {}, "t1", "", { "5.9", "1.20", "180", "50" } },
        { "decay keyed", {}, "decay", "2.", { "2.", "1.20", "018", "50" } },
        { "dry/wet rounded", { { "dryWet", 49.6f } }, "dryWet", "", { "5.9", "1.20", "018", "50" } },
        { "dry/wet keyed", {}, "dryWet", "75", { "5.9", "1.20", "018", "75" } },
        { "level two decimals", { { "earlyLevel", 0.3f } }, "earlyLevel", "", { "5.9", "0.30", "018", "50" } },
        { "detune two decimals", { { "detune", -0.5f } }, "detune", "", { "5.9", "-0.50", "018", "50" } },
        { "decay extremes", { { "decay", 100.0f }, { "predelay", 255.0f } }, "decay", "", { "9.9", "1.20", "255", "50" } },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;

        for (auto [id, value] : c.parameters)
            rig.setRaw (id, value);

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
        std::vector<std::pair<const char*, float>> parameters;
        std::vector<const char*> dimmed;
        std::array<bool, 4> reverb, echo, highCut, rtHigh;
    };

    const std::array<bool, 4> none { false, false, false, false };
    const Case cases[] {
        { "echo-1", { { "effectMode", 1 } }, { "k2", "t2" }, none, { true, false, false, false }, none, { false, false, false, true } },
        { "echo-2", { { "effectMode", 2 } }, {}, none, { false, true, false, false }, none, { false, false, false, true } },
        { "delay-1",
          { { "effectMode", 3 }, { "rtHigh", 0.35f } },
          { "k1", "k2", "t2" },
          none,
          { false, false, true, false },
          none,
          { false, true, false, false } },
        { "delay-2", { { "effectMode", 4 }, { "rtHigh", 0.38f } }, { "k1", "k2" }, none, { false, false, false, true }, none, none },
        { "reverb chamber",
          { { "preset", 0 }, { "highCut", 10000 } },
          { "k1", "k2" },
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

        rig.editor->refreshPanel();
        auto& e = *rig.editor;

        for (int i = 0; i < 24; ++i)
        {
            const juce::String id (corvane::parameterPages[(size_t) i].paramId);
            const bool dimmed = std::find_if (c.dimmed.begin(), c.dimmed.end(), [&] (auto d) { return id == d; }) != c.dimmed.end();
            EXPECT_EQ (A::pageKeys (e)[(size_t) i].isDimmed(), dimmed) << c.name << " " << id;
        }

        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (A::reverbKeys (e)[k].isLit(), c.reverb[k]) << c.name << " " << k;
            EXPECT_EQ (A::echoKeys (e)[k].isLit(), c.echo[k]) << c.name << " " << k;
            EXPECT_EQ (A::highCutKeys (e)[k].isLit(), c.highCut[k]) << c.name << " " << k;
            EXPECT_EQ (A::rtHighKeys (e)[k].isLit(), c.rtHigh[k]) << c.name << " " << k;
        }
    }
}

TEST (Editor, SwitchKeysFollowTheirParameters)
{
    EditorRig rig;
    auto& key = A::vintageKey (*rig.editor);

    rig.setRaw ("vintageConv", 1.0f);
    A::tick (*rig.editor);
    EXPECT_EQ (key.getUpperLegend(), "VINTAGE OUT - ON");
    EXPECT_TRUE (key.isLit());

    key.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (key.getUpperLegend(), "VINTAGE OUT - OFF");
    EXPECT_FALSE (key.isLit());

    A::buzzerKey (*rig.editor).setToggleState (true, juce::dontSendNotification);
    A::tick (*rig.editor);
    EXPECT_TRUE (A::buzzerKey (*rig.editor).isLit());
}

TEST (Editor, TypedEntryOverDisplays)
{
    struct Case
    {
        const char* name;
        const char* page;
        juce::Point<int> canvasPoint;
        const char* typedPage;
        int slot;
        const char* text;
        const char* typed;
        float expected;
    };

    const Case cases[] {
        { "SEC", "size", { 100, 130 }, "decay", 0, "5.9", "2.5", 22.0f },
        { "LEVEL for output", "decay", { 260, 130 }, "outputGain", 1, "1.20", "1.5", 1.5f },
        { "LEVEL for page", "earlyLevel", { 260, 130 }, "earlyLevel", 1, "0.65", "0.4", 0.4f },
        { "LEVEL default form", "size", { 260, 130 }, "size", 1, "68", "12", 12.0f },
        { "DELAY for page", "subDelay", { 420, 130 }, "subDelay", 2, "0", "40", 40.0f },
        { "DELAY for predelay", "size", { 420, 130 }, "predelay", 2, "18", "25", 25.0f },
        { "DRY / WET", "decay", { 580, 130 }, "dryWet", 3, "50", "70", 70.0f },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& editor = *rig.editor;
        editor.setSize (1344, 672);
        rig.clickPage (c.page);

        const auto p = c.canvasPoint;
        editor.mouseDoubleClick (corvane_test::mouseAt (editor, p, p));

        auto& field = A::valueEntryField (editor);
        ASSERT_TRUE (field.isVisible()) << c.name;
        EXPECT_EQ (field.getBounds(), A::displays (editor)[(size_t) c.slot].getBounds()) << c.name;
        EXPECT_EQ (field.getText(), c.text) << c.name;
        EXPECT_EQ (A::selectedPage (editor), c.typedPage) << c.name;

        field.setText (c.typed, juce::dontSendNotification);
        field.onReturnKey();
        EXPECT_FALSE (field.isVisible());
        EXPECT_NEAR (rig.raw (c.typedPage), c.expected, 1e-4) << c.name;
    }

    // Escape discards; a double-click outside the displays opens nothing.
    EditorRig rig;
    auto& field = A::valueEntryField (*rig.editor);
    rig.editor->setSize (960, 480);
    rig.editor->mouseDoubleClick (corvane_test::mouseAt (*rig.editor, { 420 * 960 / 1344, 130 * 960 / 1344 }, {}));
    ASSERT_TRUE (field.isVisible());
    field.setText ("99", juce::dontSendNotification);
    field.onEscapeKey();
    EXPECT_FALSE (field.isVisible());
    EXPECT_FLOAT_EQ (rig.raw ("predelay"), 18.0f);
    EXPECT_TRUE (A::entryText (*rig.editor).isEmpty());

    rig.editor->mouseDoubleClick (corvane_test::mouseAt (*rig.editor, { 20, 300 }, {}));
    EXPECT_FALSE (field.isVisible());
}

TEST (Editor, RenderedPixels)
{
    EditorRig rig;
    rig.editor->setSize (1344, 672);
    const auto image = asPng (rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f));
    ASSERT_EQ (image.getWidth(), 1344);

    struct Case
    {
        const char* name;
        int x, y;
        juce::uint32 argb;
    };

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
    EditorRig other;
    other.editor->setSize (1344, 672);
    juce::Component* lamp = nullptr;

    for (auto [child, bounds] : A::layout (*other.editor))
        if (bounds == juce::Rectangle<int> (504, 32, 16, 16))
            lamp = child;

    ASSERT_NE (lamp, nullptr);
    static_cast<corvane_panel::Lamp*> (lamp)->setOn (true);
    const auto lit = asPng (other.editor->createComponentSnapshot (other.editor->getLocalBounds(), true, 1.0f));
    EXPECT_EQ (corvane_test::pixel (lit, 512, 41).getARGB(), 0xff20ea73u);
}

TEST (Editor, OpensAndClosesRepeatedly)
{
    CorvaneReverbAudioProcessor processor;

    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), 960);
    }
}
