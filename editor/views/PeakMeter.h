#pragma once

#include "MeterScale.h"
#include "PartAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace corvane
{
// A horizontal level bar with its caption, on the scale of meterScale, over
// ticks at -24, -12 and -6 dB of a -60 ... 0 dB scale, so full scale ends on
// the -6 dB tick. It repaints 24 times a second and reads
// the level, which the audio thread publishes, when it paints.
class PeakMeter : public juce::Component,
                  private juce::Timer
{
public:
    PeakMeter (const std::atomic<float>& levelSource, const juce::String& label);
    ~PeakMeter() override;

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    float getLevelDb() const noexcept { return levelSource.load(); }

    // An empty meter rests without ticking; whoever polls the plug-in wakes it
    // when the level rises off the floor, and it moves at 24 Hz again.
    void wake();
    // Whether the bar is still moving (its ticks run).
    bool isMoving() const noexcept { return isTimerRunning(); }

    // Where the bar goes in a meter of these bounds, and its colour.
    struct Bar
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };
    static Bar barFor (float levelDb, juce::Rectangle<int> bounds);

private:
    // Repaints only when the bar would look different.
    void timerCallback() override;

    const std::atomic<float>& levelSource;
    const juce::String label;
    Bar shown;
};

} // namespace corvane
