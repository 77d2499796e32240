#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane_panel
{
// A tooltip made when it is shown, so it tells what the part holds now.
struct LiveTooltip : juce::TooltipClient
{
    std::function<juce::String()> tooltipSource;
    juce::String getTooltip() override { return tooltipSource != nullptr ? tooltipSource() : juce::String(); }
};

// What a screen reader reads of a part: its value, asked each time; read only.
struct ReadOnlyText : juce::AccessibilityTextValueInterface
{
    explicit ReadOnlyText (std::function<juce::String()> source)
        : read (std::move (source))
    {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return read != nullptr ? read() : juce::String(); }
    void setValueAsString (const juce::String&) override {}

    std::function<juce::String()> read;
};

// A part that shows a value and takes no input (a display, a meter, a lamp):
// its title is the component's, its help the tooltip the panel gives it.
inline std::unique_ptr<juce::AccessibilityHandler> readOnlyPartHandler (juce::Component& part, juce::AccessibilityRole role,
                                                                        std::function<juce::String()> value)
{
    return std::make_unique<juce::AccessibilityHandler> (
        part, role, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces {
            std::unique_ptr<juce::AccessibilityValueInterface> (new ReadOnlyText (std::move (value))) });
}
} // namespace corvane_panel
