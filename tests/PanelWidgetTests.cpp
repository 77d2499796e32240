// Panel keys, seven-segment displays and lamps.

#include "Lamp.h"
#include "PanelKey.h"
#include "PanelTestSupport.h"
#include "SegDisplay.h"

#include <gtest/gtest.h>

using namespace corvane_panel;
using corvane_test::mouseAt;

namespace
{
// Drives a key by calling its mouse handlers directly, without a window, and records what its
// callbacks receive. The callbacks capture this, so a rig must stay where it was built.
struct DragRig
{
    PanelKey key;
    // One entry per callback, not per step: a move worth two steps adds a single 2.0.
    std::vector<float> steps;
    int clicks = 0;

    DragRig()
    {
        key.setBounds (0, 0, 72, 64);
        key.setVisible (true);
        key.onDragSteps = [this] (float n) { steps.push_back (n); };
        key.onClick = [this] { ++clicks; };
    }

    void press (juce::Point<int> p) { key.mouseDown (mouseAt (key, p, p)); }
    // The press position given here is fixed at (36, 32), the middle of the 72 by 64 key. A test
    // therefore has to press there too, or the events would disagree about where the drag began.
    void drag (juce::Point<int> p, bool shift = false) { key.mouseDrag (mouseAt (key, p, { 36, 32 }, shift)); }
    void release (juce::Point<int> p) { key.mouseUp (mouseAt (key, p, { 36, 32 })); }
};
} // namespace

TEST (PanelKey, SmallMoveClicksLargerMoveDrags)
{
    struct Case
    {
        juce::Point<int> to;
        bool drags;
    };

    // Two pixels along an axis is still a click and three is a drag. (38, 34) is about 2.8 pixels
    // away on the diagonal and also stays a click.
    const Case cases[] { { { 38, 32 }, false }, { { 36, 30 }, false }, { { 38, 34 }, false },
                         { { 39, 32 }, true },  { { 36, 29 }, true },  { { 33, 32 }, true } };

    for (const auto& c : cases)
    {
        DragRig rig;
        rig.press ({ 36, 32 });
        rig.drag (c.to);
        EXPECT_EQ (rig.key.isDragging(), c.drags) << c.to.toString();
        // A release after a drag must not click as well, and in both cases it has to end the
        // dragging state.
        rig.release (c.to);
        EXPECT_EQ (rig.clicks, c.drags ? 0 : 1) << c.to.toString();
        EXPECT_FALSE (rig.key.isDragging());
    }
}

// Feeds pointer paths to a key and checks the whole steps it reports and the fraction it keeps for
// the next move.
TEST (PanelKey, DragArithmetic)
{
    struct Case
    {
        const char* name;
        // Positions are absolute, so the key has to work out each move from the one before.
        std::vector<juce::Point<int>> path; // successive drag positions from a press at (36, 32)
        bool shift;
        std::vector<float> steps;
        float remainder;
    };

    // A step takes 8 pixels, or 32 with shift. 20 up is 2.5 steps: 2 are reported and 0.5 is kept,
    // and 4 more pixels add 0.5 to complete another. The longer axis counts, right and up being
    // positive, so 10 right and 12 up is 12 / 8 = 1.5. The pixels that start a drag count too, as
    // two moves of 3 leave 6 / 8 = 0.75.
    const Case cases[] {
        { "20 up", { { 36, 12 } }, false, { 2.0f }, 0.5f },
        { "20 up then 4 more", { { 36, 12 }, { 36, 8 } }, false, { 2.0f, 1.0f }, 0.0f },
        { "shift 32 up", { { 36, 0 } }, true, { 1.0f }, 0.0f },
        { "shift 16 up", { { 36, 16 } }, true, {}, 0.5f },
        { "10 right 12 up", { { 46, 20 } }, false, { 1.0f }, 0.5f },
        { "12 right 10 up", { { 48, 22 } }, false, { 1.0f }, 0.5f },
        { "tie takes horizontal", { { 28, 24 } }, false, { -1.0f }, 0.0f },
        { "16 down", { { 36, 48 } }, false, { -2.0f }, 0.0f },
        { "8 down", { { 36, 40 } }, false, { -1.0f }, 0.0f },
        { "3 right 3 right", { { 39, 32 }, { 42, 32 } }, false, {}, 0.75f },
    };

    for (const auto& c : cases)
    {
        DragRig rig;
        rig.press ({ 36, 32 });

        for (auto p : c.path)
            rig.drag (p, c.shift);

        EXPECT_EQ (rig.steps, c.steps) << c.name;
        EXPECT_FLOAT_EQ (rig.key.getDragRemainder(), c.remainder) << c.name;
    }
}

TEST (PanelKey, DimmedOrHandlerlessKeyDoesNotDragAdjust)
{
    DragRig dimmed;
    dimmed.key.setDimmed (true);
    dimmed.press ({ 36, 32 });
    // 32 pixels up would be four steps on a live key, so an empty list here is due to the dimming.
    dimmed.drag ({ 36, 0 });
    EXPECT_TRUE (dimmed.steps.empty());
    EXPECT_FALSE (dimmed.key.isDragging());

    // Without a handler the key must not even enter the dragging state, however far the pointer
    // moves.
    DragRig plain;
    plain.key.onDragSteps = nullptr;
    plain.press ({ 36, 32 });
    plain.drag ({ 36, 0 });
    EXPECT_FALSE (plain.key.isDragging());
}

