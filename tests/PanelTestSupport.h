#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane_test
{
// Counts the repaint requests a visible component makes.
struct RepaintCounter : juce::CachedComponentImage
{
    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}
};

inline juce::MouseEvent mouseAt (juce::Component& target, juce::Point<int> position, juce::Point<int> pressPosition,
                                 bool shift = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier)
                                   : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, pressPosition.toFloat(), now, 1, false);
}

// The pixel at (x, y) of an image.
inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
} // namespace corvane_test
