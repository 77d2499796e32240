#pragma once

#include <array>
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

struct ParameterSpec
{
    std::string_view id;
    std::string_view name;
    ParameterKind kind;
    float minimum;
    float maximum;
    float step;         // 0: continuous
    float defaultValue; // raw value: units, choice index or 0/1
    const std::string_view* choices = nullptr;
    int numChoices = 0;
};

inline constexpr std::string_view kCharacterPresetChoices[] { "Chamber", "Broadcast", "Wide", "Luxe" };
inline constexpr std::string_view kEffectModeChoices[] { "Reverb", "Echo-1", "Echo-2", "Delay-1", "Delay-2" };
inline constexpr std::string_view kRoutingChoices[] { "Parallel", "Delay -> Reverb", "Reverb -> Delay" };

namespace detail
{
    constexpr ParameterSpec floating (std::string_view id, std::string_view name, float lo, float hi, float step, float def)
    {
        return { id, name, ParameterKind::floating, lo, hi, step, def };
    }

    constexpr ParameterSpec toggle (std::string_view id, std::string_view name)
    {
        return { id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 0.0f };
    }

    template <size_t N>
    constexpr ParameterSpec choice (std::string_view id, std::string_view name, const std::string_view (&items)[N], int def)
    {
        return { id, name, ParameterKind::choice, 0.0f, (float) (N - 1), 1.0f, (float) def, items, (int) N };
    }
} // namespace detail

inline constexpr std::array<ParameterSpec, 33> kParameters { {
    detail::floating ("decay", "Decay", 0.0f, 100.0f, 1.0f, 58.0f),
    detail::floating ("predelay", "Pre Delay", 0.0f, 255.0f, 1.0f, 18.0f),
    detail::floating ("size", "Size", 0.0f, 100.0f, 1.0f, 68.0f),
    detail::floating ("character", "Character", 0.0f, 100.0f, 1.0f, 66.0f),
    detail::floating ("mix", "Reverb Mix", 0.0f, 100.0f, 1.0f, 34.0f),
    detail::floating ("dryWet", "Dry/Wet", 0.0f, 100.0f, 1.0f, 50.0f),
    detail::toggle ("vintageConv", "Vintage Converter"),
    detail::toggle ("delaySync", "Delay Sync"),
    detail::choice ("preset", "Character Preset", kCharacterPresetChoices, 3),
    detail::floating ("reverbTail", "Reverb Tail", 0.0f, 1.0f, 0.0f, 1.0f),
    detail::floating ("modDepth", "Mod Depth", 0.0f, 100.0f, 1.0f, 42.0f),
    detail::floating ("earlyLevel", "E.RFL Level", 0.0f, 0.9f, 0.01f, 0.65f),
    detail::floating ("subLevel", "Sub Rev Level", 0.0f, 0.9f, 0.01f, 0.0f),
    detail::floating ("earlyDelay", "E.RFL Time", 0.0f, 255.0f, 1.0f, 28.0f),
    detail::floating ("subDelay", "Sub Rev Delay", 0.0f, 255.0f, 1.0f, 0.0f),
    detail::floating ("k1", "K1 Feedback", 0.0f, 0.9f, 0.01f, 0.0f),
    detail::floating ("k2", "K2 Feedback", 0.0f, 0.9f, 0.01f, 0.0f),
    detail::floating ("t1", "T1 Delay", 0.0f, 999.0f, 1.0f, 180.0f),
    detail::floating ("t2", "T2 Delay", 0.0f, 499.0f, 1.0f, 240.0f),
    detail::choice ("effectMode", "Effect Mode", kEffectModeChoices, 0),
    detail::floating ("lowCut", "Low Cut Freq", 30.0f, 200.0f, 1.0f, 100.0f),
    detail::floating ("rtLow", "RT Low Freq Range", 0.5f, 2.0f, 0.01f, 1.0f),
    detail::floating ("rtHigh", "RT High Freq Range", 0.25f, 1.0f, 0.01f, 1.0f),
    detail::floating ("outputGain", "Output Level", 0.5f, 3.0f, 0.01f, 1.2f),
    detail::floating ("width", "Width", 0.0f, 70.0f, 1.0f, 42.0f),
    detail::floating ("lfoRate", "LFO Rate", 0.05f, 0.6f, 0.01f, 0.1f),
    detail::floating ("detune", "Detune", -1.5f, 1.5f, 0.1f, 0.0f),
    detail::floating ("inputLink", "Signal Linked", 0.0f, 0.7f, 0.01f, 0.6f),
    detail::floating ("lowTilt", "Low Tilt", -1.0f, 2.2f, 0.01f, -1.0f),
    detail::floating ("highCut", "High Cut", -1.0f, 13000.0f, 1.0f, -1.0f),
    detail::floating ("delayMix", "Delay Mix", 0.0f, 1.0f, 0.01f, 1.0f),
    detail::toggle ("pingPong", "Ping Pong"),
    detail::choice ("routing", "Routing", kRoutingChoices, 0),
} };

// Index of a parameter in the table, or -1.
constexpr int parameterIndex (std::string_view id)
{
    for (size_t i = 0; i < kParameters.size(); ++i)
        if (kParameters[i].id == id)
            return (int) i;
    return -1;
}

inline const ParameterSpec& parameterSpec (std::string_view id)
{
    return kParameters[(size_t) parameterIndex (id)];
}

} // namespace corvane