TEST (PanelKey, LedSizeAndPlaceFollowKeyHeight)
{
    struct Case
    {
        float w, h;
        juce::Rectangle<float> led;
    };

    // On the taller keys the lamp is 0.16 of the height but at most 10: 48 gives 7.68, 56 gives
    // 8.96, and 64 would give 10.24 and is held at 10. It sits 6 from the right edge and 5 from
    // the top. Keys 32 high have a lamp of 6 at the left instead, centred vertically at 16 - 3 =
    // 13.
    const Case cases[] {
        { 72, 64, { 72 - 10 - 6, 5, 10, 10 } }, { 72, 48, { 72 - 7.68f - 6, 5, 7.68f, 7.68f } }, { 168, 32, { 6, 16 - 3, 6, 6 } },
        { 80, 72, { 80 - 10 - 6, 5, 10, 10 } }, { 80, 56, { 80 - 8.96f - 6, 5, 8.96f, 8.96f } }, { 112, 32, { 6, 13, 6, 6 } },
    };

    for (const auto& c : cases)
    {
        const auto led = PanelKey::ledArea ({ 0, 0, c.w, c.h });
        // The tolerance is for sizes such as 7.68 that a float cannot hold exactly.
        EXPECT_NEAR (led.getX(), c.led.getX(), 1e-4) << c.h;
        EXPECT_NEAR (led.getY(), c.led.getY(), 1e-4) << c.h;
        EXPECT_NEAR (led.getWidth(), c.led.getWidth(), 1e-4) << c.h;
        EXPECT_NEAR (led.getHeight(), c.led.getHeight(), 1e-4) << c.h;
    }
}

