/*
 * Copies the live parameter values, one atomic load each, into the two parameter structs and adds
 * the host tempo. Ids become indices at compile time, so a call does no string lookups. This
 * relies on raw being in the order of kParameters, with a valid pointer at each index read.
 */
#include "ParameterSnapshot.h"

#include <cmath>

namespace corvane
{
namespace
{
    // Indices are template arguments so the id lookups happen at compile time.
    struct Reader
    {
        const RawParameterValues& raw;

        // The id must be in the table: parameterIndex gives -1 for an unknown one, which as a
        // size_t lies far past the end.
        template <int I> float value() const noexcept { return raw[(size_t) I]->load(); }

        // The nearest choice, ties to even.
        template <int I, typename Choice> Choice choice() const noexcept { return (Choice) (int32_t) std::nearbyint (value<I>()); }

        // Exactly 0.5 counts as off.
        template <int I> bool isOn() const noexcept { return value<I>() > 0.5f; }
    };
} // namespace

// Four table entries are not read here: mix, earlyDelay, width and lowTilt. A parameter missing
// from this list never reaches the structs.
void fillSnapshot (const RawParameterValues& raw, double hostBpm, PrimaryParams& primary, SecondaryParams& secondary) noexcept
{
    const Reader r { raw };

    primary.decay = r.value<parameterIndex ("decay")>();
    primary.predelay = r.value<parameterIndex ("predelay")>();
    primary.size = r.value<parameterIndex ("size")>();
    primary.character = r.value<parameterIndex ("character")>();
    primary.dryWet = r.value<parameterIndex ("dryWet")>();
    primary.preset = r.choice<parameterIndex ("preset"), Voicing>();

    secondary.lfoRate = r.value<parameterIndex ("lfoRate")>();
    secondary.detune = r.value<parameterIndex ("detune")>();
    secondary.inputLink = r.value<parameterIndex ("inputLink")>();
    secondary.modDepth = r.value<parameterIndex ("modDepth")>();
    secondary.reverbTail = r.value<parameterIndex ("reverbTail")>();
    secondary.earlyLevel = r.value<parameterIndex ("earlyLevel")>();
    secondary.subDelay = r.value<parameterIndex ("subDelay")>();
    secondary.subLevel = r.value<parameterIndex ("subLevel")>();
    secondary.k1 = r.value<parameterIndex ("k1")>();
    secondary.k2 = r.value<parameterIndex ("k2")>();
    secondary.t1 = r.value<parameterIndex ("t1")>();
    secondary.t2 = r.value<parameterIndex ("t2")>();
    secondary.effectMode = r.choice<parameterIndex ("effectMode"), EffectMode>();
    secondary.lowCut = r.value<parameterIndex ("lowCut")>();
    secondary.rtLow = r.value<parameterIndex ("rtLow")>();
    secondary.rtHigh = r.value<parameterIndex ("rtHigh")>();
    secondary.outputGain = r.value<parameterIndex ("outputGain")>();
    // The -1 that stands for the character's own high cut is passed on unchanged.
    secondary.highCut = r.value<parameterIndex ("highCut")>();
    secondary.vintageConv = r.isOn<parameterIndex ("vintageConv")>();
    secondary.delaySync = r.isOn<parameterIndex ("delaySync")>();
    // The one field that comes from the caller and not from a parameter.
    secondary.bpm = (float) hostBpm;
    secondary.delayMix = r.value<parameterIndex ("delayMix")>();
    secondary.pingPong = r.isOn<parameterIndex ("pingPong")>();
    secondary.routing = r.choice<parameterIndex ("routing"), Routing>();
}
} // namespace corvane
