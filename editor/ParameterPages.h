#pragma once

#include "PanelPalette.h"
#include "engine/EngineParams.h" // the decay in seconds, as the panel shows and takes it

#include <juce_core/juce_core.h>

#include <array>

namespace corvane
{
// One parameter page of the PARAMETER section; row i belongs to page key i.
struct ParameterPage
{
    const char* paramId; // empty for a blank key position
    const char* upperLegend;
    const char* lowerLegend;
    const char* rangeLegend;
    float step;
    int displaySlot; // 0 SEC, 1 LEVEL, 2 DELAY, 3 DRY / WET
    corvane_panel::KeyStyle style;
};

using corvane_panel::KeyStyle;

inline constexpr std::array<ParameterPage, 24> parameterPages { {
    { "decay", "REVERB", "TIME", "0.4-9.9", 1.0f, 0, KeyStyle::ReverbPage },
    { "predelay", "PRE", "DLY", "0-255", 1.0f, 2, KeyStyle::ReverbPage },
    { "size", "SIZE", "", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "character", "CHAR", "", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "earlyLevel", "E.RFL", "LEVEL", "0-0.9", 0.01f, 1, KeyStyle::ReverbPage },
    { "earlyDelay", "E.RFL", "DELAY", "0-255", 1.0f, 2, KeyStyle::ReverbPage },
    { "subLevel", "SUB REV", "LEVEL", "0-0.9", 0.01f, 1, KeyStyle::ReverbPage },
    { "subDelay", "SUB REV", "DELAY", "0-255", 1.0f, 2, KeyStyle::ReverbPage },
    { "mix", "REV", "LEVEL", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "dryWet", "DRY", "WET", "0-100", 1.0f, 3, KeyStyle::ReverbPage },
    { "outputGain", "OUT", "LEVEL", "", 0.01f, 1, KeyStyle::ReverbPage },
    { "width", "WIDTH", "", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "detune", "DETUNE", "", "", 0.01f, 1, KeyStyle::ReverbPage },
    { "lfoRate", "LFO", "RATE", "", 0.01f, 1, KeyStyle::ReverbPage },
    { "inputLink", "IN", "LINK", "", 0.01f, 1, KeyStyle::ReverbPage },
    { "lowTilt", "LOW", "TILT", "", 0.01f, 1, KeyStyle::ReverbPage },
    { "t1", "T1", "", "0-999", 1.0f, 2, KeyStyle::EchoPage },
    { "t2", "T2", "", "0-499", 1.0f, 2, KeyStyle::EchoPage },
    { "k1", "K1", "", "0-0.9", 0.01f, 1, KeyStyle::EchoPage },
    { "k2", "K2", "", "0-0.9", 0.01f, 1, KeyStyle::EchoPage },
    { "delayMix", "DLY", "LEVEL", "", 0.01f, 1, KeyStyle::EchoPage },
    { "reverbTail", "REV", "TAIL", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "", "", "", "", 1.0f, 1, KeyStyle::ReverbPage },
    { "modDepth", "MOD", "DEPTH", "0-100", 1.0f, 1, KeyStyle::ReverbPage },
} };

// The first page of a parameter, or null.
const ParameterPage* findPage (const juce::String& id);

// What one UP/DOWN press or one drag step moves a parameter by: the page step,
// but never less than the parameter's own step, so that every key does something.
float nudgeStep (const juce::String& id, float pageStep);

// Number forms of the panel's displays.
juce::String withDecimals (float v, int decimals);
juce::String defaultForm (float v);
juce::String roundedText (float v);
juce::String paddedTo3 (const juce::String& text);
} // namespace corvane
