#pragma once

#include "KeyStyle.h"
#include "PanelLayout.h"
#include "PanelPrograms.h"
#include "ParameterPages.h"

#include <juce_core/juce_core.h>

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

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
    const char* name; // the group's, as the key's component ID carries it
    int index; // within the group
    KeyStyle style;
    const char* upperLegend;
    const char* lowerLegend;
    layout::Box box;
    KeyAction action;
    KeyLight light;
    std::optional<corvane::Param> param {}; // a switch key's parameter
    // For screen readers and the tooltip; where empty, the action words them
    // from the key's values (PanelTips.cpp).
    const char* title = nullptr;
    const char* tip = nullptr;
};

namespace detail
{
    inline constexpr const char* kDigitLegends[] { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };
    inline constexpr const char* kReverbLegends[] { "A", "B", "C", "D" };
    inline constexpr const char* kEchoUpperLegends[] { "ECHO", "ECHO", "DELAY", "DELAY" };
    inline constexpr const char* kEchoLowerLegends[] { "1", "2", "1", "2" };
    inline constexpr KeyGroup kFilterGroups[] { KeyGroup::lowCutKeys, KeyGroup::highCutKeys, KeyGroup::rtLowKeys, KeyGroup::rtHighKeys };
    inline constexpr const char* kFilterGroupNames[] { "lowCutKeys", "highCutKeys", "rtLowKeys", "rtHighKeys" };
    static_assert (std::size (kFilterGroups) == corvane::kFilterKeyGroups.size());
    static_assert (std::size (kEchoUpperLegends) == corvane::kEchoPrograms.size());

    constexpr size_t kKeysPerFilterGroup = corvane::kFilterKeyGroups[0].values.size();

    // Room for every key; the table keeps as many as it fills.
    struct Rows
    {
        std::array<KeyRow, 128> rows {};
        size_t count = 0;
    };

    // Filter keys, pages, REVERB and ECHO programs, then the memory keys, the
    // keypad, ENTER, the switches, BUZZER and the preset and view keys.
    constexpr Rows makeKeys()
    {
        Rows keys;
        const auto add = [&] (KeyRow row) { keys.rows[keys.count++] = row; };
        using G = KeyGroup;
        using A = KeyAction;
        using L = KeyLight;
        using corvane::Param;

        for (int section = 0; section < (int) corvane::kFilterKeyGroups.size(); ++section)
            for (int k = 0; k < (int) kKeysPerFilterGroup; ++k)
                add ({ kFilterGroups[section], kFilterGroupNames[section], k, KeyStyle::Filter,
                       corvane::kFilterKeyGroups[(size_t) section].legends[(size_t) k], "", layout::filterKeys (section).cell (k),
                       A::jumpFilter, L::filterValue });

        for (int i = 0; i < (int) corvane::parameterPages.size(); ++i)
        {
            const auto& page = corvane::parameterPages[(size_t) i];
            add ({ G::pageKeys, "pageKeys", i, page.style, page.upperLegend, page.lowerLegend,
                   layout::pageKeys.cell (i % layout::pageKeysPerRow, i / layout::pageKeysPerRow), A::selectPage, L::selectedPage });
        }

        for (int k = 0; k < (int) std::size (kReverbLegends); ++k)
            add ({ G::reverbKeys, "reverbKeys", k, KeyStyle::ReverbProgram, kReverbLegends[k], "REVERB", layout::programKeys.cell (0, k),
                   A::applyReverbProgram, L::reverbProgram });
        for (int k = 0; k < (int) corvane::kEchoPrograms.size(); ++k)
            add ({ G::echoKeys, "echoKeys", k, KeyStyle::EchoProgram, kEchoUpperLegends[k], kEchoLowerLegends[k],
                   layout::programKeys.cell (1, k), A::applyEchoProgram, L::echoProgram });

        // One key a row, its texts on the row's second line.
        // clang-format off
        add ({ G::writeKey, "writeKey", 0, KeyStyle::MemoryWrite, "WRITE", "", layout::programKeys.cell (2, 0), A::armWrite, L::never, {},
               "Write memory", "WRITE, a digit and ENTER store every setting in that memory, after asking for a name." });
        add ({ G::readKey, "readKey", 0, KeyStyle::MemoryRead, "READ", "", layout::programKeys.cell (2, 1), A::armRead, L::never, {},
               "Read memory", "READ, a digit and ENTER bring that memory back." });
        add ({ G::upKey, "upKey", 0, KeyStyle::MemoryRead, "UP", "", layout::programKeys.cell (2, 2), A::nudgeUp, L::never, {},
               "Up", "UP: steps the selected parameter up; held, it repeats." });
        add ({ G::downKey, "downKey", 0, KeyStyle::MemoryRead, "DOWN", "", layout::programKeys.cell (2, 3), A::nudgeDown, L::never, {},
               "Down", "DOWN: steps the selected parameter down; held, it repeats." });

        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const int digit = layout::keypadDigits[row][column];
                add ({ G::digitKeys, "digitKeys", digit, KeyStyle::Digit, kDigitLegends[digit], "", layout::keypad.cell (column, row),
                       A::appendDigit, L::never });
            }
        add ({ G::digitKeys, "digitKeys", 0, KeyStyle::Digit, "0", "", layout::zeroKey, A::appendDigit, L::never });
        add ({ G::pointKey, "pointKey", 0, KeyStyle::Digit, ".", "", layout::pointKey, A::appendPoint, L::never, {},
               "Decimal point", "Keys in a decimal point." });
        add ({ G::enterKey, "enterKey", 0, KeyStyle::Enter, "ENTER", "", layout::enterKey, A::enterPressed, L::never, {},
               "Enter", "ENTER: sets the selected parameter to the value keyed in, or carries out WRITE or READ." });

