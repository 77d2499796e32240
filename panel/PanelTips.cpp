/*
 * Words the titles and tooltips of the panel's keys, displays, meters and lamps, reading the key,
 * program, page and parameter tables instead of repeating their values. valueText turns one raw
 * value into words; parameterTip puts a title before it and the range or a note after it, and
 * keyTip and displayTip build on that. Current values and memory names come in through TipSources
 * at each call, so nothing is kept here between calls. The key functions branch on the row's
 * action, and row.index then picks the entry in the table that belongs to that action.
 */
#include "PanelTips.h"

#include "KeyLooks.h"
#include "MemorySlots.h"
#include "MeterScale.h"
#include "ValueForms.h"
#include "VoicingTables.h"

namespace corvane
{
namespace
{
    using corvane_panel::KeyAction;
    using corvane_panel::KeyGroup;
    using corvane_panel::KeyRow;

    // A string_view need not end in a null character, so the length is passed along.
    juce::String text (std::string_view s) { return juce::String (s.data(), s.size()); }

    // The decay is tested before its kind because its raw limits are not seconds and would be
    // printed as they stand by the general case below.
    juce::String rangeText (const ParameterSpec& row)
    {
        if (row.param == Param::decay)
            return juce::String (decayToSeconds (row.minimum), 1) + " to " + juce::String (decayToSeconds (row.maximum), 1) + " s";
        if (row.kind == ParameterKind::choice)
        {
            juce::StringArray names;
            for (int i = 0; i < row.numChoices; ++i)
                names.add (text (row.choices[i]));
            return names.joinIntoString (", ");
        }
        if (row.kind == ParameterKind::toggle)
            return "On or Off";
        // "30 to 200 Hz", "x0.50 to x3.00".
        const auto lowest = row.unit == "x" ? valueForms::withUnit (row, row.minimum) : valueForms::stepped (row.minimum, row.step);
        // The upper end carries the unit for both numbers. Only x, which stands before its number,
        // is written at both ends.
        return juce::String (lowest + " to " + valueForms::withUnit (row, row.maximum));
    }

    // Counts from zero: 0 gives A and 3 gives D.
    juce::String ordinalLetter (int index) { return juce::String::charToString ((juce::juce_wchar) ('A' + index)); }

    // What a REVERB key sets, from its column of the program table.
    juce::String reverbProgramTip (int index)
    {
        // The same index picks the voicing and the program's column, so the first four character
        // choices must stay in the order of the REVERB keys. It is not checked here and must be 0
        // to 3.
        const auto voicing = text (kCharacterPresetChoices[(size_t) index]);
        juce::StringArray parts { voicing + " voicing" };
        const auto column = (size_t) index;
        // Looks a parameter up in this program's column. The test asks whether the cell is filled,
        // not whether it is nonzero: the 0 ms pre-delay of program C counts and is listed, while
        // the empty detune cells of A to C give nullopt.
        auto valueOf = [column] (Param param) -> std::optional<float>
        {
            for (const auto& row : kReverbProgramColumns)
                if (row.param == param && row.values[column])
                    return snappedValue (param, *row.values[column]);
            return std::nullopt;
        };
        if (const auto decay = valueOf (Param::decay))
            parts.add (valueText (Param::decay, *decay));
        // Formatted here and not through valueText, so the level has two decimals and no unit: 1.1
        // reads 1.10.
        if (const auto level = valueOf (Param::outputGain))
            parts.add ("level " + juce::String (*level, 2));
        if (const auto predelay = valueOf (Param::predelay))
            parts.add ("pre-delay " + valueText (Param::predelay, *predelay));
        if (const auto lowCut = valueOf (Param::lowCut))
            parts.add ("low cut " + valueText (Param::lowCut, *lowCut));
        if (const auto rtLow = valueOf (Param::rtLow))
            parts.add ("RT low " + valueText (Param::rtLow, *rtLow));
        if (const auto rtHigh = valueOf (Param::rtHigh))
            parts.add ("RT high " + valueText (Param::rtHigh, *rtHigh));
        // The closing words are fixed text, not taken from kReverbProgramCommon, so a change to
        // what that table writes has to be matched here by hand.
        return "REVERB " + ordinalLetter (index) + ": " + parts.joinIntoString (", ") + "; the reverb alone";
    }

