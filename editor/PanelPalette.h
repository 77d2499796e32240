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
    // The typed entry over a display: the display's red on a dark field, ringed amber.
    inline const juce::Colour entryFill { 0xff2f2020 };
    inline const juce::Colour entryText { 0xffff4b32 };
    inline const juce::Colour entryOutline { 0xffefa72c };
    // The preset name field.
    inline const juce::Colour nameFill { 0xff17181a };
    inline const juce::Colour nameText { 0xffe8e4d8 };
    inline const juce::Colour nameOutline { 0xff2a2b2e };
    inline const juce::Colour nameHighlight { 0xff3d5a3f };
} // namespace palette

// A colour with its alpha byte replaced by a x 255, rounded.
inline juce::Colour atAlpha (juce::Colour colour, float a) { return colour.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f)); }

juce::Colour stripeColour (KeyStyle style);
bool hasLed (KeyStyle style);
} // namespace corvane_panel
