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

        template <int I> float value() const noexcept { return raw[(size_t) I]->load(); }

        // The nearest choice, ties to even.
        template <int I, typename Choice> Choice choice() const noexcept { return (Choice) (int32_t) std::nearbyint (value<I>()); }

        template <int I> bool isOn() const noexcept { return value<I>() > 0.5f; }
    };
} // namespace

void fillSnapshot (const RawParameterValues& raw, double hostBpm, PrimaryParams& primary, SecondaryParams& secondary) noexcept
{
    const Reader r { raw };

    primary.decay = r.value<(int) Param::decay>();
    primary.predelay = r.value<(int) Param::predelay>();
    primary.size = r.value<(int) Param::size>();
    primary.character = r.value<(int) Param::character>();
    primary.dryWet = r.value<(int) Param::dryWet>();
    primary.preset = r.choice<(int) Param::preset, Voicing>();

    secondary.lfoRate = r.value<(int) Param::lfoRate>();
    secondary.detune = r.value<(int) Param::detune>();
    secondary.inputLink = r.value<(int) Param::inputLink>();
    secondary.modDepth = r.value<(int) Param::modDepth>();
    secondary.reverbTail = r.value<(int) Param::reverbTail>();
    secondary.earlyLevel = r.value<(int) Param::earlyLevel>();
    secondary.subDelay = r.value<(int) Param::subDelay>();
    secondary.subLevel = r.value<(int) Param::subLevel>();
    secondary.k1 = r.value<(int) Param::k1>();
    secondary.k2 = r.value<(int) Param::k2>();
    secondary.t1 = r.value<(int) Param::t1>();
    secondary.t2 = r.value<(int) Param::t2>();
    secondary.effectMode = r.choice<(int) Param::effectMode, EffectMode>();
    secondary.lowCut = r.value<(int) Param::lowCut>();
    secondary.rtLow = r.value<(int) Param::rtLow>();
    secondary.rtHigh = r.value<(int) Param::rtHigh>();
    secondary.outputGain = r.value<(int) Param::outputGain>();
    secondary.highCut = r.value<(int) Param::highCut>();
    secondary.vintageConv = r.isOn<(int) Param::vintageConv>();
    secondary.delaySync = r.isOn<(int) Param::delaySync>();
    secondary.bpm = (float) hostBpm;
    secondary.delayMix = r.value<(int) Param::delayMix>();
    secondary.pingPong = r.isOn<(int) Param::pingPong>();
    secondary.routing = r.choice<(int) Param::routing, Routing>();
}
} // namespace corvane
