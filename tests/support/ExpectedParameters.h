/*
 * Gives tests a fixed list of parameters to compare a host's view with, together with the
 * conversions between plain values and the 0 to 1 scale. The way back from that scale runs through
 * snapToStep, the one piece taken from ParameterTable.h. Callers share a single read-only table,
 * built at the first call.
 */
#pragma once

#include "ParameterTable.h"

#include <vector>

// The 33 parameters a host should list, in order: written out by hand, not
// derived from the plug-in's table, so that a change to the table shows here.
namespace corvane::test
{
// In the table, a toggle runs from 0 to 1 in steps of 1, and a choice runs from 0 to the number of
// its texts less one: routing has three texts and a maximum of 2.
enum class Kind
{
    floating,
    choice,
    toggle
};

// Rows are initialised by position, so the order of the fields here must match the order of the
// values in each row.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    Kind kind;
    // minimum must lie below maximum, since toNormalised divides by their difference.
    float minimum, maximum, step, defaultValue;
    // Empty for kinds other than choice; otherwise the index of a text is its plain value.
    std::vector<const char*> choices;

    // Linear, without limiting: lowCut at 115 gives (115 - 30) / 170 = 0.5, and a value outside
    // the range gives a result outside 0 to 1.
    float toNormalised (float value) const { return (value - minimum) / (maximum - minimum); }

    // Maps back linearly and then snaps: 0.5 on lowCut is 30 + 0.5 * 170 = 115. A round trip can
    // therefore change a value that is off the grid.
    float fromNormalised (float normalised) const
    {
        return snapToStep (minimum + normalised * (maximum - minimum), minimum, maximum, step);
    }

    // A value on the parameter's grid, a fraction f of the way through its range.
    float valueAt (float fraction) const { return fromNormalised (fraction); }
};

inline const std::vector<ExpectedParameter>& expectedParameters()
{
    using K = Kind;
    // The order of the rows is part of the expectation, so a new parameter belongs at the position
    // where the host should list it.
    static const std::vector<ExpectedParameter> table {
        { "decay", "Decay", K::floating, 0.0f, 100.0f, 1.0f, 58.0f, {} },
        { "predelay", "Pre Delay", K::floating, 0.0f, 255.0f, 1.0f, 18.0f, {} },
        { "size", "Size", K::floating, 0.0f, 100.0f, 1.0f, 68.0f, {} },
        { "character", "Character", K::floating, 0.0f, 100.0f, 1.0f, 66.0f, {} },
        { "mix", "Reverb Mix", K::floating, 0.0f, 100.0f, 1.0f, 34.0f, {} },
        { "dryWet", "Dry/Wet", K::floating, 0.0f, 100.0f, 1.0f, 50.0f, {} },
        { "vintageConv", "Vintage Converter", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, {} },
        { "delaySync", "Delay Sync", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, {} },
        { "preset", "Character Preset", K::choice, 0.0f, 3.0f, 1.0f, 3.0f, { "Chamber", "Broadcast", "Wide", "Luxe" } },
        { "reverbTail", "Reverb Tail", K::floating, 0.0f, 1.0f, 0.0f, 1.0f, {} },
        { "modDepth", "Mod Depth", K::floating, 0.0f, 100.0f, 1.0f, 42.0f, {} },
        { "earlyLevel", "E.RFL Level", K::floating, 0.0f, 0.9f, 0.01f, 0.65f, {} },
        { "subLevel", "Sub Rev Level", K::floating, 0.0f, 0.9f, 0.01f, 0.0f, {} },
        { "earlyDelay", "E.RFL Time", K::floating, 0.0f, 255.0f, 1.0f, 28.0f, {} },
        { "subDelay", "Sub Rev Delay", K::floating, 0.0f, 255.0f, 1.0f, 0.0f, {} },
        { "k1", "K1 Feedback", K::floating, 0.0f, 0.9f, 0.01f, 0.0f, {} },
        { "k2", "K2 Feedback", K::floating, 0.0f, 0.9f, 0.01f, 0.0f, {} },
        { "t1", "T1 Delay", K::floating, 0.0f, 999.0f, 1.0f, 180.0f, {} },
        { "t2", "T2 Delay", K::floating, 0.0f, 499.0f, 1.0f, 240.0f, {} },
        { "effectMode", "Effect Mode", K::choice, 0.0f, 4.0f, 1.0f, 0.0f, { "Reverb", "Echo-1", "Echo-2", "Delay-1", "Delay-2" } },
        { "lowCut", "Low Cut Freq", K::floating, 30.0f, 200.0f, 1.0f, 100.0f, {} },
        { "rtLow", "RT Low Freq Range", K::floating, 0.5f, 2.0f, 0.01f, 1.0f, {} },
        { "rtHigh", "RT High Freq Range", K::floating, 0.25f, 1.0f, 0.01f, 1.0f, {} },
        { "outputGain", "Output Level", K::floating, 0.5f, 3.0f, 0.01f, 1.2f, {} },
        { "width", "Width", K::floating, 0.0f, 70.0f, 1.0f, 42.0f, {} },
        { "lfoRate", "LFO Rate", K::floating, 0.05f, 0.6f, 0.01f, 0.1f, {} },
        { "detune", "Detune", K::floating, -1.5f, 1.5f, 0.1f, 0.0f, {} },
        { "inputLink", "Signal Linked", K::floating, 0.0f, 0.7f, 0.01f, 0.6f, {} },
        { "lowTilt", "Low Tilt", K::floating, -1.0f, 2.2f, 0.01f, -1.0f, {} },
        { "highCut", "High Cut", K::floating, -1.0f, 13000.0f, 1.0f, -1.0f, {} },
        { "delayMix", "Delay Mix", K::floating, 0.0f, 1.0f, 0.01f, 1.0f, {} },
        { "pingPong", "Ping Pong", K::toggle, 0.0f, 1.0f, 1.0f, 0.0f, {} },
        { "routing", "Routing", K::choice, 0.0f, 2.0f, 1.0f, 0.0f, { "Parallel", "Delay -> Reverb", "Reverb -> Delay" } },
    };
    return table;
}
} // namespace corvane::test
