/*
 * Plots the reverb's decay times and the send's tone response over a shared logarithmic frequency
 * axis. On a repaint each view reads the current parameter values, has drawCurveFrame() draw the
 * background and grid, and strokes curves that sweepPath() builds from the functions in curves.
 * Grid lines and curves both get their x from xAt(), which keeps them aligned. CurvePanel holds
 * the two views and passes refresh() on to them, and each repaints only if its own watch saw a
 * change.
 */
#include "CurveViews.h"

#include "CorvaneLookAndFeel.h"
#include "DecayBands.h"
#include "EngineParams.h"
#include "PanelPalette.h"
#include "Parameters.h"
#include "VoicingTables.h"

namespace corvane
{
using namespace corvane_panel;

namespace curves
{
    namespace
    {
        // The span is a factor of 1000, or three decades. The 3.0f in axisFraction() and the
        // 1000.0f in sweepFrequency() depend on it, so change all of them together.
        constexpr float kLowestHz = 20.0f, kHighestHz = 20000.0f;

    } // namespace

    // 20 Hz gives 0, 200 Hz a third and 2 kHz two thirds. Frequencies outside the axis are held at
    // its ends.
    float axisFraction (float hz) { return std::log10 (juce::jlimit (kLowestHz, kHighestHz, hz) / kLowestHz) / 3.0f; }

    // Equal steps of k are equal distances on the axis: halfway through the sweep is about 632 Hz.
    // n must be above zero.
    float sweepFrequency (int k, int n) { return kLowestHz * std::pow (1000.0f, (float) k / (float) n); }

    DecayTimes decayTimes (float decay, float rtLow, float rtHigh)
    {
        const auto bands = deliveredDecay (decay, rtLow, rtHigh);
        // The top of the plot is 15% above the longest band, but at least 1 s: a longest band of 2
        // s gives 2.3, and 0.5 s gives 1. The lower limit also keeps the division by scale in
        // DecayCurveView::paint() away from zero.
        return { bands.low, bands.mid, bands.high, std::max (1.0f, 1.15f * std::max ({ bands.high, bands.mid, bands.low })) };
    }

    float sendLevelDb (float hz, float lowCut, float highCutCorner, float tilt)
    {
        // Each as a multiple of its corner: the low cut, the high cut and the 250 Hz tilt shelf.
        const float overLowCut = hz / lowCut;
        const float overHighCut = hz / highCutCorner, overShelf = hz / 250.0f;
        // Each cut is about 3 dB down at its own corner, and the shelf gives half its tilt at 250
        // Hz, so a tilt of 6 adds 3 dB there. Both corners must be above zero, since they are
        // divisors.
        return 20.0f * std::log10 (overLowCut / std::sqrt (overLowCut * overLowCut + 1.0f))
            - 10.0f * std::log10 (overHighCut * overHighCut + 1.0f) + tilt / (overShelf * overShelf + 1.0f);
    }

    float effectiveHighCut (float highCut, float characterPreset)
    {
        // Zero counts as a set value; only a negative one selects the voicing's default. The
        // character arrives as a float and is rounded, so 1.9999 picks voicing 2 and not 1.
        return highCut >= 0.0f ? highCut : voicingFor ((Voicing) std::lround (characterPreset)).defaultHighCutHz;
    }
} // namespace curves

//==============================================================================
namespace
{
    // The plot inside a view: 34 units in from each side, 22 from top and bottom.
    juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds)
    {
        // The widths are held at zero, so a view smaller than its margins gives an empty plot and
        // not a negative one.
        return { bounds.getX() + 34.0f, bounds.getY() + 22.0f, std::max (0.0f, bounds.getWidth() - 68.0f),
                 std::max (0.0f, bounds.getHeight() - 44.0f) };
    }

    float xAt (juce::Rectangle<float> plot, float hz) { return plot.getX() + plot.getWidth() * curves::axisFraction (hz); }

