#pragma once

#include "EngineParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <type_traits>

// The one table of the plug-in's 33 parameters, in registration order. The
// host layout, the renderer's parameter list, the presets, the engine's
// settings and the tests are all derived from it: each row that changes the
// sound names the engine setting it fills. Code names a parameter by its Param; the ID text lives only
// here, where it meets hosts, state and preset files.
namespace corvane
{
enum class Param
{
    decay,
    predelay,
    size,
    character,
    mix,
    dryWet,
    vintageConv,
    delaySync,
    preset,
    reverbTail,
    modDepth,
    earlyLevel,
    subLevel,
    earlyDelay,
    subDelay,
    k1,
    k2,
    t1,
    t2,
    effectMode,
    lowCut,
    rtLow,
    rtHigh,
    outputGain,
    width,
    lfoRate,
    detune,
    inputLink,
    lowTilt,
    highCut,
    delayMix,
    pingPong,
    routing
};

inline constexpr size_t kNumParameters = (size_t) Param::routing + 1;

enum class ParameterKind
{
    floating,
    choice,
    toggle
};

struct ParameterSpec
{
    Param param;
    std::string_view id;
    std::string_view name;
    ParameterKind kind;
    float minimum;
    float maximum;
    float step; // 0: continuous
    float defaultValue; // raw value: units, choice index or 0/1
    const std::string_view* choices = nullptr;
    int numChoices = 0;
    std::string_view unit {}; // of the raw value; empty for a plain number, a choice or a switch
    std::string_view meaning {}; // what the value does, for listings and the README
    // Puts a raw value into the engine member the row names; null where the
    // parameter does not change the sound.
    void (*intoEngine) (EngineSettings&, float raw) noexcept = nullptr;

    // False: kept for the panel and presets only.
    constexpr bool changesSound() const { return intoEngine != nullptr; }
};

inline constexpr std::string_view kCharacterPresetChoices[] { "Chamber", "Broadcast", "Wide", "Luxe" };
inline constexpr std::string_view kEffectModeChoices[] { "Reverb", "Echo-1", "Echo-2", "Delay-1", "Delay-2" };
inline constexpr std::string_view kRoutingChoices[] { "Parallel", "Delay -> Reverb", "Reverb -> Delay" };

// The engine's choice types count in the same order as the host's choices.
static_assert (std::size (kCharacterPresetChoices) == (size_t) Voicing::luxe + 1);
static_assert (std::size (kEffectModeChoices) == (size_t) EffectMode::delay2 + 1);
static_assert (std::size (kRoutingChoices) == (size_t) Routing::reverbIntoDelay + 1);

namespace detail
{
    template <typename Member> struct MemberOf;
    template <typename Value> struct MemberOf<Value EngineSettings::*>
    {
        using Type = Value;
    };
    template <auto member> using TypeOf = typename MemberOf<decltype (member)>::Type;

    // A raw value into its engine member, converted as the row's kind says: a
    // number as it is, a choice to the nearest index (ties to even), a switch
    // on above one half.
    template <auto member> void setNumber (EngineSettings& settings, float raw) noexcept { settings.*member = raw; }

    template <auto member> void setChoice (EngineSettings& settings, float raw) noexcept
    {
        settings.*member = (TypeOf<member>) (int32_t) std::nearbyint (raw);
    }

    template <auto member> void setSwitch (EngineSettings& settings, float raw) noexcept { settings.*member = raw > 0.5f; }

    template <auto member>
    constexpr ParameterSpec floating (Param param, std::string_view id, std::string_view name, float lo, float hi, float step, float def,
                                      std::string_view unit, std::string_view meaning)
    {
        static_assert (std::is_same_v<TypeOf<member>, float>, "a number fills a float");
        return { param, id, name, ParameterKind::floating, lo, hi, step, def, nullptr, 0, unit, meaning, &setNumber<member> };
    }

    // A parameter the engine does not read: stored and shown, never heard.
    constexpr ParameterSpec recallOnly (Param param, std::string_view id, std::string_view name, float lo, float hi, float step, float def,
                                        std::string_view unit, std::string_view meaning)
    {
        return { param, id, name, ParameterKind::floating, lo, hi, step, def, nullptr, 0, unit, meaning, nullptr };
    }

    template <auto member>
    constexpr ParameterSpec toggle (Param param, std::string_view id, std::string_view name, std::string_view meaning)
    {
        static_assert (std::is_same_v<TypeOf<member>, bool>, "a switch fills a bool");
        return { param, id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, nullptr, 0, {}, meaning, &setSwitch<member> };
    }

