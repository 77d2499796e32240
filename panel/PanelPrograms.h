#pragma once

#include "EngineParams.h"
#include "ParameterTable.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

// What the panel's filter and program keys write, in the order they write it.
namespace corvane
{
struct ParameterValue
{
    Param param;
    float value;
};

//==============================================================================
// Four keys per group, each jumping one parameter to a fixed value. A key is
// lit while the parameter sits on its value: the cut frequencies compared as
// whole hertz, the decay multipliers within a tolerance.
struct FilterKeyGroup
{
    Param paramId;
    std::array<const char*, 4> legends;
    std::array<float, 4> values;
    float litWithin; // 0: lit when the value rounds to the key's

    bool isLit (int key, float value) const
    {
        const float target = values[(size_t) key];
        return litWithin > 0.0f ? std::abs (value - target) < litWithin : std::lround (value) == std::lround (target);
    }
};

// LOW CUT, HIGH CUT, RT LOW FREQ RANGE, RT HIGH FREQ RANGE.
inline constexpr std::array<FilterKeyGroup, 4> kFilterKeyGroups { {
    { Param::lowCut, { "30", "50", "100", "200" }, { 30.0f, 50.0f, 100.0f, 200.0f }, 0.0f },
    { Param::highCut, { "2.5k", "5k", "10k", "13k" }, { 2500.0f, 5000.0f, 10000.0f, 13000.0f }, 0.0f },
    { Param::rtLow, { "x0.5", "x1.0", "x1.5", "x2.0" }, { 0.5f, 1.0f, 1.5f, 2.0f }, 0.05f },
    { Param::rtHigh, { "x0.25", "x0.33", "x0.5", "x1.0" }, { 0.25f, 0.33f, 0.5f, 1.0f }, 0.04f },
} };

//==============================================================================
// REVERB A to D: the character voicing (Chamber to Luxe, in key order), then
// what every reverb program resets, then the program's own column.
inline constexpr std::array<ParameterValue, 8> kReverbProgramCommon { {
    { Param::reverbTail, 1.0f },
    { Param::mix, 38.0f },
    { Param::k1, 0.0f },
    { Param::k2, 0.0f },
    { Param::t1, 0.0f },
    { Param::t2, 0.0f },
    { Param::lowTilt, -1.0f },
    { Param::detune, 0.0f },
} };

struct ReverbProgramRow
{
    Param param;
    std::array<std::optional<float>, 4> values; // A, B, C, D; empty: not written
};

inline constexpr std::array<ReverbProgramRow, 15> kReverbProgramColumns { {
    { Param::decay, { 220.0f / 7.0f, 100.0f / 7.0f, 20.0f, 300.0f / 7.0f } },
    { Param::predelay, { 24.0f, 10.0f, 0.0f, 40.0f } },
    { Param::earlyLevel, { 0.55f, 0.7f, 0.3f, 0.5f } },
    { Param::subLevel, { 0.75f, 0.62f, 0.65f, 0.6f } },
    { Param::earlyDelay, { 28.0f, 22.0f, 8.0f, 40.0f } },
    { Param::subDelay, { 70.0f, 44.0f, 40.0f, 95.0f } },
    { Param::lowCut, { 50.0f, 50.0f, 50.0f, 30.0f } },
    { Param::highCut, { 10000.0f, 8600.0f, 13000.0f, 5000.0f } },
    { Param::rtLow, { 1.5f, 1.5f, 1.0f, 2.0f } },
    { Param::rtHigh, { 0.5f, 0.33f, 1.0f, 0.33f } },
    { Param::width, { 52.0f, 48.0f, 56.0f, 50.0f } },
    { Param::lfoRate, { 0.07f, 0.08f, 0.06f, 0.06f } },
    { Param::detune, { std::nullopt, std::nullopt, std::nullopt, 0.0f } },
    { Param::inputLink, { 0.42f, 0.45f, 0.4f, 0.42f } },
    { Param::outputGain, { 1.1f, 1.25f, 1.1f, 1.05f } },
} };

//==============================================================================
// The echo and delay modes, Echo-1 to Delay-2: what selecting a mode writes
// after the mode itself, one row per mode in that order.
inline constexpr std::array<Param, 6> kEffectModeParams { Param::reverbTail, Param::mix, Param::t1, Param::t2, Param::k1, Param::k2 };
inline constexpr std::array<std::array<float, 6>, 4> kEffectModeValues { {
    { 0.0f, 48.0f, 180.0f, 0.0f, 0.32f, 0.0f },
    { 0.0f, 48.0f, 160.0f, 240.0f, 0.28f, 0.22f },
    { 0.0f, 48.0f, 120.0f, 0.0f, 0.0f, 0.0f },
    { 0.0f, 48.0f, 90.0f, 180.0f, 0.0f, 0.0f },
} };

// ECHO 1, ECHO 2, DELAY 1, DELAY 2: the mode, then the key's own values.
struct EchoProgram
{
    EffectMode effectMode;
    std::array<float, 9> values; // in kEchoProgramParams order
};

inline constexpr std::array<Param, 9> kEchoProgramParams { Param::mix,    Param::t1,      Param::t2,         Param::k1,      Param::k2,
                                                           Param::lowCut, Param::highCut, Param::earlyLevel, Param::subLevel };
inline constexpr std::array<EchoProgram, 4> kEchoPrograms { {
    { EffectMode::echo1, { 32.0f, 120.0f, 0.0f, 0.3f, 0.0f, 100.0f, 5000.0f, 0.0f, 0.0f } },
    { EffectMode::echo2, { 30.0f, 60.0f, 90.0f, 0.45f, 0.3f, 100.0f, 10000.0f, 0.0f, 0.0f } },
    { EffectMode::delay1, { 30.0f, 480.0f, 0.0f, 0.4f, 0.0f, 100.0f, 10000.0f, 0.0f, 0.0f } },
    { EffectMode::delay2, { 30.0f, 666.0f, 333.0f, 0.48f, 0.3f, 50.0f, 10000.0f, 0.0f, 0.0f } },
} };

//==============================================================================
// What a key writes, in order: the editor writes each in a change gesture.
std::vector<ParameterValue> reverbProgramWrites (int program);
// An echo or delay mode (1 to 4) with its own times and feedback.
std::vector<ParameterValue> effectModeWrites (EffectMode mode);
// The mode's writes, then the key's own values.
std::vector<ParameterValue> echoProgramWrites (int program);

// The filter key a wheel turn of some notches lands on: from the lit key; from
// between keys, the first notch lands on the next key that way.
int filterKeyAfter (const FilterKeyGroup& group, float value, int notches);
} // namespace corvane
