#pragma once

#include "KeyStyle.h"
#include "ParameterTable.h"

#include <optional>

#include <juce_core/juce_core.h>

#include <array>

namespace corvane
{
using corvane_panel::KeyStyle;

// The four displays, left to right: SEC, LEVEL, DELAY, DRY / WET.
enum Display : int
{
    secDisplay,
    levelDisplay,
    delayDisplay,
    dryWetDisplay
};

// What each display shows while the selected page shows elsewhere; SEC shows
// the decay in seconds.
inline constexpr std::array<Param, 4> displayParameters { Param::decay, Param::outputGain, Param::predelay, Param::dryWet };

// Whether a page key shows the value's range in small print at its foot, and
// in which units.
enum class RangeLegend
{
    hidden,
    shown,
    shownInSeconds // the decay parameter's range as the reverb time SEC shows
};

// One parameter page of the PARAMETER section; row i belongs to page key i.
// A page takes its range and step from the parameter table unless it shows
// or steps the value otherwise.
struct ParameterPage
{
    std::optional<Param> paramId; // none for a blank key position
    const char* upperLegend;
    const char* lowerLegend;
    Display displaySlot;
    KeyStyle style;
    RangeLegend range = RangeLegend::hidden;
    float ownStep = 0.0f; // where the keys step otherwise than the parameter

    // The step UP, DOWN and a drag ask for (see nudgeStep); below 0.1 the
    // page's value shows two decimals.
    constexpr float step() const
    {
        if (ownStep > 0.0f)
            return ownStep;
        return paramId ? specOf (*paramId).step : 1.0f;
    }
};

inline constexpr std::array<ParameterPage, 24> parameterPages { {
    { Param::decay, "REVERB", "TIME", secDisplay, KeyStyle::ReverbPage, RangeLegend::shownInSeconds },
    { Param::predelay, "PRE", "DLY", delayDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::size, "SIZE", "", levelDisplay, KeyStyle::ReverbPage },
    { Param::character, "CHAR", "", levelDisplay, KeyStyle::ReverbPage },
    { Param::earlyLevel, "E.RFL", "LEVEL", levelDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::earlyDelay, "E.RFL", "DELAY", delayDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::subLevel, "SUB REV", "LEVEL", levelDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::subDelay, "SUB REV", "DELAY", delayDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::mix, "REV", "LEVEL", levelDisplay, KeyStyle::ReverbPage },
    { Param::dryWet, "DRY", "WET", dryWetDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
    { Param::outputGain, "OUT", "LEVEL", levelDisplay, KeyStyle::ReverbPage },
    { Param::width, "WIDTH", "", levelDisplay, KeyStyle::ReverbPage },
    // Finer than the parameter's 0.1 so that LEVEL shows two decimals; the keys still move by 0.1.
    { Param::detune, "DETUNE", "", levelDisplay, KeyStyle::ReverbPage, RangeLegend::hidden, 0.01f },
    { Param::lfoRate, "LFO", "RATE", levelDisplay, KeyStyle::ReverbPage },
    { Param::inputLink, "IN", "LINK", levelDisplay, KeyStyle::ReverbPage },
    { Param::lowTilt, "LOW", "TILT", levelDisplay, KeyStyle::ReverbPage },
    { Param::t1, "T1", "", delayDisplay, KeyStyle::EchoPage, RangeLegend::shown },
    { Param::t2, "T2", "", delayDisplay, KeyStyle::EchoPage, RangeLegend::shown },
    { Param::k1, "K1", "", levelDisplay, KeyStyle::EchoPage, RangeLegend::shown },
    { Param::k2, "K2", "", levelDisplay, KeyStyle::EchoPage, RangeLegend::shown },
    { Param::delayMix, "DLY", "LEVEL", levelDisplay, KeyStyle::EchoPage },
    // The parameter is continuous; the keys step it by 1, from anywhere to either end.
    { Param::reverbTail, "REV", "TAIL", levelDisplay, KeyStyle::ReverbPage, RangeLegend::hidden, 1.0f },
    { std::nullopt, "", "", levelDisplay, KeyStyle::ReverbPage },
    { Param::modDepth, "MOD", "DEPTH", levelDisplay, KeyStyle::ReverbPage, RangeLegend::shown },
} };

static_assert (
    []
    {
        for (const auto& page : parameterPages)
            if (page.step() <= 0.0f)
                return false;
        return true;
    }(),
    "every page key must move its parameter");

// The first page of a parameter, or null.
const ParameterPage* findPage (std::optional<Param> param);

// The small print at the foot of a page key: empty, or the parameter's
// "min-max", in seconds for the decay.
juce::String rangeLegend (const ParameterPage& page);

// What one UP/DOWN press or one drag step moves a parameter by: the page step,
// but never less than the parameter's own step, so that every key does something.
float nudgeStep (std::optional<Param> param, float pageStep);

// Number forms of the panel's displays.
juce::String withDecimals (float v, int decimals);
// A page's value on LEVEL or DELAY: two decimals for a page with a fine step.
juce::String pageValueText (float v, float pageStep);
juce::String roundedText (float v);
juce::String paddedTo3 (const juce::String& text);
} // namespace corvane