    template <auto member, size_t N>
    constexpr ParameterSpec choice (Param param, std::string_view id, std::string_view name, const std::string_view (&items)[N], int def,
                                    std::string_view meaning)
    {
        static_assert (std::is_enum_v<TypeOf<member>>, "a choice fills one of the engine's choice types");
        ParameterSpec row { param, id, name, ParameterKind::choice, 0.0f, (float) (N - 1), 1.0f, (float) def, items, (int) N, {}, meaning };
        row.intoEngine = &setChoice<member>;
        return row;
    }
} // namespace detail

inline constexpr std::array<ParameterSpec, kNumParameters> kParameters { {
    detail::floating<&EngineSettings::decay> (Param::decay, "decay", "Decay", 0.0f, 100.0f, 1.0f, 58.0f, "",
                                              "reverb time: 0.4 + 0.095 x value seconds (0.4 to 9.9 s)"),
    detail::floating<&EngineSettings::predelay> (Param::predelay, "predelay", "Pre Delay", 0.0f, 255.0f, 1.0f, 18.0f, "ms",
                                                 "delay before the reverb; the character adds its own"),
    detail::floating<&EngineSettings::size> (Param::size, "size", "Size", 0.0f, 100.0f, 1.0f, 68.0f, "",
                                             "room size: stretches the tank delays (below 45 acts as 45)"),
    detail::recallOnly (Param::character, "character", "Character", 0.0f, 100.0f, 1.0f, 66.0f, "", "tone character; no audible effect yet"),
    detail::recallOnly (Param::mix, "mix", "Reverb Mix", 0.0f, 100.0f, 1.0f, 34.0f, "",
                        "kept for the panel and presets; no audible effect"),
    detail::floating<&EngineSettings::dryWet> (Param::dryWet, "dryWet", "Dry/Wet", 0.0f, 100.0f, 1.0f, 50.0f, "%",
                                               "crossfade from dry (0) to wet (100)"),
    detail::toggle<&EngineSettings::vintageConv> (Param::vintageConv, "vintageConv", "Vintage Converter",
                                                  "colours the wet signal like an early converter"),
    detail::toggle<&EngineSettings::delaySync> (Param::delaySync, "delaySync", "Delay Sync", "echo and delay times follow the host tempo"),
    detail::choice<&EngineSettings::preset> (Param::preset, "preset", "Character Preset", kCharacterPresetChoices, (int) Voicing::luxe,
                                             "the reverb's character"),
    detail::floating<&EngineSettings::reverbTail> (Param::reverbTail, "reverbTail", "Reverb Tail", 0.0f, 1.0f, 0.0f, 1.0f, "",
                                                   "level of the reverb and early reflections; 0 freezes the tanks"),
    detail::floating<&EngineSettings::modDepth> (Param::modDepth, "modDepth", "Mod Depth", 0.0f, 100.0f, 1.0f, 42.0f, "",
                                                 "depth of the tank modulation"),
    detail::floating<&EngineSettings::earlyLevel> (Param::earlyLevel, "earlyLevel", "E.RFL Level", 0.0f, 0.9f, 0.01f, 0.65f, "",
                                                   "early reflection level"),
    detail::floating<&EngineSettings::subLevel> (Param::subLevel, "subLevel", "Sub Rev Level", 0.0f, 0.9f, 0.01f, 0.0f, "",
                                                 "level of the sub reverb tap"),
    detail::recallOnly (Param::earlyDelay, "earlyDelay", "E.RFL Time", 0.0f, 255.0f, 1.0f, 28.0f, "ms",
                        "kept for the panel and presets; no audible effect"),
    detail::floating<&EngineSettings::subDelay> (Param::subDelay, "subDelay", "Sub Rev Delay", 0.0f, 255.0f, 1.0f, 0.0f, "ms",
                                                 "delay of the sub reverb tap"),
    detail::floating<&EngineSettings::k1> (Param::k1, "k1", "K1 Feedback", 0.0f, 0.9f, 0.01f, 0.0f, "", "feedback of echo/delay line 1"),
    detail::floating<&EngineSettings::k2> (Param::k2, "k2", "K2 Feedback", 0.0f, 0.9f, 0.01f, 0.0f, "", "feedback of echo/delay line 2"),
    detail::floating<&EngineSettings::t1> (Param::t1, "t1", "T1 Delay", 0.0f, 999.0f, 1.0f, 180.0f, "ms", "time of echo/delay line 1"),
    detail::floating<&EngineSettings::t2> (Param::t2, "t2", "T2 Delay", 0.0f, 499.0f, 1.0f, 240.0f, "ms", "time of echo/delay line 2"),
    detail::choice<&EngineSettings::effectMode> (Param::effectMode, "effectMode", "Effect Mode", kEffectModeChoices,
                                                 (int) EffectMode::reverb, "reverb alone, or with one of four echo and delay programs"),
    detail::floating<&EngineSettings::lowCut> (Param::lowCut, "lowCut", "Low Cut Freq", 30.0f, 200.0f, 1.0f, 100.0f, "Hz",
                                               "low cut of the reverb send"),
    detail::floating<&EngineSettings::rtLow> (Param::rtLow, "rtLow", "RT Low Freq Range", 0.5f, 2.0f, 0.01f, 1.0f, "x",
                                              "decay-time factor of the low band"),
    detail::floating<&EngineSettings::rtHigh> (Param::rtHigh, "rtHigh", "RT High Freq Range", 0.25f, 1.0f, 0.01f, 1.0f, "x",
                                               "decay-time factor of the high band"),
    detail::floating<&EngineSettings::outputGain> (Param::outputGain, "outputGain", "Output Level", 0.5f, 3.0f, 0.01f, 1.2f, "x",
                                                   "gain of the wet signal"),
    detail::recallOnly (Param::width, "width", "Width", 0.0f, 70.0f, 1.0f, 42.0f, "", "kept for the panel and presets; no audible effect"),
    detail::floating<&EngineSettings::lfoRate> (Param::lfoRate, "lfoRate", "LFO Rate", 0.05f, 0.6f, 0.01f, 0.1f, "Hz",
                                                "rate of the tank modulation"),
    detail::floating<&EngineSettings::detune> (Param::detune, "detune", "Detune", -1.5f, 1.5f, 0.1f, 0.0f, "",
                                               "pitch spread between the two reverb returns"),
    detail::floating<&EngineSettings::inputLink> (Param::inputLink, "inputLink", "Signal Linked", 0.0f, 0.7f, 0.01f, 0.6f, "",
                                                  "how far the input level moves the detune"),
    detail::recallOnly (Param::lowTilt, "lowTilt", "Low Tilt", -1.0f, 2.2f, 0.01f, -1.0f, "dB",
                        "low shelf of the send response curve; no audible effect"),
    detail::recallOnly (Param::highCut, "highCut", "High Cut", -1.0f, 13000.0f, 1.0f, -1.0f, "Hz",
                        "high cut, shown in the send response; no audible effect yet; -1 means the character's own high cut"),
    detail::floating<&EngineSettings::delayMix> (Param::delayMix, "delayMix", "Delay Mix", 0.0f, 1.0f, 0.01f, 1.0f, "",
                                                 "level of the echo/delay signal"),
    detail::toggle<&EngineSettings::pingPong> (Param::pingPong, "pingPong", "Ping Pong", "echoes alternate between the channels"),
    detail::choice<&EngineSettings::routing> (Param::routing, "routing", "Routing", kRoutingChoices, (int) Routing::parallel,
                                              "echo/delay beside, before or after the reverb"),
} };

// Row i describes Param i, and no two rows share an ID.
static_assert (
    []
    {
        for (size_t i = 0; i < kParameters.size(); ++i)
        {
            if ((size_t) kParameters[i].param != i)
                return false;
            for (size_t j = 0; j < i; ++j)
                if (kParameters[j].id == kParameters[i].id)
                    return false;
        }
        return true;
    }(),
    "the table lists every Param once, in the order of the enum");

constexpr const ParameterSpec& specOf (Param param) { return kParameters[(size_t) param]; }

// The engine holds these settings to bounds of its own, as it cannot see this
// table: they must be the parameters' ranges.
constexpr bool rangeIs (Param param, SettingRange range)
{
    return specOf (param).minimum == range.lowest && specOf (param).maximum == range.highest;
}
static_assert (rangeIs (Param::reverbTail, kReverbTailRange) && rangeIs (Param::earlyLevel, kEarlyLevelRange)
               && rangeIs (Param::rtLow, kRtLowRange) && rangeIs (Param::rtHigh, kRtHighRange) && rangeIs (Param::modDepth, kModDepthRange)
               && rangeIs (Param::delayMix, kDelayMixRange) && rangeIs (Param::t1, kT1Range) && rangeIs (Param::t2, kT2Range)
               && rangeIs (Param::dryWet, { 0.0f, kFullyWet }));
static_assert (specOf (Param::size).maximum == kLargestSize && specOf (Param::inputLink).maximum == kLargestInputLink);

constexpr std::string_view idOf (Param param) { return specOf (param).id; }

// The parameter an ID names, as read from a host, a state or a file.
constexpr std::optional<Param> paramFromId (std::string_view id)
{
    for (const auto& row : kParameters)
        if (row.id == id)
            return row.param;
    return std::nullopt;
}

// A raw value as a parameter holds it: clamped to the range, then snapped to
// the step (0: continuous), in single precision as the framework's range does it.
inline float snapToStep (double value, float minimum, float maximum, float step)
{
    const auto clamped = (float) std::clamp (value, (double) minimum, (double) maximum);
    if (step <= 0.0f)
        return clamped;
    return std::clamp (minimum + step * std::round ((clamped - minimum) / step), minimum, maximum);
}

inline float snappedValue (const ParameterSpec& row, double value) { return snapToStep (value, row.minimum, row.maximum, row.step); }

inline float snappedValue (Param param, double value) { return snappedValue (specOf (param), value); }

// Every parameter once, as a compile-time check for lists that must name each
// parameter exactly once (the memories, the factory preset columns).
template <size_t N> constexpr bool namesEveryParameterOnce (const std::array<Param, N>& list)
{
    if (N != kNumParameters)
        return false;
    std::array<int, kNumParameters> uses {};
    for (const auto p : list)
        if (++uses[(size_t) p] != 1)
            return false;
    return true;
}

} // namespace corvane
