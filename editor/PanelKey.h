#pragma once

#include "KeyTable.h"
#include "PanelPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane_panel
{
// A hardware-style front panel key: legends, a coloured stripe, an optional
// LED, and drag-to-adjust when it has a drag handler.
class PanelKey : public juce::Button
{
public:
    PanelKey();

    // Whole drag steps, positive right or up, and the drag's end at the release.
    std::function<void (float)> onDragSteps;
    std::function<void()> onDragEnd;
    // Whole wheel notches, positive up; fine with shift held.
    std::function<void (int notches, bool fine)> onWheelNotches;
    // Ctrl-click (Cmd-click on macOS): instead of a click.
    std::function<void()> onResetToDefault;
    // What the key holds now, asked each time a tooltip or a screen reader wants it.
    std::function<juce::String()> tooltipSource;
    std::function<juce::String()> valueSource;

    // Its look, legends, title and behaviour as its row of the key table gives them.
    void showRow (const KeyRow& row);
    // A switch's legend and LED as its toggle state says.
    void showSwitchState (const KeyRow& row);

    void setStyle (KeyStyle newStyle);
    void setLit (bool shouldBeLit);
    void setDimmed (bool shouldBeDimmed);
    void setSubLegend (const juce::String& newSubLegend);
    void setLegends (const juce::String& upper, const juce::String& lower);

    KeyStyle getStyle() const noexcept { return style; }
    bool isLit() const noexcept { return lit; }
    bool isDimmed() const noexcept { return dimmed; }
    const juce::String& getUpperLegend() const noexcept { return upperLegend; }
    const juce::String& getLowerLegend() const noexcept { return lowerLegend; }
    const juce::String& getSubLegend() const noexcept { return subLegend; }
    bool isDragging() const noexcept { return dragging; }
    float getDragRemainder() const noexcept { return dragRemainder; }

    // A wheel's delta for one notch of a common mouse wheel.
    static constexpr float kWheelNotch = 50.0f / 256.0f;

    // The LED's square in local coordinates for a key of this size.
    static juce::Rectangle<float> ledArea (juce::Rectangle<float> bounds);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::String getTooltip() override { return tooltipSource != nullptr ? tooltipSource() : Button::getTooltip(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    KeyStyle style = KeyStyle::Digit;
    bool lit = false;
    bool dimmed = false;
    juce::String upperLegend, lowerLegend, subLegend;
    juce::Point<int> pressPosition, lastDragPosition;
    bool dragging = false;
    bool resetting = false;
    float dragRemainder = 0.0f;
    float wheelRemainder = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelKey)
};
// A wheel event as whole notches, positive up; the fraction carries over in remainder.
int wholeNotches (float& remainder, const juce::MouseWheelDetails& wheel);
} // namespace corvane_panel
