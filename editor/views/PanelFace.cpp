/*
 * Paints the fixed background of the panel in the units of the layout constants, from back to
 * front: the gradient, then plate by plate with the legends and display windows that lie on it.
 * Each plate is filled before its text, since a later fill would cover what is already there. The
 * wordmark and the status are held as references and read anew at each paint, so their owner must
 * outlive this component and repaint it when either changes.
 */
#include "PanelFace.h"

#include "CorvaneLookAndFeel.h"
#include "PanelGeometry.h"
#include "PanelPalette.h"

namespace corvane
{
namespace
{
    using namespace corvane_panel;

    // The one-unit outline is centred on its path, so the path runs half a unit inside r: for a
    // plate 100 wide it starts at x + 0.5 and is 99 wide, and the stroke fills the plate exactly
    // to its edge. The limits at 0 keep a plate under one unit from getting a negative size.
    void drawPlate (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setColour (palette::plateFill);
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (palette::outlineGrey);
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                juce::jmax (r.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);
        // A faint highlight just under the top outline. It stops 7 units short of each side, past
        // the corner radius of 6, so the straight line stays clear of the rounded corners.
        g.setColour (atAlpha (juce::Colours::white, 0.05f));
        g.drawLine (r.getX() + 7.0f, r.getY() + 1.5f, r.getRight() - 7.0f, r.getY() + 1.5f, 1.0f);
    }

    // Draws the text twice: first in translucent white one unit lower, then in grey at its true
    // place. The order matters, as the grey must cover the white except for the thin lower edge
    // that makes the letters look cut in.
    void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification justification,
                           float size)
    {
        g.setFont (corvane::monoFont (size, 400));
        g.setColour (atAlpha (juce::Colours::white, 0.55f));
        g.drawText (text, r.translated (0.0f, 1.0f), justification, false);
        g.setColour (palette::legendGrey);
        g.drawText (text, r, justification, false);
    }
} // namespace

PanelFace::PanelFace (const std::unique_ptr<juce::Drawable>& wordmarkToDraw, const juce::String& statusToDraw)
    : wordmark (wordmarkToDraw),
      status (statusToDraw)
{}

void PanelFace::paint (juce::Graphics& g)
{
    // Both end points have x = 0, so the gradient runs straight down, from slightly lighter at the
    // top to slightly darker at the canvas height.
    g.setGradientFill (juce::ColourGradient (palette::panelBase.brighter (0.05f), 0.0f, 0.0f, palette::panelBase.darker (0.06f), 0.0f,
                                             (float) layout::canvas.height, false));
    g.fillRect (toRect (layout::canvas));

    drawPlate (g, toFloat (layout::headerPlate));

    // Without a wordmark its place stays blank. With one, it keeps to the top left and is scaled
    // down to fit but never enlarged.
    if (wordmark != nullptr)
        wordmark->drawWithin (g, toFloat (layout::wordmark),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop | juce::RectanglePlacement::onlyReduceInSize,
                              1.0f);

    juce::String product;

    for (auto c : juce::String ("CORVANE"))
    {
        // A thin space goes before each letter but the first, so the seven letters get six spaces
        // between them.
        if (product.isNotEmpty())
            product += juce::String::charToString ((juce::juce_wchar) 0x2009);

        product += juce::String::charToString (c);
    }

    g.setFont (corvane::monoFont (9.5f, 400));
    g.setColour (palette::legendGrey);
    g.drawText (product, toFloat (layout::productLegend), juce::Justification::topLeft, false);

    drawEngravedText (g, "HEADROOM", toFloat (layout::headroomLegend), juce::Justification::centredRight, 9.0f);

    const char* displayLegends[] { "SEC", "LEVEL", "DELAY", "DRY / WET" };

    // The index ties a legend to its plate and its window, so the legends must stay in the order
    // of the layout's cells.
    for (int i = 0; i < 4; ++i)
    {
        drawPlate (g, toFloat (layout::displayPlates.cell (i)));
        drawEngravedText (g, displayLegends[i], toFloat (layout::displayLegend (i)), juce::Justification::centred, 9.5f);
        const auto window = toFloat (layout::displayWindow (i));
        g.setColour (palette::windowFill);
        g.fillRoundedRectangle (window, 3);
        g.setColour (atAlpha (juce::Colours::black, 0.55f));
        g.drawRoundedRectangle (window.reduced (0.5f), 3, 1);
    }

    const char* filterLegends[] { "LOW CUT   Hz", "HIGH CUT   Hz", "RT LOW FREQ RANGE", "RT HIGH FREQ RANGE" };

    for (int section = 0; section < 4; ++section)
    {
        drawPlate (g, toFloat (layout::filterPlate (section)));
        drawEngravedText (g, filterLegends[section], toFloat (layout::filterLegend (section)), juce::Justification::centredLeft, 9.5f);
    }

    drawPlate (g, toFloat (layout::parameterPlate));
    drawEngravedText (g, "PARAMETER", toFloat (layout::parameterLegend), juce::Justification::centredLeft, 9.5f);
    drawEngravedText (g, "SELECT  /  KEY IN VALUE  /  ENTER", toFloat (layout::parameterHint), juce::Justification::centredRight, 9.0f);

    drawPlate (g, toFloat (layout::presetPlate));
    drawEngravedText (g, "PRESET LIBRARY", toFloat (layout::presetLegend), juce::Justification::centredLeft, 11.0f);
    drawEngravedText (g, status, toFloat (layout::presetStatus), juce::Justification::centredRight, 11.0f);

    drawPlate (g, toFloat (layout::programPlate));
    const char* programLegends[] { "PROGRAM", "ECHO / DLY", "MEMORY" };

    // The three columns share the one plate drawn above, unlike the displays, which get a plate
    // each.
    for (int column = 0; column < 3; ++column)
        drawEngravedText (g, programLegends[column], toFloat (layout::programLegends.cell (column)), juce::Justification::centred, 9.0f);

    drawPlate (g, toFloat (layout::dataEntryPlate));
    drawEngravedText (g, "DATA ENTRY", toFloat (layout::dataEntryLegend), juce::Justification::centred, 9.0f);

    drawPlate (g, toFloat (layout::togglePlate));
}
} // namespace corvane
