/*
 * Paints a round lamp and drives a row of four as a headroom display. addTo names and places the
 * lamps on the canvas once; after that each call of show turns a peak into four on/off states, and
 * a lamp repaints only when its own state changes.
 */
#include "Lamp.h"

#include "MeterScale.h"
#include "PanelGeometry.h"
#include "PanelPalette.h"
#include "PanelTips.h"

namespace corvane_panel
{
Lamp::Lamp (LampColour lampColour)
    : colour (lampColour)
{}

void Lamp::setOn (bool shouldBeOn)
{
    if (on != shouldBeOn)
    {
        on = shouldBeOn;
        repaint();
    }
}

void Lamp::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // One unit is kept free on each side for the outline; a lamp too small for that draws nothing.
    const float w = (float) juce::jmax (bounds.getWidth() - 2, 0);
    const float h = (float) juce::jmax (bounds.getHeight() - 2, 0);

    if (w == 0.0f || h == 0.0f)
        return;

    const bool green = colour == LampColour::green;
    const auto litColour = green ? palette::signalGreen : palette::signalRed;
    const auto unlitColour = green ? palette::signalGreenOff : palette::signalRedOff;
    const juce::Rectangle<float> body ((float) bounds.getX() + 1.0f, (float) bounds.getY() + 1.0f, w, h);

    if (on)
    {
        g.setColour (atAlpha (litColour, 0.3f));
        // The glow reaches 0.35 of the width beyond the body, 3.5 units for a body 10 wide, and is
        // clipped at the component's edge.
        g.fillEllipse (body.expanded (0.35f * w));
    }

    g.setColour (on ? litColour : unlitColour);
    g.fillEllipse (body);

    g.setColour (atAlpha (juce::Colours::white, on ? 0.55f : 0.12f));
    g.fillEllipse (body.getX() + 0.22f * w, body.getY() + 0.18f * h, 0.3f * w, 0.26f * h);

    g.setColour (atAlpha (juce::Colours::black, 0.55f));
    g.drawEllipse (body, 1.0f);
}

void HeadroomLamps::addTo (juce::Component& canvas)
{
    for (size_t i = 0; i < lamps.size(); ++i)
    {
        lamps[i].setComponentID ("headroomLamps." + juce::String (i));
        lamps[i].setTitle ("Headroom lamp " + juce::String (i + 1));
        lamps[i].tooltipSource = [i] { return corvane::headroomLampTip ((int) i); };
        lamps[i].setBounds (layout::toRect (layout::headroomLamps.cell ((int) i)));
        canvas.addAndMakeVisible (lamps[i]);
    }
}

void HeadroomLamps::show (float peak)
{
    // The held peak stays in hold from one call to the next, so the lamps depend on earlier peaks
    // too.
    const auto lit = corvane::meterScale::updateHeadroomHold (hold, peak);
    for (size_t i = 0; i < lamps.size(); ++i)
        lamps[i].setOn (lit[i]);
}
} // namespace corvane_panel
