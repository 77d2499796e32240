#pragma once

#include "Parameters.h"
#include "ParameterSnapshot.h"
#include "ParameterTable.h"

#include <array>

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
// The sums behind the curve views, free of drawing so they can be checked.
namespace curves
{
    // A frequency on the plots' 20 Hz ... 20 kHz log axis, as a fraction of the plot width.
    float axisFraction (float hz);
    // Point k of a sweep of n steps from 20 Hz to 20 kHz.
    float sweepFrequency (int k, int n);

    struct DecayTimes
    {
        float low, mid, high; // seconds
        float scale; // seconds at the top of the plot
    };
    // The engine's delivered decay per band, and the plot's scale for it.
    DecayTimes decayTimes (float decay, float rtLow, float rtHigh);

    // The send response in dB at a frequency: a first-order high pass at
    // lowCut, a first-order low pass at the high-cut corner and a low shelf of
    // tilt dB around 250 Hz.
    float sendLevelDb (float hz, float lowCut, float highCutCorner, float tilt);

    // The high cut the user hears: highCut, or the character voicing's own
    // when highCut is negative.
    float effectiveHighCut (float highCut, float characterPreset);
} // namespace curves

// A plot over the 20 Hz ... 20 kHz axis, drawn from the current parameter
// values. It has no timer of its own: whoever polls the plug-in calls refresh().
class CurveBase : public juce::Component
{
public:
    explicit CurveBase (juce::AudioProcessorValueTreeState& state);

    // Repaints only when a parameter moved since the last look.
    void refresh();

protected:
    float parameter (Param param) const;
    // The frame, title and frequency grid; returns the plot area.
    juce::Rectangle<float> drawCurveFrame (juce::Graphics& g, const juce::String& title);
    // The title line, where the views print their values.
    juce::Rectangle<float> titleArea() const;

private:
    juce::AudioProcessorValueTreeState& state;
    ParameterWatch watch;
};

// The delivered RT60 per band over a reference shape.
class DecayCurveView : public CurveBase
{
public:
    using CurveBase::CurveBase;
    void paint (juce::Graphics& g) override;
};

// The level response of the send's low cut, high cut and low tilt.
class ToneCurveView : public CurveBase
{
public:
    using CurveBase::CurveBase;
    void paint (juce::Graphics& g) override;
};

// The CURVES overlay: both plots and a CLOSE button.
class CurvePanel : public juce::Component
{
public:
    explicit CurvePanel (juce::AudioProcessorValueTreeState& state);

    // Set by the editor; closing deletes the panel.
    std::function<void()> onClose;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // Both views look at the parameters again.
    void refresh();

    DecayCurveView decayView;
    ToneCurveView toneView;
    juce::TextButton closeButton { "CLOSE" };
};
} // namespace corvane
