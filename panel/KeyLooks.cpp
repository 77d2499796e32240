/*
 * Derives a key's LED, dimming, held parameter and legend from its table row and the current
 * values, keeping no state of its own. keyLook branches on the row's light and asks pageDimming
 * about page keys. A row's index goes straight into the table that its group or light stands for,
 * so group, light and index must agree.
 */
#include "KeyLooks.h"

using corvane::EffectMode;

namespace corvane_panel
{
// An empty page equals none of the parameters compared here, so it is dimmed in no mode.
std::optional<PageDimming> pageDimming (EffectMode mode, std::optional<corvane::Param> page)
{
    using corvane::Param;
    constexpr PageDimming noEcho { false, "no echo runs, so it does not act" };
    constexpr PageDimming oneLine { false, "only one line runs, so it does not act" };
    constexpr PageDimming stillFeedback { true, "it still sets the feedback" };

    switch (mode)
    {
        case EffectMode::reverb:
            if (page == Param::k1 || page == Param::k2)
                return noEcho;
            break;
        case EffectMode::echo1:
            if (page == Param::k2 || page == Param::t2)
                return oneLine;
            break;
        case EffectMode::echo2: break;
        case EffectMode::delay1:
            if (page == Param::k1)
                return stillFeedback;
            if (page == Param::k2 || page == Param::t2)
                return oneLine;
            break;
        case EffectMode::delay2:
            if (page == Param::k1 || page == Param::k2)
                return stillFeedback;
            break;
    }
    return std::nullopt;
}

KeyLook keyLook (const KeyRow& row, const std::function<float (corvane::Param)>& rawValue, std::optional<corvane::Param> selectedPage,
                 bool toggled)
{
    using corvane::Param;
    // Raw values are floats, so 1.9999 has to round to 2; a plain cast would cut it to 1.
    const auto mode = (EffectMode) juce::roundToInt (rawValue (Param::effectMode));

    switch (row.light)
    {
        case KeyLight::filterValue:
        {
            const auto& group = corvane::kFilterKeyGroups[(size_t) filterSection (row.group)];
            return { group.isLit (row.index, rawValue (group.paramId)) };
        }
        case KeyLight::selectedPage:
        {
            const auto page = corvane::parameterPages[(size_t) row.index].paramId;
            // Lit and dimmed are independent: a selected page that the mode does not use is both.
            return { selectedPage == page, pageDimming (mode, page).has_value() };
        }
        // REVERB A to D stand for the voicings in order, ECHO 1 to DELAY 2 for the echo modes.
        case KeyLight::reverbProgram: return { mode == EffectMode::reverb && juce::roundToInt (rawValue (Param::preset)) == row.index };
        case KeyLight::echoProgram: return { mode == corvane::kEchoPrograms[(size_t) row.index].effectMode };
        case KeyLight::ownState: return { toggled };
        case KeyLight::overlayOpen:
        case KeyLight::never: break;
    }
    return {};
}

std::optional<corvane::Param> heldParameter (const KeyRow& row)
{
    // A page key answers with its page's parameter, which is empty for a blank page.
    if (row.group == KeyGroup::pageKeys)
        return corvane::parameterPages[(size_t) row.index].paramId;
    if (row.light == KeyLight::filterValue)
        return corvane::kFilterKeyGroups[(size_t) filterSection (row.group)].paramId;
    return row.param;
}

// The legend becomes a juce::String first because two character pointers cannot be added.
juce::String switchLegend (const KeyRow& row, bool on) { return juce::String (row.upperLegend) + (on ? " - ON" : " - OFF"); }
} // namespace corvane_panel