        add ({ G::vintageKey, "vintageKey", 0, KeyStyle::Function, "VINTAGE OUT", "", layout::toggleKeys.cell (0), A::none, L::ownState,
               Param::vintageConv });
        add ({ G::delaySyncKey, "delaySyncKey", 0, KeyStyle::Function, "DELAY SYNC", "", layout::toggleKeys.cell (1), A::none, L::ownState,
               Param::delaySync });
        add ({ G::pingPongKey, "pingPongKey", 0, KeyStyle::Function, "PING-PONG", "", layout::toggleKeys.cell (2), A::none, L::ownState,
               Param::pingPong });
        add ({ G::buzzerKey, "buzzerKey", 0, KeyStyle::Buzzer, "BUZZER", "", layout::buzzerKey, A::switchBuzzer, L::ownState, {},
               "Buzzer test click", "BUZZER: a short test click into the input, about every 0.75 s while lit." });

        add ({ G::prevKey, "prevKey", 0, KeyStyle::Function, "PREV", "", layout::prevKey, A::stepPresetBack, L::never, {},
               "Previous preset", "PREV: loads the preset before the current one." });
        add ({ G::nextKey, "nextKey", 0, KeyStyle::Function, "NEXT", "", layout::nextKey, A::stepPresetOn, L::never, {},
               "Next preset", "NEXT: loads the preset after the current one." });
        add ({ G::saveKey, "saveKey", 0, KeyStyle::Function, "SAVE", "", layout::saveKey, A::savePresetFromPanel, L::never, {},
               "Save preset", "SAVE: stores the current settings as a user preset, named as in the name field." });
        add ({ G::browseKey, "browseKey", 0, KeyStyle::Function, "BROWSE", "", layout::browseKey, A::togglePresetBrowser, L::overlayOpen, {},
               "Browse presets", "BROWSE: opens the preset library." });
        add ({ G::curvesKey, "curvesKey", 0, KeyStyle::Function, "CURVES", "", layout::toggleKeys.cell (0, 1), A::toggleCurvePanel, L::overlayOpen, {},
               "Curves", "CURVES: shows the reverb time per band and the response of the send's filters." });
        // clang-format on

        return keys;
    }

    inline constexpr Rows kFilledRows = makeKeys();

    template <size_t... I> constexpr std::array<KeyRow, sizeof...(I)> firstRows (std::index_sequence<I...>)
    {
        return { kFilledRows.rows[I]... };
    }
} // namespace detail

inline constexpr auto kKeys = detail::firstRows (std::make_index_sequence<detail::kFilledRows.count>());

// The row of a key, or -1.
constexpr int keyRow (KeyGroup group, int index = 0)
{
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i].group == group && kKeys[i].index == index)
            return (int) i;
    return -1;
}

// Every row filled, no key twice, and a group's keys under one name.
static_assert (
    []
    {
        for (size_t i = 0; i < kKeys.size(); ++i)
        {
            const auto& first = kKeys[(size_t) keyRow (kKeys[i].group)];
            if (kKeys[i].upperLegend == nullptr || kKeys[i].name == nullptr || keyRow (kKeys[i].group, kKeys[i].index) != (int) i
                || std::string_view (kKeys[i].name) != first.name)
                return false;
        }
        return true;
    }(),
    "every key has a row of its own");

// A key's name, as its component ID: the group's name, and for a group of
// several keys the index, as "lowCutKeys.2".
inline juce::String keyName (const KeyRow& row)
{
    const juce::String name (row.name);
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
