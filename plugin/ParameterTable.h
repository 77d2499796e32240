/*
 * Describes each parameter as one constant row and finds rows by id. The small builders in detail
 * fill in what a kind of parameter has in common, so that a row states only what is its own. A
 * row's position is its index, which parameterIndex works out from the id and other code uses to
 * reach the matching raw value. Reordering rows therefore moves those indices, while renaming an
 * id breaks the lookups that spell it out.
 */
#pragma once

#include "../engine/EngineParams.h"

#include <array>
#include <iterator>
#include <string_view>

// The one table of the plug-in's 33 parameters, in registration order. The
// host layout, the renderer's parameter list, the presets and the tests are all
// derived from it.
namespace corvane
{
enum class ParameterKind
{
    floating,
    choice,
    toggle
};

// The builders below fill this by position, so a field added or moved here must be added or moved
// in all three of them. The text fields are views and own nothing; the table gives them string
// literals, which last as long as the program.
struct ParameterSpec
{
    // The lookup key, compared exactly, including case.
    std::string_view id;
    std::string_view name;
    ParameterKind kind;
    float minimum;
    float maximum;
    // reverbTail is the one row that uses 0; choices and toggles use 1, so that they move from
    // index to index.
    float step; // 0: continuous
    // For example, the preset row defaults to Voicing::luxe, which is 3, the last of its four
    // choices.
    float defaultValue; // raw value: units, choice index or 0/1
    // Points to one of the arrays below, with its length in numChoices; null and 0 for the other
    // kinds.
    const std::string_view* choices = nullptr;
    int numChoices = 0;
    // getLv2ParameterUnit hands this text on as it stands.
    std::string_view unit {}; // of the raw value; empty for a plain number, a choice or a switch
    std::string_view meaning {}; // what the value does, for listings and the README
};

// A choice's place in its array is its raw value, and fillSnapshot casts that number straight to
// the engine's enum. New entries have to go into both, at the same place.
inline constexpr std::string_view kCharacterPresetChoices[] { "Chamber", "Broadcast", "Wide", "Luxe" };
inline constexpr std::string_view kEffectModeChoices[] { "Reverb", "Echo-1", "Echo-2", "Delay-1", "Delay-2" };
inline constexpr std::string_view kRoutingChoices[] { "Parallel", "Delay -> Reverb", "Reverb -> Delay" };

// The engine's choice types count in the same order as the host's choices.
static_assert (std::size (kCharacterPresetChoices) == (size_t) Voicing::luxe + 1);
// These checks compare only the length with the last enum value. Five names need delay2 to be 4;
// two names swapped within the list would still compile.
static_assert (std::size (kEffectModeChoices) == (size_t) EffectMode::delay2 + 1);
static_assert (std::size (kRoutingChoices) == (size_t) Routing::reverbIntoDelay + 1);

namespace detail
{
    constexpr ParameterSpec floating (std::string_view id, std::string_view name, float lo, float hi, float step, float def,
                                      std::string_view unit, std::string_view meaning)
    {
        return { id, name, ParameterKind::floating, lo, hi, step, def, nullptr, 0, unit, meaning };
    }

    // The range is 0 to 1 in a single step, and a toggle starts switched off.
    constexpr ParameterSpec toggle (std::string_view id, std::string_view name, std::string_view meaning)
    {
        return { id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, nullptr, 0, {}, meaning };
    }

