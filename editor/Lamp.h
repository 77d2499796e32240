#pragma once

#include "PartAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace corvane_panel
