#pragma once

#include "KeyStyle.h"

#include <juce_graphics/juce_graphics.h>

// The panel's named colours and key styles, shared by every panel widget.
namespace corvane_panel
{
namespace palette
{
    inline const juce::Colour panelBase { 0xff080a0a };
    inline const juce::Colour plateFill { 0xff0f1111 };
    inline const juce::Colour outlineGrey { 0xff606060 };
    inline const juce::Colour legendGrey { 0xff8e8e8e };
    inline const juce::Colour keyCap { 0xff191b1b };
    inline const juce::Colour keyLegend { 0xffe8eaea };
    inline const juce::Colour stripeBlueGrey { 0xff8fa3a8 };
    inline const juce::Colour stripeLavender { 0xffb18cff };
    inline const juce::Colour stripeTeal { 0xff5fd4c4 };
    inline const juce::Colour signalGreen { 0xff20ea73 };
    inline const juce::Colour signalGreenOff { 0xff062a15 };
    inline const juce::Colour signalRed { 0xffff6b5a };
    inline const juce::Colour signalRedOff { 0xff381814 };
    inline const juce::Colour signalAmber { 0xffffb454 };
    inline const juce::Colour windowFill { 0xff060707 };
} // namespace palette

// A colour with its alpha byte replaced by a x 255, rounded.
inline juce::Colour atAlpha (juce::Colour colour, float a) { return colour.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f)); }

juce::Colour stripeColour (KeyStyle style);
bool hasLed (KeyStyle style);
} // namespace corvane_panel
