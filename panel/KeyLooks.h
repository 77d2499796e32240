#pragma once

#include "EngineParams.h"
#include "KeyTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// What the panel's keys show from the parameter values and the selected page:
// which LEDs are lit, which page keys are dimmed and why, the switch legends.
// The editor pushes these into its key widgets.
namespace corvane_panel
{
// Why the effect mode dims a page, and whether its value still acts there.
struct PageDimming
{
    bool stillActs;
    const char* why;
};

// The echo pages a mode does not use as such; nothing for the rest.
std::optional<PageDimming> pageDimming (corvane::EffectMode mode, std::optional<corvane::Param> page);

struct KeyLook
{
    std::optional<bool> lit; // nothing: not the values' business (an overlay's key, a key without a LED)
    bool dimmed = false;
};

// A key's look. toggled: the state of a key that toggles (a switch or BUZZER).
KeyLook keyLook (const KeyRow& row, const std::function<float (corvane::Param)>& rawValue, std::optional<corvane::Param> selectedPage,
                 bool toggled);

// The parameter whose value a key holds: a page key's page, a filter key's
// group, a switch's own; nothing for the rest.
std::optional<corvane::Param> heldParameter (const KeyRow& row);

// A switch key's legend, its name and its state: "VINTAGE OUT - ON".
juce::String switchLegend (const KeyRow& row, bool on);
} // namespace corvane_panel
