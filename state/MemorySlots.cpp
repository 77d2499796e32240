/*
 * Stores, names and reads back program memories as flat properties on the root of the
 * parameter-state tree. prefix() spells the start of each property name and fieldOf() takes it
 * apart again, so the two must agree on the format. write() fills a slot in a copy and swaps that
 * tree in; storedValues() returns a slot's values without setting any parameter. The "used" flag
 * decides whether a slot counts as filled, whatever other properties it has.
 */
#include "MemorySlots.h"

#include "Parameters.h"
#include "StoredValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::memories
{
namespace
{
    juce::String prefix (int slot) { return "memory" + juce::String (slot) + "_"; }

    juce::String defaultName (int slot) { return "Memory " + juce::String (slot); }

    bool isParameterId (const juce::String& text) { return paramFromId (text.toStdString()).has_value(); }

    // "memory" and one digit, then "_" and what follows, or nothing.
    juce::String fieldOf (const juce::String& propertyName)
    {
        // Nine characters are the least that leave a field after the underscore, and they keep
        // indexes 6 and 7 in range. "memory3_decay" gives "decay"; "memory12_decay" fails because
        // index 7 holds "2".
        if (propertyName.length() < 9 || ! propertyName.startsWith ("memory") || ! juce::CharacterFunctions::isDigit (propertyName[6])
            || propertyName[7] != '_')
            return {};
        return propertyName.substring (8);
    }
} // namespace

juce::Identifier valueProperty (int slot, Param param) { return prefix (slot) + paramId (param); }
juce::Identifier usedProperty (int slot) { return prefix (slot) + "used"; }
juce::Identifier nameProperty (int slot) { return prefix (slot) + "name"; }

bool isMemoryProperty (const juce::String& propertyName)
{
    const auto field = fieldOf (propertyName);
    return field == "used" || field == "name" || isParameterId (field);
}

std::optional<juce::var> restoredProperty (const juce::String& propertyName, const juce::String& text)
{
    const auto field = fieldOf (propertyName);
    if (field == "used")
        return juce::var ((bool) juce::var (text));
    if (field == "name")
        return juce::var (text.substring (0, kMaxNameLength));
    if (! isParameterId (field))
        return std::nullopt;

    const double value = text.getDoubleValue();
    // Text such as "inf" parses to a double, so finiteness needs its own test.
    if (! std::isfinite (value))
        return std::nullopt;
    return juce::var (value);
}

juce::String name (juce::AudioProcessorValueTreeState& state, int slot)
{
    const auto tree = state.copyState();
    if (! (bool) tree.getProperty (usedProperty (slot), false))
        return "EMPTY " + juce::String (slot);
    return tree.getProperty (nameProperty (slot), defaultName (slot)).toString();
}

juce::String proposedName (juce::AudioProcessorValueTreeState& state, int slot)
{
    const auto current = name (state, slot);
    return current.startsWith ("EMPTY") ? defaultName (slot) : current;
}

void write (juce::AudioProcessorValueTreeState& state, int slot, const juce::String& slotName)
{
    auto tree = state.copyState();

    for (const auto param : kStoredParameters)
        if (const auto* raw = state.getRawParameterValue (paramId (param)))
            tree.setProperty (valueProperty (slot, param), (double) raw->load(), nullptr);

    tree.setProperty (usedProperty (slot), true, nullptr);
    // Trimmed again after the cut: 127 letters, a space and more text are cut to 128 characters
    // ending in the space, which the second trim removes.
    const auto trimmed = slotName.trim().substring (0, kMaxNameLength).trim();
    tree.setProperty (nameProperty (slot), trimmed.isNotEmpty() ? trimmed : defaultName (slot), nullptr);

    // The copy carries the current parameter values, so no parameter moves.
    state.replaceState (tree);
}

std::vector<std::pair<Param, float>> storedValues (juce::AudioProcessorValueTreeState& state, int slot)
{
    const auto tree = state.copyState();
    std::vector<std::pair<Param, float>> values;
    if (! (bool) tree.getProperty (usedProperty (slot), false))
        return values;

    for (const auto param : kStoredParameters)
    {
        // The pointer tells a missing property from a stored 0, so a parameter the slot lacks is
        // skipped, not returned as 0.
        const auto* stored = tree.getPropertyPointer (valueProperty (slot, param));
        if (stored == nullptr)
            continue;

        if (const auto value = storedParameterValue ((double) *stored))
            values.emplace_back (param, *value);
    }
    return values;
}
} // namespace corvane::memories