    // N is deduced from the array, so the range follows the list: the five effect modes give 0 to
    // 4, the three routings 0 to 2. The array is kept by pointer and must outlive the spec.
    template <size_t N>
    constexpr ParameterSpec choice (std::string_view id, std::string_view name, const std::string_view (&items)[N], int def,
                                    std::string_view meaning)
    {
        return { id, name, ParameterKind::choice, 0.0f, (float) (N - 1), 1.0f, (float) def, items, (int) N, {}, meaning };
    }
} // namespace detail

// The size is written out and must change along with the rows. One row too many does not compile,
// but one too few leaves a blank row with an empty id at the end.
inline constexpr std::array<ParameterSpec, 33> kParameters { {
    detail::floating ("decay", "Decay", 0.0f, 100.0f, 1.0f, 58.0f, "", "reverb time: 0.4 + 0.095 x value seconds (0.4 to 9.9 s)"),
    detail::floating ("predelay", "Pre Delay", 0.0f, 255.0f, 1.0f, 18.0f, "ms", "delay before the reverb; the character adds its own"),
    detail::floating ("size", "Size", 0.0f, 100.0f, 1.0f, 68.0f, "", "room size: stretches the tank delays (below 45 acts as 45)"),
    detail::floating ("character", "Character", 0.0f, 100.0f, 1.0f, 66.0f, "", "tone character; no audible effect yet"),
    detail::floating ("mix", "Reverb Mix", 0.0f, 100.0f, 1.0f, 34.0f, "", "kept for the panel and presets; no audible effect"),
    detail::floating ("dryWet", "Dry/Wet", 0.0f, 100.0f, 1.0f, 50.0f, "%", "crossfade from dry (0) to wet (100)"),
    detail::toggle ("vintageConv", "Vintage Converter", "colours the wet signal like an early converter"),
    detail::toggle ("delaySync", "Delay Sync", "echo and delay times follow the host tempo"),
    detail::choice ("preset", "Character Preset", kCharacterPresetChoices, (int) Voicing::luxe, "the reverb's character"),
    detail::floating ("reverbTail", "Reverb Tail", 0.0f, 1.0f, 0.0f, 1.0f, "",
                      "level of the reverb and early reflections; 0 freezes the tanks"),
    detail::floating ("modDepth", "Mod Depth", 0.0f, 100.0f, 1.0f, 42.0f, "", "depth of the tank modulation"),
    detail::floating ("earlyLevel", "E.RFL Level", 0.0f, 0.9f, 0.01f, 0.65f, "", "early reflection level"),
    detail::floating ("subLevel", "Sub Rev Level", 0.0f, 0.9f, 0.01f, 0.0f, "", "level of the sub reverb tap"),
    detail::floating ("earlyDelay", "E.RFL Time", 0.0f, 255.0f, 1.0f, 28.0f, "ms", "kept for the panel and presets; no audible effect"),
    detail::floating ("subDelay", "Sub Rev Delay", 0.0f, 255.0f, 1.0f, 0.0f, "ms", "delay of the sub reverb tap"),
    detail::floating ("k1", "K1 Feedback", 0.0f, 0.9f, 0.01f, 0.0f, "", "feedback of echo/delay line 1"),
    detail::floating ("k2", "K2 Feedback", 0.0f, 0.9f, 0.01f, 0.0f, "", "feedback of echo/delay line 2"),
    detail::floating ("t1", "T1 Delay", 0.0f, kLongestT1Ms, 1.0f, 180.0f, "ms", "time of echo/delay line 1"),
    detail::floating ("t2", "T2 Delay", 0.0f, kLongestT2Ms, 1.0f, 240.0f, "ms", "time of echo/delay line 2"),
    detail::choice ("effectMode", "Effect Mode", kEffectModeChoices, (int) EffectMode::reverb,
                    "reverb alone, or with one of four echo and delay programs"),
    detail::floating ("lowCut", "Low Cut Freq", 30.0f, 200.0f, 1.0f, 100.0f, "Hz", "low cut of the reverb send"),
    detail::floating ("rtLow", "RT Low Freq Range", 0.5f, 2.0f, 0.01f, 1.0f, "x", "decay-time factor of the low band"),
    detail::floating ("rtHigh", "RT High Freq Range", 0.25f, 1.0f, 0.01f, 1.0f, "x", "decay-time factor of the high band"),
    detail::floating ("outputGain", "Output Level", 0.5f, 3.0f, 0.01f, 1.2f, "x", "gain of the wet signal"),
    detail::floating ("width", "Width", 0.0f, 70.0f, 1.0f, 42.0f, "", "kept for the panel and presets; no audible effect"),
    detail::floating ("lfoRate", "LFO Rate", 0.05f, 0.6f, 0.01f, 0.1f, "Hz", "rate of the tank modulation"),
    detail::floating ("detune", "Detune", -1.5f, 1.5f, 0.1f, 0.0f, "", "pitch spread between the two reverb returns"),
    detail::floating ("inputLink", "Signal Linked", 0.0f, 0.7f, 0.01f, 0.6f, "", "how far the input level moves the detune"),
    detail::floating ("lowTilt", "Low Tilt", -1.0f, 2.2f, 0.01f, -1.0f, "dB", "low shelf of the send response curve; no audible effect"),
    detail::floating ("highCut", "High Cut", -1.0f, 13000.0f, 1.0f, -1.0f, "Hz",
                      "high cut, shown in the send response; no audible effect yet; -1 means the character's own high cut"),
    detail::floating ("delayMix", "Delay Mix", 0.0f, 1.0f, 0.01f, 1.0f, "", "level of the echo/delay signal"),
    detail::toggle ("pingPong", "Ping Pong", "echoes alternate between the channels"),
    detail::choice ("routing", "Routing", kRoutingChoices, (int) Routing::parallel, "echo/delay beside, before or after the reverb"),
} };

// Index of a parameter in the table, or -1.
constexpr int parameterIndex (std::string_view id)
{
    // A linear search in which the first match wins, so a repeated id would hide the later row.
    // "decay" gives 0 and "mix" gives 4.
    for (size_t i = 0; i < kParameters.size(); ++i)
        if (kParameters[i].id == id)
            return (int) i;
    return -1;
}

// Only for ids known to be in the table: there is no check for -1, which would index outside the
// array. The reference stays valid for the whole run.
inline const ParameterSpec& parameterSpec (std::string_view id) { return kParameters[(size_t) parameterIndex (id)]; }

} // namespace corvane
