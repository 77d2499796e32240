#pragma once

#include "KeyStyle.h"
#include "PanelLayout.h"
#include "PanelPrograms.h"
#include "ParameterPages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <iterator>
#include <optional>

// Every key on the panel, one row each: the editor builds, places, wires and
// lights its keys from this table alone. A new key is a new row, and a new
// action if no existing one does what it does.
namespace corvane_panel
{
// The groups of keys, named as the panel has always named them.
enum class KeyGroup
{
    lowCutKeys,
    highCutKeys,
    rtLowKeys,
    rtHighKeys,
    pageKeys,
    reverbKeys,
    echoKeys,
    writeKey,
    readKey,
    upKey,
    downKey,
    digitKeys,
    pointKey,
    enterKey,
    vintageKey,
    delaySyncKey,
    pingPongKey,
    buzzerKey,
    prevKey,
    nextKey,
    saveKey,
    browseKey,
    curvesKey
};

// What a press does; each names the editor's member that does it.
enum class KeyAction
{
    none, // a switch key: its attachment writes the parameter
    jumpFilter,
    selectPage,
    applyReverbProgram,
    applyEchoProgram,
    armWrite,
    armRead,
    nudgeUp,
    nudgeDown,
    appendDigit,
    appendPoint,
    enterPressed,
    switchBuzzer,
    stepPresetBack,
    stepPresetOn,
    savePresetFromPanel,
    togglePresetBrowser,
    toggleCurvePanel
};

// What lights a key's LED.
enum class KeyLight
{
    never,
    filterValue, // the group's parameter sits on the key's value
    selectedPage, // the key's page is selected; dimmed where the mode does not use it
    reverbProgram, // the reverb alone, in the key's voicing
    echoProgram, // the key's echo or delay mode
    ownState, // a key that toggles: lit while on
    overlayOpen // the overlay the key opens is open
};

struct KeyRow
{
    KeyGroup group;
    int index; // within the group
    KeyStyle style;
    const char* upperLegend;
    const char* lowerLegend;
    layout::Box box;
    KeyAction action;
    KeyLight light;
    std::optional<corvane::Param> param {}; // a switch key's parameter
};

namespace detail
{
    inline constexpr const char* kDigitLegends[] { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    inline constexpr const char* kReverbLegends[] { "A", "B", "C", "D" };
    inline constexpr const char* kEchoUpperLegends[] { "ECHO", "ECHO", "DELAY", "DELAY" };
    inline constexpr const char* kEchoLowerLegends[] { "1", "2", "1", "2" };
    inline constexpr KeyGroup kFilterGroups[] { KeyGroup::lowCutKeys, KeyGroup::highCutKeys, KeyGroup::rtLowKeys, KeyGroup::rtHighKeys };
    static_assert (std::size (kFilterGroups) == corvane::kFilterKeyGroups.size());
    static_assert (std::size (kEchoUpperLegends) == corvane::kEchoPrograms.size());

    constexpr size_t kKeysPerFilterGroup = corvane::kFilterKeyGroups[0].values.size();
    // Filter keys, pages, REVERB and ECHO programs, then four memory keys, the
    // keypad, ENTER, three switches, BUZZER and five preset and view keys.
    inline constexpr size_t kNumKeys = corvane::kFilterKeyGroups.size() * kKeysPerFilterGroup + corvane::parameterPages.size()
        + std::size (kReverbLegends) + corvane::kEchoPrograms.size() + 4 + std::size (kDigitLegends) + 2 + 3 + 1 + 5;

    constexpr std::array<KeyRow, kNumKeys> makeKeys()
    {
        std::array<KeyRow, kNumKeys> rows {};
        size_t n = 0;
        const auto add = [&] (KeyRow row) { rows[n++] = row; };
        using G = KeyGroup;
        using A = KeyAction;
        using L = KeyLight;
        using corvane::Param;

        for (int section = 0; section < (int) corvane::kFilterKeyGroups.size(); ++section)
            for (int k = 0; k < (int) kKeysPerFilterGroup; ++k)
                add ({ kFilterGroups[section], k, KeyStyle::Filter, corvane::kFilterKeyGroups[(size_t) section].legends[(size_t) k], "",
                       layout::filterKeys (section).cell (k), A::jumpFilter, L::filterValue });

        for (int i = 0; i < (int) corvane::parameterPages.size(); ++i)
        {
            const auto& page = corvane::parameterPages[(size_t) i];
            add ({ G::pageKeys, i, page.style, page.upperLegend, page.lowerLegend,
                   layout::pageKeys.cell (i % layout::pageKeysPerRow, i / layout::pageKeysPerRow), A::selectPage, L::selectedPage });
        }

        for (int k = 0; k < (int) std::size (kReverbLegends); ++k)
            add ({ G::reverbKeys, k, KeyStyle::ReverbProgram, kReverbLegends[k], "REVERB", layout::programKeys.cell (0, k),
                   A::applyReverbProgram, L::reverbProgram });
        for (int k = 0; k < (int) corvane::kEchoPrograms.size(); ++k)
            add ({ G::echoKeys, k, KeyStyle::EchoProgram, kEchoUpperLegends[k], kEchoLowerLegends[k], layout::programKeys.cell (1, k),
                   A::applyEchoProgram, L::echoProgram });

        add ({ G::writeKey, 0, KeyStyle::MemoryWrite, "WRITE", "", layout::programKeys.cell (2, 0), A::armWrite, L::never });
        add ({ G::readKey, 0, KeyStyle::MemoryRead, "READ", "", layout::programKeys.cell (2, 1), A::armRead, L::never });
        add ({ G::upKey, 0, KeyStyle::MemoryRead, "UP", "", layout::programKeys.cell (2, 2), A::nudgeUp, L::never });
        add ({ G::downKey, 0, KeyStyle::MemoryRead, "DOWN", "", layout::programKeys.cell (2, 3), A::nudgeDown, L::never });

        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const int digit = layout::keypadDigits[row][column];
                add ({ G::digitKeys, digit, KeyStyle::Digit, kDigitLegends[digit], "", layout::keypad.cell (column, row), A::appendDigit,
                       L::never });
            }
        add ({ G::digitKeys, 0, KeyStyle::Digit, "0", "", layout::zeroKey, A::appendDigit, L::never });
        add ({ G::pointKey, 0, KeyStyle::Digit, ".", "", layout::pointKey, A::appendPoint, L::never });
        add ({ G::enterKey, 0, KeyStyle::Enter, "ENTER", "", layout::enterKey, A::enterPressed, L::never });

        add ({ G::vintageKey, 0, KeyStyle::Function, "VINTAGE OUT", "", layout::toggleKeys.cell (0), A::none, L::ownState,
               Param::vintageConv });
        add ({ G::delaySyncKey, 0, KeyStyle::Function, "DELAY SYNC", "", layout::toggleKeys.cell (1), A::none, L::ownState,
               Param::delaySync });
        add (
            { G::pingPongKey, 0, KeyStyle::Function, "PING-PONG", "", layout::toggleKeys.cell (2), A::none, L::ownState, Param::pingPong });
        add ({ G::buzzerKey, 0, KeyStyle::Buzzer, "BUZZER", "", layout::buzzerKey, A::switchBuzzer, L::ownState });

        add ({ G::prevKey, 0, KeyStyle::Function, "PREV", "", layout::prevKey, A::stepPresetBack, L::never });
        add ({ G::nextKey, 0, KeyStyle::Function, "NEXT", "", layout::nextKey, A::stepPresetOn, L::never });
        add ({ G::saveKey, 0, KeyStyle::Function, "SAVE", "", layout::saveKey, A::savePresetFromPanel, L::never });
        add ({ G::browseKey, 0, KeyStyle::Function, "BROWSE", "", layout::browseKey, A::togglePresetBrowser, L::overlayOpen });
        add ({ G::curvesKey, 0, KeyStyle::Function, "CURVES", "", layout::toggleKeys.cell (0, 1), A::toggleCurvePanel, L::overlayOpen });

        return rows;
    }
} // namespace detail

inline constexpr auto kKeys = detail::makeKeys();

// The row of a key, or -1.
constexpr int keyRow (KeyGroup group, int index = 0)
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i].group == group && kKeys[i].index == index)
            return (int) i;
    return -1;
}

