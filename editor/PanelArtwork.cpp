/*
 * Paints the panel's fixed artwork: the background, the plates, the engraved legends, the wordmark
 * and the preset status. Coordinates are literal canvas units, so a plate moved here does not move
 * the keys or displays that sit on it. Painting runs from back to front, each plate before the
 * text on it, as a plate's fill would cover anything drawn earlier.
 */
#include "CorvaneReverbAudioProcessorEditor.h"

using namespace corvane_panel;

void CorvaneReverbAudioProcessorEditor::drawPanel (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (palette::panelBase.brighter (0.05f), 0.0f, 0.0f,
                                             palette::panelBase.darker (0.06f), 0.0f, (float) canvasHeight, false));
    g.fillRect (0, 0, canvasWidth, canvasHeight);

    drawPlate (g, { 24, 24, 1296, 48 });

    // The wordmark may be missing, and the panel is then drawn without it. It sits at the top left
    // of its box and is shrunk to fit but never enlarged.
    if (wordmark != nullptr)
        wordmark->drawWithin (g, { 40, 31, 55, 20 }, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop
                                                       | juce::RectanglePlacement::onlyReduceInSize,
                              1.0f);

    juce::String product;

    // Spaces the letters out with a thin space (U+2009) between them and none before the first, so
    // seven letters get six spaces.
    for (auto c : juce::String ("CORVANE"))
    {
        if (product.isNotEmpty())
            product += juce::String::charToString ((juce::juce_wchar) 0x2009);

        product += juce::String::charToString (c);
    }

    g.setFont (corvane::monoFont (9.5f, 400));
    g.setColour (palette::legendGrey);
    g.drawText (product, juce::Rectangle<float> (40, 54, 220, 11), juce::Justification::topLeft, false);

    drawEngravedText (g, "HEADROOM", { 366, 32, 130, 16 }, juce::Justification::centredRight, 9.0f);

    const char* displayLegends[] { "SEC", "LEVEL", "DELAY", "DRY / WET" };

    for (int i = 0; i < 4; ++i)
    {
        // Plates start at 40, 200, 360 and 520; at 152 wide they leave gaps of 8.
        const float x = 40.0f + 160.0f * (float) i;
        drawPlate (g, { x, 88, 152, 88 });
        drawEngravedText (g, displayLegends[i], { x, 92, 152, 16 }, juce::Justification::centred, 9.5f);
        g.setColour (palette::windowFill);
        g.fillRoundedRectangle (x + 4, 108, 144, 48, 3);
        g.setColour (atAlpha (juce::Colours::black, 0.55f));
        // The half-unit inset puts the one-unit stroke wholly inside the window's edge instead of
        // across it.
        g.drawRoundedRectangle (x + 4.5f, 108.5f, 143, 47, 3, 1);
    }

    const std::pair<juce::Point<float>, const char*> filterSections[] {
        { { 24, 192 }, "LOW CUT   Hz" },
        { { 360, 192 }, "HIGH CUT   Hz" },
        { { 24, 296 }, "RT LOW FREQ RANGE" },
        { { 360, 296 }, "RT HIGH FREQ RANGE" },
    };

    for (const auto& [origin, legend] : filterSections)
    {
        drawPlate (g, { origin.x, origin.y, 328, 88 });
        drawEngravedText (g, legend, { origin.x + 16, origin.y + 6, 296, 16 }, juce::Justification::centredLeft, 9.5f);
    }

    drawPlate (g, { 24, 400, 664, 248 });
    drawEngravedText (g, "PARAMETER", { 40, 408, 200, 16 }, juce::Justification::centredLeft, 9.5f);
    drawEngravedText (g, "SELECT  /  KEY IN VALUE  /  ENTER", { 392, 408, 280, 16 }, juce::Justification::centredRight, 9.0f);

    drawPlate (g, { 720, 88, 600, 88 });
    drawEngravedText (g, "PRESET LIBRARY", { 744, 96, 288, 16 }, juce::Justification::centredLeft, 11.0f);
    drawEngravedText (g, statusText, { 1040, 96, 168, 16 }, juce::Justification::centredRight, 11.0f);

    // Three legend columns of 96, at 744, 840 and 936, fill the plate's width of 288 exactly.
    drawPlate (g, { 744, 192, 288, 352 });
    drawEngravedText (g, "PROGRAM", { 744, 200, 96, 16 }, juce::Justification::centred, 9.0f);
    drawEngravedText (g, "ECHO / DLY", { 840, 200, 96, 16 }, juce::Justification::centred, 9.0f);
    drawEngravedText (g, "MEMORY", { 936, 200, 96, 16 }, juce::Justification::centred, 9.0f);

    drawPlate (g, { 1040, 192, 256, 352 });
    drawEngravedText (g, "DATA ENTRY", { 1040, 200, 256, 16 }, juce::Justification::centred, 9.0f);

    drawPlate (g, { 720, 560, 600, 88 });
}

void CorvaneReverbAudioProcessorEditor::drawPlate (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (palette::plateFill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (palette::outlineGrey);
    // Inset by half the stroke, so the outline stays within the plate; the jmax keeps a tiny plate
    // from giving a negative size.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                            juce::jmax (r.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);
    g.setColour (atAlpha (juce::Colours::white, 0.05f));
    // A faint highlight just under the top outline. It stops 7 units short of each side, clear of
    // the corners of radius 6.
    g.drawLine (r.getX() + 7.0f, r.getY() + 1.5f, r.getRight() - 7.0f, r.getY() + 1.5f, 1.0f);
}

void CorvaneReverbAudioProcessorEditor::drawEngravedText (juce::Graphics& g, const juce::String& text,
                                                          juce::Rectangle<float> r, juce::Justification justification,
                                                          float size)
{
    // A pale copy one unit lower, then the legend over it, makes the text look cut into the panel.
    // In the other order the pale copy would cover the legend.
    g.setFont (corvane::monoFont (size, 400));
    g.setColour (atAlpha (juce::Colours::white, 0.55f));
    g.drawText (text, r.translated (0.0f, 1.0f), justification, false);
    g.setColour (palette::legendGrey);
    g.drawText (text, r, justification, false);
}
