#include "SavedState.h"

#include "MemorySlots.h"

#include <array>
#include <charconv>
#include <cstring>
#include <map>

namespace corvane::state
{
namespace
{
    bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

    void spellNumbersExactly (juce::ValueTree tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            if (const auto& value = tree.getProperty (name); value.isDouble())
                tree.setProperty (name, exactNumberText ((double) value), nullptr);
        }
        for (auto child : tree)
            spellNumbersExactly (child);
    }
} // namespace

juce::String exactNumberText (double value)
{
    // The framework's own spelling wherever its reader gives the number back,
    // so that blocks keep the bytes they had. The reader keeps 18 digits,
    // counting zeros after the point, so a small number may need the shortest
    // scientific form, which has at most 17.
    const auto usual = juce::var (value).toString();
    if (sameBits (usual.getDoubleValue(), value))
        return usual;

    std::array<char, 32> text {};
    const auto written = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    const juce::String scientific (text.data(), (size_t) (written.ptr - text.data()));
    return sameBits (scientific.getDoubleValue(), value) ? scientific : juce::String ("0.0");
}

std::unique_ptr<juce::XmlElement> toXml (juce::ValueTree copy)
{
    spellNumbersExactly (copy);
    return copy.createXml();
}

// Read from the XML itself, not through a value tree: the framework's
// conversion decodes any attribute named "base64:..." and trusts the size it
// finds there. The framework applies every child whose id names a parameter,
// the last one winning, and would let a "nan" through; here only PARAM
// children count, a value that is not a finite number is passed over, a
// parameter the block does not mention keeps its current value, and anything
// else in the block is dropped rather than saved again.
juce::ValueTree restorable (const juce::XmlElement& incoming, const juce::AudioProcessorValueTreeState& current)
{
    std::map<juce::String, float> values;
    for (const auto* child : incoming.getChildWithTagNameIterator ("PARAM"))
    {
        auto* parameter = current.getParameter (child->getStringAttribute ("id"));
        if (parameter == nullptr)
            continue;

        const auto& range = parameter->getNormalisableRange();
        if (! child->hasAttribute ("value"))
            values[parameter->getParameterID()] = parameter->convertFrom0to1 (parameter->getDefaultValue());
        else if (const double value = child->getDoubleAttribute ("value"); std::isfinite (value))
            values[parameter->getParameterID()] = (float) juce::jlimit<double> (range.start, range.end, value);
    }

    juce::ValueTree restored (current.state.getType());
    // Each of these calls walks the attribute list: counted once.
    for (int i = 0, numAttributes = incoming.getNumAttributes(); i < numAttributes; ++i)
    {
        const auto& name = incoming.getAttributeName (i);
        if (memories::isMemoryProperty (name))
            if (const auto value = memories::restoredProperty (name, incoming.getAttributeValue (i)))
                restored.setProperty (name, *value, nullptr);
    }

    for (const auto& child : current.state)
    {
        auto* parameter = current.getParameter (child.getProperty ("id").toString());
        if (parameter == nullptr || ! child.hasType ("PARAM"))
            continue;

        const auto found = values.find (parameter->getParameterID());
        // Snapped as the parameter will snap it, so the tree says what the parameter holds.
        const float value = found != values.end() ? parameter->convertFrom0to1 (parameter->convertTo0to1 (found->second))
                                                  : parameter->convertFrom0to1 (parameter->getValue());
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", parameter->getParameterID(), nullptr);
        param.setProperty ("value", value, nullptr);
        restored.appendChild (param, nullptr);
    }
    return restored;
}
} // namespace corvane::state
