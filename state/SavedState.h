#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The state a host keeps in its project: the parameter-state tree, one PARAM
// child per parameter and the program memories on its root, as XML.
namespace corvane::state
{
// A copy of the state tree as XML, each number spelled so that the framework's
// reader gives back the same double: saving what was restored gives the same
// bytes. The copy's numbers are rewritten as text on the way.
std::unique_ptr<juce::XmlElement> toXml (juce::ValueTree copy);

// The tree to hand the framework for a restored document: one PARAM child per
// parameter, in the current order, with a finite value inside its range, and
// the memory properties.
juce::ValueTree restorable (const juce::XmlElement& incoming, const juce::AudioProcessorValueTreeState& current);

// Text for a number that the framework's reader turns back into exactly that
// double (zero for a subnormal number, which it cannot read).
juce::String exactNumberText (double value);
} // namespace corvane::state
