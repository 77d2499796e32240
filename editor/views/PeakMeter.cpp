/*
 * Turns a decibel level into a coloured bar and redraws it only when the bar changes. Each tick
 * works out the bar with barFor and compares it with the one kept in shown; paint calls barFor
 * again with the level of that moment. The timer stops itself once the bar rests empty, and from
 * then on only wake can start it again.
 */
#include "PeakMeter.h"

#include "CorvaneLookAndFeel.h"
#include "PanelPalette.h"

namespace corvane
{
using namespace corvane_panel;

namespace
{
    constexpr float kTickScaleFloorDb = -60.0f;
    constexpr float kTickDb[] { -24.0f, -12.0f, -6.0f };
    constexpr int kCaptionWidth = 24;

    // The track: the bounds less the caption, one unit in at top and bottom.
    juce::Rectangle<int> trackIn (juce::Rectangle<int> bounds)
    {
        const int caption = std::min (bounds.getWidth(), kCaptionWidth);
        return { bounds.getX() + caption, bounds.getY() + 1, bounds.getWidth() - caption, std::max (bounds.getHeight() - 2, 0) };
    }
} // namespace

PeakMeter::PeakMeter (const std::atomic<float>& source, const juce::String& caption)
    : levelSource (source),
      label (caption)
{
    // Clicks pass through the meter to whatever lies behind it.
    setInterceptsMouseClicks (false, false);
    startTimerHz (24);
}

PeakMeter::~PeakMeter() { stopTimer(); }

void PeakMeter::timerCallback()
{
    // The position counts as well as the size, so a resize also brings a repaint. The default bar
    // in shown has no signal colour, so the first tick repaints even at silence, and the next one
    // may stop the timer.
    const auto bar = barFor (levelSource.load(), getLocalBounds());
    if (bar.area == shown.area && bar.colour == shown.colour)
    {
        // An empty bar that stays empty needs no ticks until the level rises (see wake).
        if (bar.area.isEmpty())
            stopTimer();
        return;
    }
    shown = bar;
    repaint();
}

void PeakMeter::wake()
{
    // The check on the timer matters because starting a running timer begins its interval anew,
    // and frequent calls could then hold back the ticks.
    if (! isTimerRunning() && levelSource.load() > meterScale::floorDb)
        startTimerHz (24);
}

PeakMeter::Bar PeakMeter::barFor (float levelDb, juce::Rectangle<int> bounds)
{
    const auto track = trackIn (bounds).toFloat();
    const float level = juce::jlimit (meterScale::floorDb, meterScale::ceilingDb, levelDb);
    // The bar keeps 1.5 units clear at each end of the track. On a track 76 wide, a level halfway
    // up the scale gives 0.5 * 73 = 36.5. A track under 3 wide would give a negative width, hence
    // the limit at 0.
    const float width
        = std::max ((level - meterScale::floorDb) / (meterScale::ceilingDb - meterScale::floorDb) * (track.getWidth() - 3.0f), 0.0f);
    // The whole bar takes one colour. A level exactly on a threshold still has the lower colour.
    const auto colour = level > meterScale::redAboveDb ? palette::signalRed
        : level > meterScale::amberAboveDb             ? palette::signalAmber
                                                       : palette::signalGreen;
    return { { track.getX() + 1.5f, track.getY() + 1.5f, width, std::max (track.getHeight() - 3.0f, 0.0f) }, colour };
}

void PeakMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setFont (monoFont (8.5f, 400));
    g.setColour (palette::legendGrey);
    g.drawText (label, bounds.withWidth (std::min (bounds.getWidth(), kCaptionWidth)), juce::Justification::centredLeft, false);

    const auto track = trackIn (bounds).toFloat();
    g.setColour (palette::windowFill);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (palette::outlineGrey);
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    g.setColour (atAlpha (palette::outlineGrey, 0.75f));
    for (const float tick : kTickDb)
    {
        // The share of the 60 dB tick scale: -24 dB lies at 0.6 of the track, -12 dB at 0.8 and -6
        // dB at 0.9.
        const float t = juce::jlimit (0.0f, 1.0f, (tick - kTickScaleFloorDb) / -kTickScaleFloorDb);
        const float x = track.getX() + 1.5f + (track.getWidth() - 3.0f) * t;
        g.drawLine (x, track.getY() + 1.0f, x, track.getBottom() - 1.0f, 0.6f);
    }

    // Drawn after the ticks, so the bar covers those it has passed.
    const auto bar = barFor (levelSource.load(), bounds);
    g.setColour (bar.colour);
    g.fillRoundedRectangle (bar.area, 1.5f);
}

std::unique_ptr<juce::AccessibilityHandler> PeakMeter::createAccessibilityHandler()
{
    // The text is made from the level at the time of the call, not from the bar last drawn.
    return corvane_panel::readOnlyPartHandler (*this, juce::AccessibilityRole::progressBar,
                                               [this] { return meterScale::levelText (getLevelDb()); });
}

} // namespace corvane