// Every row filled, and no key twice.
static_assert (
    []
    {
        for (size_t i = 0; i < kKeys.size(); ++i)
        {
            if (kKeys[i].upperLegend == nullptr || keyRow (kKeys[i].group, kKeys[i].index) != (int) i)
                return false;
        }
        return true;
    }(),
    "every key has a row of its own");

// A key's name, as its component ID: the group's name, and for a group of
// several keys the index, as "lowCutKeys.2".
inline juce::String keyName (const KeyRow& row)
{
    constexpr const char* kGroupNames[] { "lowCutKeys", "highCutKeys", "rtLowKeys",  "rtHighKeys",   "pageKeys",    "reverbKeys",
                                          "echoKeys",   "writeKey",    "readKey",    "upKey",        "downKey",     "digitKeys",
                                          "pointKey",   "enterKey",    "vintageKey", "delaySyncKey", "pingPongKey", "buzzerKey",
                                          "prevKey",    "nextKey",     "saveKey",    "browseKey",    "curvesKey" };
    static_assert (std::size (kGroupNames) == (size_t) KeyGroup::curvesKey + 1);
    const juce::String name (kGroupNames[(size_t) row.group]);
    return keyRow (row.group, 1) >= 0 ? name + "." + juce::String (row.index) : name;
}

// The filter group a filter key belongs to, 0 to 3 in the order of kFilterKeyGroups.
constexpr int filterSection (KeyGroup group) { return (int) group - (int) KeyGroup::lowCutKeys; }

// A page key without a page stands blank and hidden.
constexpr bool isShown (const KeyRow& row)
{
    return row.group != KeyGroup::pageKeys || corvane::parameterPages[(size_t) row.index].paramId.has_value();
}
} // namespace corvane_panel
