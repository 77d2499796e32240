#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace juce
{
class AudioProcessorValueTreeState;
}

// The panel's ten program memories. They live as properties on the root of
// the parameter-state tree, so the host saves and restores them with the
// plug-in: "memory3_decay" holds a value, "memory3_used" marks a written
// slot, "memory3_name" its name. Every access works on a copy of the tree.
namespace corvane::memories
{
inline constexpr int kNumSlots = 10;

// Longer names are cut: far more than the panel shows, and a bound on what a
// saved state carries.
inline constexpr int kMaxNameLength = 128;

// What a memory holds, in the order a read writes the values back.
inline constexpr std::array<Param, kNumParameters> kStoredParameters {
    Param::character, Param::decay,      Param::modDepth,   Param::mix,         Param::delayMix,   Param::delaySync, Param::detune,
    Param::dryWet,    Param::earlyDelay, Param::earlyLevel, Param::effectMode,  Param::highCut,    Param::inputLink, Param::k1,
    Param::k2,        Param::lfoRate,    Param::lowCut,     Param::lowTilt,     Param::outputGain, Param::pingPong,  Param::predelay,
    Param::preset,    Param::reverbTail, Param::routing,    Param::rtHigh,      Param::rtLow,      Param::size,      Param::subDelay,
    Param::subLevel,  Param::t1,         Param::t2,         Param::vintageConv, Param::width,
};
static_assert (namesEveryParameterOnce (kStoredParameters));

juce::Identifier valueProperty (int slot, Param param);
juce::Identifier usedProperty (int slot);
juce::Identifier nameProperty (int slot);

// A property name that a write makes: a slot digit and a value, "used" or "name".
bool isMemoryProperty (const juce::String& propertyName);

// What a restored state keeps of a root property, given as text: a memory
// value as a finite number, "used" as a bool, a name cut to kMaxNameLength;
// nothing for a value that is not a finite number or a property that is not a
// memory's.
std::optional<juce::var> restoredProperty (const juce::String& propertyName, const juce::String& text);

// The name of a used slot ("Memory 4" if it has none), or "EMPTY 4".
juce::String name (juce::AudioProcessorValueTreeState& state, int slot);

// The name the naming dialog proposes: the slot's own, or "Memory 4" for an empty one.
juce::String proposedName (juce::AudioProcessorValueTreeState& state, int slot);

// Stores every parameter's current value and the name, trimmed ("Memory 4" when blank).
void write (juce::AudioProcessorValueTreeState& state, int slot, const juce::String& name);

// A used slot's values in read order; values that are not finite numbers
// (a damaged project) are left out.
std::vector<std::pair<Param, float>> storedValues (juce::AudioProcessorValueTreeState& state, int slot);
} // namespace corvane::memories
