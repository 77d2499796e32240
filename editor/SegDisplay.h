#pragma once

#include "PartAccessibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvane_panel
{
// A green seven-segment display in vector form, slanted, laid out from the
// right edge. It draws no background.
class SegDisplay : public juce::Component
{
public:
    struct Cell
    {
        enum class Kind
        {
            digit, // a digit or "-": all seven segments drawn
            point,
            blank
        };

        Kind kind;
        float left; // cursor position of the cell before the slant
        int code; // segment bits, for digits
    };

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Segment bits of a character (bit 0 top ... bit 6 middle), or -1 when the
    // character leaves its cell empty.
    static int segmentCode (juce::juce_wchar c);

    // The cells of a text on a display of width w and height h, right to left.
    static std::vector<Cell> layout (const juce::String& text, float w, float h);

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return readOnlyPartHandler (*this, juce::AccessibilityRole::staticText, [this] { return text; });
    }

private:
    juce::String text;
};
} // namespace corvane_panel
