/*
 * Draws text as seven-segment digits, scaled from the component's height. setText() stores the
 * text and asks for a repaint; paint() then has layout() turn it into cells, which get their
 * segment bits from segmentCode(). Cells are placed from the right edge leftwards, so text too
 * long for the width runs off on the left.
 */
#include "SegDisplay.h"

#include "PanelPalette.h"

namespace corvane_panel
{
namespace
{
    // Indexed by digit value. The bits follow the order of the segments array in paint(), so the
    // two must change together.
    constexpr int kSegmentCodes[] { 63, 6, 91, 79, 102, 109, 125, 7, 127, 111 };

    // A flat bar with pointed ends: a is its full length, t its thickness, and x, y the top left
    // of its box.
    juce::Path horizontalSegment (float x, float y, float a, float t)
    {
        juce::Path p;
        p.startNewSubPath (x + t / 2, y);
        p.lineTo (x + a - t / 2, y);
        p.lineTo (x + a, y + t / 2);
        p.lineTo (x + a - t / 2, y + t);
        p.lineTo (x + t / 2, y + t);
        p.lineTo (x, y + t / 2);
        p.closeSubPath();
        return p;
    }

    juce::Path verticalSegment (float x, float y, float v, float t)
    {
        juce::Path p;
        p.startNewSubPath (x, y + t / 2);
        p.lineTo (x + t / 2, y);
        p.lineTo (x + t, y + t / 2);
        p.lineTo (x + t, y + v - t / 2);
        p.lineTo (x + t / 2, y + v);
        p.lineTo (x, y + v - t / 2);
        p.closeSubPath();
        return p;
    }
} // namespace

void SegDisplay::setText (const juce::String& newText)
{
    if (text != newText)
    {
        text = newText;
        repaint();
    }
}

int SegDisplay::segmentCode (juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return kSegmentCodes[c - '0'];

    // 64 is 1 << 6, which lights the middle bar alone.
    return c == '-' ? 64 : -1;
}

std::vector<SegDisplay::Cell> SegDisplay::layout (const juce::String& text, float w, float h)
{
    // With h = 100 a digit is 62 wide, its cell 71.92 and a point's cell 28.77. On a width of 200,
    // "1.5" puts the 5 at 128.08, the point at 99.31 and the 1 at 27.39.
    const float D = h * 0.62f;
    const float P = D * 1.16f;
    const float Q = P * 0.4f;
    float cursor = w;
    std::vector<Cell> cells;

    for (int i = text.length(); --i >= 0;)
    {
        const auto c = text[i];

        if (c == '.')
        {
            cursor -= Q;
            cells.push_back ({ Cell::Kind::point, cursor, 0 });
            continue;
        }

        cursor -= P;
        const int code = segmentCode (c);
        // A blank stores 0 instead of -1, so no cell carries negative segment bits.
        cells.push_back ({ code < 0 ? Cell::Kind::blank : Cell::Kind::digit, cursor, juce::jmax (code, 0) });
    }

    return cells;
}

void SegDisplay::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();

    if (W <= 0.0f || H <= 0.0f)
        return;

    // The top of each digit leans right; the bottom stays in place.
    g.addTransform (juce::AffineTransform::shear (-0.09f, 0.0f).translated (0.09f * H, 0.0f));

    const float D = H * 0.62f;
    const float P = D * 1.16f;
    const float Q = P * 0.4f;
    const float t = H * 0.13f;
    // The gap left at both ends of a segment, which keeps neighbours from touching. At H = 100 the
    // gap is 3.9, horizontal bars are 41.2 long and vertical ones 35.7.
    const float m = t * 0.3f;
    const float a = D - t - 2 * m;
    const float v = (H - t) * 0.5f - 2 * m;
    const auto unlit = atAlpha (palette::signalGreen, 0.1f);

    for (const auto& cell : layout (text, W, H))
    {
        if (cell.kind == Cell::Kind::point)
        {
            const float d = H * 0.14f;
            g.setColour (palette::signalGreen);
            g.fillEllipse (cell.left + Q * 0.5f - d * 0.5f, H - d * 1.15f, d, d);
            continue;
        }

        if (cell.kind == Cell::Kind::blank)
            continue;

        const float L = cell.left + (P - D) * 0.5f;
        // Position in this array is the bit number tested below.
        const juce::Path segments[] {
            horizontalSegment (L + t / 2 + m, 0.0f, a, t),
            verticalSegment (L + D - t, t / 2 + m, v, t),
            verticalSegment (L + D - t, H / 2 + m, v, t),
            horizontalSegment (L + t / 2 + m, H - t, a, t),
            verticalSegment (L, H / 2 + m, v, t),
            verticalSegment (L, t / 2 + m, v, t),
            horizontalSegment (L + t / 2 + m, (H - t) * 0.5f, a, t),
        };

        for (int bit = 0; bit < 7; ++bit)
        {
            // Segments that are off are still drawn, at a tenth of the opacity.
            g.setColour ((cell.code >> bit) & 1 ? palette::signalGreen : unlit);
            g.fillPath (segments[bit]);
        }
    }
}
} // namespace corvane_panel
