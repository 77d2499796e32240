#pragma once

#include "PartAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace corvane_panel
{
enum class LampColour
{
    red = 0,
    green = 1
};

// A round indicator lamp with a glow when on.
class Lamp : public juce::Component,
             public LiveTooltip
{
public:
    explicit Lamp (LampColour lampColour);

    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return readOnlyPartHandler (*this, juce::AccessibilityRole::image, [this] { return juce::String (on ? "lit" : "dark"); });
    }

private:
    const LampColour colour;
    bool on = false;
};

// The four HEADROOM lamps, the first three green, the fourth red, lit from
// the held input peak.
class HeadroomLamps
{
public:
    // On the canvas, at their places in it.
    void addTo (juce::Component& canvas);
    // The input peak since the last look.
    void show (float peak);

private:
    std::array<Lamp, 4> lamps { Lamp { LampColour::green }, Lamp { LampColour::green }, Lamp { LampColour::green },
                                Lamp { LampColour::red } };
    float hold = 0.0f;
};
} // namespace corvane_panel
