#pragma once

#include "PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

// The panel's boxes as the framework's rectangles, for the views.
namespace corvane_panel::layout
{
inline juce::Rectangle<int> toRect (Box box) { return { box.x, box.y, box.width, box.height }; }
inline juce::Rectangle<float> toFloat (Box box) { return toRect (box).toFloat(); }
} // namespace corvane_panel::layout