    // What an ECHO or DELAY key sets: its mode, then its times and feedback.
    juce::String echoProgramTip (int index)
    {
        // The program's values run parallel to kEchoProgramParams, so one index serves both. Only
        // times and feedback are listed; mix, cuts and levels are set by the key but left out of
        // the tip. Zeros are listed too: ECHO 1 names T1, T2, K1 and K2 although its T2 and K2 are
        // 0.
        const auto& program = kEchoPrograms[(size_t) index];
        juce::StringArray parts { text (kEffectModeChoices[(size_t) program.effectMode]) + " mode" };
        for (size_t i = 0; i < kEchoProgramParams.size(); ++i)
        {
            const auto param = kEchoProgramParams[i];
            if (param == Param::t1 || param == Param::t2 || param == Param::k1 || param == Param::k2)
                parts.add (text (idOf (param)).toUpperCase() + " " + valueText (param, snappedValue (param, program.values[i])));
        }
        return juce::String (corvane_panel::detail::kEchoUpperLegends[(size_t) index]) + " "
            + corvane_panel::detail::kEchoLowerLegends[(size_t) index] + ": " + parts.joinIntoString (", ");
    }

    // An empty name marks a free slot. With slots 2 and 5 taken, the text is In use: followed by
    // each number and its quoted name. The words for no memories say ten outright and must agree
    // with kNumSlots.
    juce::String memoryList (const TipSources& sources)
    {
        juce::StringArray used;
        for (int slot = 0; slot < memories::kNumSlots; ++slot)
            if (const auto name = sources.usedMemoryName (slot); name.isNotEmpty())
                used.add (juce::String (slot) + " \"" + name + "\"");
        return used.isEmpty() ? juce::String ("All ten memories are empty.") : "In use: " + used.joinIntoString (", ") + ".";
    }
} // namespace

juce::String parameterTitle (Param param) { return param == Param::decay ? juce::String ("Reverb Time") : text (specOf (param).name); }

// Choices and toggles return from the switch; floating values go on to the special cases and then
// to the general form with a unit.
juce::String valueText (Param param, float raw)
{
    const auto& row = specOf (param);
    switch (row.kind)
    {
        case ParameterKind::choice:
        {
            // Rounded, then held within the list, so a raw value out of range still names a
            // choice: with five choices, 1.6 gives entry 2 and 7 gives entry 4.
            const int index = juce::jlimit (0, row.numChoices - 1, juce::roundToInt (raw));
            return text (row.choices[index]);
        }
        case ParameterKind::toggle: return raw > 0.5f ? "On" : "Off";
        case ParameterKind::floating: break;
    }
    if (param == Param::decay)
        return juce::String (decayToSeconds (raw), 1) + " s";
    // A negative high cut is not a frequency but stands for the cut that comes with the character,
    // so it must be caught before the unit is added.
    if (param == Param::highCut && raw < 0.0f)
        return "the character's own";
    return valueForms::withUnit (row, raw);
}

juce::String parameterTip (Param param, float raw)
{
    const auto& row = specOf (param);
    const auto head = parameterTitle (param) + ": " + valueText (param, raw);
    if (! row.changesSound())
        return head + " (stored with presets; does not change the sound)";
    return head + " (" + rangeText (row) + ")";
}

// The first source that applies wins: the row's fixed title, then wording by action, then the
// parameter's name, then the upper legend. The actions come before row.param so that a key which
// jumps or selects is named for what it does.
juce::String keyTitle (const KeyRow& row)
{
    if (row.title != nullptr)
        return row.title;

    // The rest are worded from the key's values, by what the key does.
    if (row.action == KeyAction::jumpFilter)
    {
        const auto& group = kFilterKeyGroups[(size_t) corvane_panel::filterSection (row.group)];
        return parameterTitle (group.paramId) + " " + group.legends[(size_t) row.index];
    }
    if (row.action == KeyAction::selectPage)
    {
        // A blank page position has no parameter and gets an empty title.
        const auto param = parameterPages[(size_t) row.index].paramId;
        return param ? parameterTitle (*param) : juce::String();
    }
    if (row.action == KeyAction::applyReverbProgram)
        return "Reverb " + ordinalLetter (row.index) + ", " + text (kCharacterPresetChoices[(size_t) row.index]);
    if (row.action == KeyAction::applyEchoProgram)
        return juce::String (row.upperLegend) + " " + row.lowerLegend;
    if (row.action == KeyAction::appendDigit)
        return "Digit " + juce::String (row.index);
    if (row.param)
        return text (specOf (*row.param).name);
    return row.upperLegend;
}

juce::String keyTip (const KeyRow& row, const TipSources& sources)
{
    // A row may have no tip. Turning the null into empty text once lets the branches below use
    // ownTip without asking again.
    const juce::String ownTip (row.tip != nullptr ? row.tip : "");

    switch (row.action)
    {
        case KeyAction::jumpFilter:
        {
            const auto& group = kFilterKeyGroups[(size_t) corvane_panel::filterSection (row.group)];
            const auto key = snappedValue (group.paramId, group.values[(size_t) row.index]);
            // Tells both what the parameter holds now and what the key would make it.
            return parameterTip (group.paramId, sources.rawValue (group.paramId)) + "; this key sets " + valueText (group.paramId, key);
        }
        case KeyAction::selectPage:
        {
            const auto param = parameterPages[(size_t) row.index].paramId;
            if (! param)
                return {};
            const auto tip = parameterTip (*param, sources.rawValue (*param));
            // The rounded mode serves as the enum value and as an index into kEffectModeChoices
            // without being clamped, so rawValue must deliver a mode within that list.
            const auto mode = juce::roundToInt (sources.rawValue (Param::effectMode));
            if (const auto dimming = corvane_panel::pageDimming ((EffectMode) mode, param))
                return tip + "; dimmed in " + text (kEffectModeChoices[(size_t) mode]) + " mode: " + dimming->why;
            return tip;
        }
        case KeyAction::applyReverbProgram: return reverbProgramTip (row.index);
        case KeyAction::applyEchoProgram: return echoProgramTip (row.index);
        case KeyAction::armWrite:
        case KeyAction::armRead: return ownTip + " " + memoryList (sources);
        case KeyAction::appendDigit:
            return "Keys in " + juce::String (row.index) + ": a value for the selected parameter, or a memory's number.";
        case KeyAction::none: return row.param ? parameterTip (*row.param, sources.rawValue (*row.param)) : ownTip;
        // The remaining actions are spelled out instead of using a default, so a compiler that
        // checks enum switches can point to a new action without a case.
        case KeyAction::nudgeUp:
        case KeyAction::nudgeDown:
        case KeyAction::appendPoint:
        case KeyAction::enterPressed:
        case KeyAction::switchBuzzer:
        case KeyAction::stepPresetBack:
        case KeyAction::stepPresetOn:
        case KeyAction::savePresetFromPanel:
        case KeyAction::togglePresetBrowser:
        case KeyAction::toggleCurvePanel: break;
    }
    return ownTip;
}

juce::String displayTitle (int slot)
{
    // The order must match the Display enum. A slot outside 0 to 3 takes the nearest caption: 7
    // gives DRY / WET.
    constexpr const char* captions[] { "SEC", "LEVEL", "DELAY", "DRY / WET" };
    return captions[juce::jlimit (0, 3, slot)];
}

juce::String displayTip (int slot, std::optional<Param> shown, const TipSources& sources)
{
    if (! shown)
        return displayTitle (slot) + ": a blank page";
    return displayTitle (slot) + " shows " + parameterTip (*shown, sources.rawValue (*shown));
}

juce::String meterTip (const juce::String& caption, float levelDb)
{
    using namespace meterScale;
    // Whole numbers lose their decimals and only positive ones get a sign: 3 reads +3, 0 reads 0
    // and -1.5 stays -1.5.
    auto db = [] (float v) { return (v > 0.0f ? "+" : "") + juce::String (v, v == std::round (v) ? 0 : 1); };
    return caption + " level: " + levelText (levelDb) + " (the meter spans " + db (floorDb) + " to " + db (ceilingDb) + " dB; amber above "
        + db (amberAboveDb) + " dB, red above " + db (redAboveDb) + " dB)";
}

juce::String headroomLampTip (int lamp)
{
    return "HEADROOM: lights when the input peak comes within about " + juce::String (meterScale::lampThresholdDb (lamp))
        + " dB of full scale";
}
} // namespace corvane