    // A path through the sweep points of n steps, heights given by a function of frequency.
    template <typename HeightOf> juce::Path sweepPath (juce::Rectangle<float> plot, int n, HeightOf heightOf)
    {
        juce::Path path;
        // Runs to k = n inclusive, so n steps give n + 1 points and the curve reaches both ends of
        // the axis.
        for (int k = 0; k <= n; ++k)
        {
            const float hz = curves::sweepFrequency (k, n);
            const juce::Point<float> point (xAt (plot, hz), heightOf (hz));
            if (k == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
        return path;
    }

    juce::String letterSpaced (const juce::String& text)
    {
        juce::String spaced;
        for (int i = 0; i < text.length(); ++i)
        {
            // A thin space goes between characters but not before the first: "AB" becomes three
            // characters.
            if (i > 0)
                spaced << juce::String::charToString ((juce::juce_wchar) 0x2009);
            spaced << juce::String::charToString (text[i]);
        }
        return spaced;
    }
} // namespace

CurveBase::CurveBase (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse),
      watch (stateToUse)
{}

void CurveBase::refresh()
{
    if (watch.moved())
        repaint();
}

float CurveBase::parameter (Param param) const
{
    auto& p = parameterOf (state, param);
    // getValue() is normalised to 0...1; the conversion gives the parameter's own units, such as
    // Hz, which the curve functions expect.
    return p.convertFrom0to1 (p.getValue());
}

juce::Rectangle<float> CurveBase::titleArea() const
{
    const auto b = getLocalBounds().toFloat();
    return { b.getX() + 10.0f, b.getY() + 7.0f, std::max (0.0f, b.getWidth() - 20.0f),
             std::min (std::max (0.0f, b.getHeight() - 14.0f), 12.0f) };
}

juce::Rectangle<float> CurveBase::drawCurveFrame (juce::Graphics& g, const juce::String& title)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette::windowFill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (palette::outlineGrey);
    // Half a unit in, so that the one-unit outline lies wholly inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);

    g.setFont (monoFont (11.0f, 400));
    g.setColour (palette::signalGreen);
    g.drawText (letterSpaced (title), titleArea(), juce::Justification::topLeft, false);

    const auto plot = plotArea (bounds);
    g.setFont (monoFont (8.5f, 400));
    const int bottom = (int) (bounds.getY() + bounds.getHeight());
    for (const float hz : { 100.0f, 1000.0f, 10000.0f })
    {
        const int x = (int) xAt (plot, hz);
        g.setColour (atAlpha (palette::outlineGrey, 0.55f));
        g.drawVerticalLine (x, bounds.getY() + 20.0f, bounds.getBottom() - 16.0f);
        g.setColour (palette::legendGrey);
        // 100 is printed as "100", 10000 as "10k".
        const auto label = hz >= 1000.0f ? juce::String ((int) (hz / 1000.0f)) + "k" : juce::String ((int) hz);
        g.drawText (label, juce::Rectangle<int> (x - 14, bottom - 15, 28, 12), juce::Justification::centred, false);
    }
    return plot;
}

void DecayCurveView::paint (juce::Graphics& g)
{
    const auto plot = drawCurveFrame (g, "RT60 DELIVERED");
    const float rtLow = parameter (Param::rtLow), rtHigh = parameter (Param::rtHigh);
    const auto times = curves::decayTimes (parameter (Param::decay), rtLow, rtHigh);
    // Zero seconds lies on the bottom edge and times.scale on the top. With a scale of 2.3, 2 s is
    // drawn 87% of the way up.
    const auto heightOf = [&] (float seconds) { return plot.getY() + plot.getHeight() - seconds / times.scale * plot.getHeight(); };
    // The bands meet in a step, not a slope; a frequency exactly at either shelf counts as the
    // middle band.
    const auto bandFactor = [] (float hz, float low, float high) {
        return hz < kTankLowShelfHz ? low : hz > kTankHighShelfHz ? high : 1.0f;
    };

    g.setColour (atAlpha (palette::legendGrey, 0.3f));
    // The reference uses fixed low and high factors on the current middle decay, so it moves with
    // the decay but not with rtLow or rtHigh. It is stroked first to lie beneath the delivered
    // curve.
    g.strokePath (sweepPath (plot, 60, [&] (float hz) { return heightOf (bandFactor (hz, 1.63f, 0.62f) * times.mid); }),
                  juce::PathStrokeType (3.5f));

    const float lowFactor = deliveredLowFactor (rtLow), highFactor = deliveredHighFactor (rtHigh);
    g.setColour (palette::signalGreen);
    g.strokePath (sweepPath (plot, 120, [&] (float hz) { return heightOf (bandFactor (hz, lowFactor, highFactor) * times.mid); }),
                  juce::PathStrokeType (1.6f));

    g.setFont (monoFont (8.5f, 400));
    g.setColour (palette::legendGrey);
    g.drawText (juce::String (times.low, 2) + " / " + juce::String (times.mid, 2) + " / " + juce::String (times.high, 2) + " s",
                titleArea(), juce::Justification::topRight, false);

    const auto b = getLocalBounds().toFloat();
    // Places the caption on the last 12 units above a 20-unit bottom margin: in a view 200 high it
    // covers 168 to 180. In a lower view the line shrinks to what is left, down to nothing.
    const float d = std::max (0.0f, b.getHeight() - 40.0f), e = std::min (d, 12.0f);
    g.drawText ("reference shape",
                juce::Rectangle<float> (b.getX() + 36.0f, b.getY() + 20.0f + d - e, std::max (0.0f, b.getWidth() - 72.0f), e),
                juce::Justification::bottomRight, false);
}

void ToneCurveView::paint (juce::Graphics& g)
{
    const auto plot = drawCurveFrame (g, "SEND RESPONSE");
    const float lowCut = parameter (Param::lowCut), tilt = parameter (Param::lowTilt);
    // With highCut at -1 the character's own high cut is what the user hears.
    const float highCut = curves::effectiveHighCut (parameter (Param::highCut), parameter (Param::preset));
    // Only the curve uses this limited corner; the printed value below stays the effective high
    // cut.
    const float corner = std::max (highCut, 200.0f);

    g.setColour (atAlpha (palette::outlineGrey, 0.6f));
    // The middle of the plot is 0 dB.
    g.drawHorizontalLine ((int) (plot.getY() + plot.getHeight() / 2.0f), plot.getX(), plot.getRight());

    g.setColour (palette::signalGreen);
    g.strokePath (sweepPath (plot, 160,
                             [&] (float hz)
                             {
                                 // The plot's height spans 24 dB: +12 touches the top and -12 the
                                 // bottom. Levels down to -24 run on below the plot, so a steep
                                 // fall leaves it at an angle instead of flattening along the
                                 // edge.
                                 const float level = juce::jlimit (-24.0f, 12.0f, curves::sendLevelDb (hz, lowCut, corner, tilt));
                                 return plot.getY() + plot.getHeight() / 2.0f - level / 24.0f * plot.getHeight();
                             }),
                  juce::PathStrokeType (1.6f));

    g.setFont (monoFont (8.5f, 400));
    g.setColour (palette::legendGrey);
    g.drawText (juce::String (juce::roundToInt (lowCut)) + " Hz - " + juce::String (highCut / 1000.0f, 1) + " kHz", titleArea(),
                juce::Justification::topRight, false);
}

//==============================================================================
CurvePanel::CurvePanel (juce::AudioProcessorValueTreeState& state)
    : decayView (state),
      toneView (state)
{
    addAndMakeVisible (decayView);
    addAndMakeVisible (toneView);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff141616));
    closeButton.setColour (juce::TextButton::textColourOffId, palette::keyLegend);
    // The editor's close action deletes this panel, so it comes last.
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);
}

void CurvePanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (atAlpha (palette::panelBase, 0.98f));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (palette::outlineGrey);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);
}

void CurvePanel::refresh()
{
    // Each view keeps a watch of its own, so both have to be asked; one seeing the change doesn't
    // use it up for the other.
    decayView.refresh();
    toneView.refresh();
}

void CurvePanel::resized()
{
    auto area = getLocalBounds().reduced (16);
    auto buttonRow = area.removeFromBottom (28);
    closeButton.setBounds (buttonRow.removeFromRight (88));
    // The button row is cut off first, then the rest is shared around an 8-unit gap. A panel 600
    // high leaves 540, giving each view 266; an odd unit goes to toneView, which takes whatever
    // remains.
    const int half = std::max (0, area.getHeight() / 2 - 4);
    decayView.setBounds (area.removeFromTop (half));
    area.removeFromTop (8);
    toneView.setBounds (area);
}
} // namespace corvane
