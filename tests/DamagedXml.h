#pragma once

#include <juce_core/juce_core.h>

#include <random>
#include <string>

// Damaged XML for the fuzz tests: seeded changes to a state tree or a preset
// file as text (bad values, duplicates, deep nesting, stray elements) and as
// bytes (flips, cuts, copied stretches).
namespace corvane::test
{
inline juce::String repeated (const char* text, int times)
{
    juce::String result;
    result.preallocateBytes ((size_t) times * std::strlen (text) + 1);
    for (int i = 0; i < times; ++i)
        result << text;
    return result;
}

// The IDs of a parameter table: any range of entries with an `id`.
template <typename Table>
juce::StringArray idsOf (const Table& table)
{
    juce::StringArray ids;
    for (const auto& entry : table)
        ids.add (juce::String (std::string (entry.id)));
    return ids;
}

// The names a damaged document uses: a state tree's, or a preset file's.
struct Vocabulary
{
    const char* root;
    const char* entry;
    const char* value;
};
inline const Vocabulary stateVocabulary { "PARAMETERS", "PARAM", "value" };
inline const Vocabulary presetVocabulary { "CorvanePreset", "P", "v" };

// Seeded damage to XML text and bytes, for the fuzz cases.
class Damage
{
public:
    // Deep nesting goes up to `deepest` levels: deep enough to exhaust a stack by default.
    Damage (unsigned seed, const juce::StringArray& parameterIds, int deepestNesting = 40000)
        : ids (parameterIds), deepest (deepestNesting), random (seed)
    {
    }

    int below (int n) { return n <= 0 ? 0 : (int) (random() % (unsigned) n); }

    juce::String text (juce::String xml, const Vocabulary& names)
    {
        const juce::String root = juce::String ("<") + names.root, entry = juce::String ("<") + names.entry + " id=\"",
                           value = juce::String (names.value) + "=\"";
        static const char* const badValues[] { "nan", "inf", "-inf", "NaN", "1e40", "-1e300", "", "abc", "0x10", "1e-50" };
        const auto badValue = juce::String (badValues[below ((int) std::size (badValues))]);

        switch (below (5))
        {
            case 0: // a duplicate entry with a bad value, anywhere after the root
            {
                return xml.replaceSection (insertionPoint (xml, root), 0, entry + ids[below (ids.size())]
                                                                              + "\" " + value + badValue + "\"/>");
            }
            case 1: // a value replaced
            {
                const int at = xml.indexOf (below (xml.length()), value);
                if (at < 0)
                    return xml;
                const int start = at + value.length(), end = xml.indexOfChar (start, '"');
                return xml.replaceSection (start, end - start, badValue);
            }
            case 2: // deep nesting
                return xml.replaceSection (insertionPoint (xml, root), 0, repeated (below (2) == 0 ? "<a>" : "<P>", 1 + below (deepest)));
            case 3: // another element with a parameter's id
                return xml.replaceSection (insertionPoint (xml, root), 0, "<X id=\"" + juce::String (ids[below (ids.size())])
                                                                              + "\" " + value + badValue + "\"/>");
            default: // a memory property with a bad value
                return xml.replace (root, root + " memory" + juce::String (below (12)) + "_"
                                              + ids[below (ids.size())] + "=\"" + badValue + "\"");
        }
    }

    void bytes (juce::MemoryBlock& block)
    {
        auto* data = static_cast<char*> (block.getData());
        const int size = (int) block.getSize();
        switch (below (3))
        {
            case 0: // flipped bytes
                for (int n = 1 + below (8); --n >= 0 && size > 0;)
                    data[below (size)] = (char) random();
                break;
            case 1: // cut short
                block.setSize ((size_t) below (size));
                break;
            default: // a stretch copied elsewhere
            {
                const int from = below (size), length = below (std::min (64, size - from + 1));
                const juce::MemoryBlock stretch (data + from, (size_t) length);
                block.insert (stretch.getData(), stretch.getSize(), (size_t) below (size + 1));
                break;
            }
        }
    }

private:
    int insertionPoint (const juce::String& xml, const juce::String& root)
    {
        const int at = xml.indexOf (root);
        const int from = at >= 0 ? xml.indexOfChar (at, '>') + 1 : 0;
        return from + below (xml.length() - from + 1);
    }

    const juce::StringArray ids;
    const int deepest;
    std::mt19937 random;
};

} // namespace corvane::test
