#pragma once

#include "PartAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace corvane
{
// A horizontal level bar with its caption: the bar spans -54 dB (empty) to
// +6 dB (full) over ticks at -24, -12 and -6 dB of a -60 ... 0 dB scale, so
// full scale ends on the -6 dB tick. It repaints 24 times a second and reads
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

// The HEADROOM lamps' driver: the held input peak jumps up at once and falls
// by about 6.9 dB per tick; the lamps light at about -28.2, -19.8, -9.9 and
// -2.1 dB of that held peak. Returns which of the four lamps are on.
std::array<bool, 4> updateHeadroomHold (float& hold, float peak);
} // namespace corvane