TEST (PanelKey, StylesGiveStripeAndLed)
{
    struct Case
    {
        KeyStyle style;
        juce::uint32 stripe;
        bool led;
    };

    // A stripe colour does not settle whether there is a lamp: ReverbProgram and MemoryWrite share
    // a stripe, but only the first has one.
    const Case cases[] {
        { KeyStyle::Filter, 0xff8e8e8e, true },      { KeyStyle::ReverbPage, 0xff8fa3a8, true },
        { KeyStyle::EchoPage, 0xff8fa3a8, true },    { KeyStyle::ReverbProgram, 0xffb18cff, true },
        { KeyStyle::EchoProgram, 0xff5fd4c4, true }, { KeyStyle::MemoryWrite, 0xffb18cff, false },
        { KeyStyle::MemoryRead, 0xffb18cff, false }, { KeyStyle::Digit, 0xff8e8e8e, false },
        { KeyStyle::Enter, 0xff8e8e8e, false },      { KeyStyle::Function, 0xff8e8e8e, true },
        { KeyStyle::Buzzer, 0xff8e8e8e, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (stripeColour (c.style).getARGB(), c.stripe) << (int) c.style;
        EXPECT_EQ (hasLed (c.style), c.led) << (int) c.style;
    }
}

TEST (Palette, DerivedColoursMatchTheirWords)
{
    // These tie the named colours to the bases they derive from, so changing panelBase or a signal
    // colour alone fails here until its relatives follow.
    EXPECT_EQ (palette::panelBase.brighter (0.03f).getARGB(), palette::plateFill.getARGB());
    EXPECT_EQ (palette::panelBase.brighter (0.075f).getARGB(), palette::keyCap.getARGB());
    EXPECT_EQ (palette::panelBase.darker (0.3f).getARGB(), palette::windowFill.getARGB());
    EXPECT_EQ (palette::signalGreen.withMultipliedBrightness (0.18f).getARGB(), palette::signalGreenOff.getARGB());
    EXPECT_EQ (palette::signalRed.withMultipliedBrightness (0.22f).getARGB(), palette::signalRedOff.getARGB());
    // The last four have no palette name to compare with, so their expected values are written
    // out.
    EXPECT_EQ (palette::keyCap.darker (0.2f).getARGB(), 0xff141616u);
    EXPECT_EQ (palette::keyCap.brighter (0.35f).getARGB(), 0xff545656u);
    EXPECT_EQ (palette::panelBase.brighter (0.05f).getARGB(), 0xff131515u);
    EXPECT_EQ (palette::panelBase.darker (0.06f).getARGB(), 0xff070909u);
}

TEST (SegDisplay, SegmentCodes)
{
    // Each segment is one bit: '8' sets all seven for 127, '-' sets only 64, and '0' is 127 - 64 =
    // 63. A character without a pattern gives -1, and the space is one of these.
    const std::pair<char, int> cases[] { { '0', 63 }, { '1', 6 },   { '2', 91 },  { '3', 79 }, { '4', 102 }, { '5', 109 }, { '6', 125 },
                                         { '7', 7 },  { '8', 127 }, { '9', 111 }, { '-', 64 }, { ' ', -1 },  { 'A', -1 } };

    for (auto [c, code] : cases)
        EXPECT_EQ (SegDisplay::segmentCode (c), code) << c;
}

TEST (SegDisplay, LayoutFromTheRight)
{
    using Kind = SegDisplay::Cell::Kind;
    const float W = 136.0f, H = 40.0f;
    // P is the width a digit takes and Q the width of a point. At height 40 they are 28.768 and
    // about 11.507.
    const float P = H * 0.62f * 1.16f, Q = P * 0.4f;

    struct Case
    {
        const char* text;
        std::vector<std::pair<Kind, float>> cells; // right to left: kind, left edge
        // Compared for digits only; the 0 beside a point or a blank just keeps the lists in step.
        std::vector<int> codes;
    };

    // In "5.9" the 9 starts at 136 - 28.768 = 107.232, the point at about 95.725 and the 5 at
    // about 66.957. A leading space still takes a full digit's width, as a blank cell.
    const Case cases[] {
        { "5.9", { { Kind::digit, W - P }, { Kind::point, W - P - Q }, { Kind::digit, W - 2 * P - Q } }, { 111, 0, 109 } },
        { "005", { { Kind::digit, W - P }, { Kind::digit, W - 2 * P }, { Kind::digit, W - 3 * P } }, { 109, 63, 63 } },
        { " 42", { { Kind::digit, W - P }, { Kind::digit, W - 2 * P }, { Kind::blank, W - 3 * P } }, { 91, 102, 0 } },
        { "-", { { Kind::digit, W - P } }, { 64 } },
        { "", {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto cells = SegDisplay::layout (c.text, W, H);
        // The loop indexes both lists, so unequal sizes must stop the test here.
        ASSERT_EQ (cells.size(), c.cells.size()) << c.text;

        for (size_t i = 0; i < cells.size(); ++i)
        {
            EXPECT_EQ (cells[i].kind, c.cells[i].first) << c.text << " " << i;
            EXPECT_NEAR (cells[i].left, c.cells[i].second, 1e-3) << c.text << " " << i;

            if (cells[i].kind == Kind::digit)
            {
                EXPECT_EQ (cells[i].code, c.codes[i]) << c.text << " " << i;
            }
        }
    }
}

TEST (Widgets, RepaintOnlyOnChange)
{
    PanelKey key;
    SegDisplay display;
    Lamp lamp (LampColour::red);
    juce::Component* widgets[] { &key, &display, &lamp };
    corvane_test::RepaintCounter* counters[3];

    for (int i = 0; i < 3; ++i)
    {
        widgets[i]->setBounds (0, 0, 72, 64);
        widgets[i]->setVisible (true);
        // The component takes ownership of the image it is given, so these pointers are good only
        // until the images are replaced at the end.
        counters[i] = new corvane_test::RepaintCounter();
        widgets[i]->setCachedComponentImage (counters[i]);
    }

    struct Step
    {
        std::function<void()> action;
        // An index into widgets and counters: 0 is the key, 1 the display and 2 the lamp.
        int widget;
        int repaints;
    };

    // The order matters, as each step starts from the state the one before left. The first setLit
    // (false) and setStyle (Digit) expect no repaint because they match a new key's state. In the
    // last step only one of the two legends changes, and that is enough for a repaint.
    const Step steps[] {
        { [&] { display.setText ("5.9"); }, 1, 1 },
        { [&] { display.setText ("5.9"); }, 1, 0 },
        { [&] { display.setText ("6.0"); }, 1, 1 },
        { [&] { lamp.setOn (true); }, 2, 1 },
        { [&] { lamp.setOn (true); }, 2, 0 },
        { [&] { lamp.setOn (false); }, 2, 1 },
        { [&] { key.setLit (false); }, 0, 0 },
        { [&] { key.setLit (true); }, 0, 1 },
        { [&] { key.setLit (true); }, 0, 0 },
        { [&] { key.setDimmed (true); }, 0, 1 },
        { [&] { key.setDimmed (true); }, 0, 0 },
        { [&] { key.setStyle (KeyStyle::Digit); }, 0, 0 },
        { [&] { key.setStyle (KeyStyle::Enter); }, 0, 1 },
        { [&] { key.setSubLegend ("0-255"); }, 0, 1 },
        { [&] { key.setSubLegend ("0-255"); }, 0, 0 },
        { [&] { key.setLegends ("PRE", "DLY"); }, 0, 1 },
        { [&] { key.setLegends ("PRE", "DLY"); }, 0, 0 },
        { [&] { key.setLegends ("PRE", ""); }, 0, 1 },
    };

    int n = 0;

    for (const auto& step : steps)
    {
        // Counting from here leaves out repaints that earlier steps caused.
        const int before = counters[step.widget]->count;
        step.action();
        EXPECT_EQ (counters[step.widget]->count - before, step.repaints) << "step " << n;
        ++n;
    }

    for (auto* widget : widgets)
        widget->setCachedComponentImage (nullptr);
}
