#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

// Damaged XML for the fuzz tests: seeded changes to a state tree or a preset
// file as text (bad values, duplicates, deep nesting, stray elements, floods of
// attributes or entries, huge values, numbers at full precision) and as bytes
// (flips, cuts, copied stretches).
namespace corvane::test
{
// Attributes with new names, built as a std::string: each append to a
// juce::String measures the whole string first.
inline juce::String attributes (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i & 7) + "\"";
    return juce::String (text);
}

inline juce::String repeated (const char* text, int times) { return juce::String::repeatedString (text, times); }

// The IDs of a parameter table: any range of entries with an `id`.
template <typename Table> juce::StringArray idsOf (const Table& table)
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

// How far the floods go. The defaults reach past what exhausts a stack or
// blocks a reader for seconds; a test of the bounds themselves can keep them
// just past the bounds, to stay quick.
struct DamageSizes
{
    int deepestNesting = 40000;
    int mostAttributes = 1 << 18;
    int mostEntries = 1 << 16;
    int longestValue = 1 << 22;
};

// Seeded damage to XML text and bytes, for the fuzz cases.
class Damage
{
public:
    Damage (unsigned seed, const juce::StringArray& parameterIds, DamageSizes damageSizes = {})
        : ids (parameterIds),
          sizes (damageSizes),
          random (seed)
    {}

    int below (int n) { return n <= 0 ? 0 : (int) (random() % (unsigned) n); }

    // A power of two up to `most`, each equally likely: small and huge floods alike.
    int upTo (int most)
    {
        int bits = 0;
        while ((2 << bits) <= most)
            ++bits;
        return 1 << below (bits + 1);
    }

    // A double of any magnitude from 1e-12 to 1e3, written with all 17 digits.
    juce::String fullPrecisionNumber()
    {
        const double mantissa = 1.0 + (double) random() / (double) std::mt19937::max();
        char text[32];
        std::snprintf (text, sizeof text, "%.17g", mantissa * std::pow (10.0, below (16) - 12));
        return text;
    }

    juce::String text (juce::String xml, const Vocabulary& names)
    {
        const juce::String root = juce::String ("<") + names.root, entry = juce::String ("<") + names.entry + " id=\"",
                           value = juce::String (names.value) + "=\"";
        static const char* const badValues[] { "nan", "inf", "-inf", "NaN", "1e40", "-1e300", "", "abc", "0x10", "1e-50" };
        const auto badValue = juce::String (badValues[below ((int) std::size (badValues))]);

        switch (below (9))
        {
            case 0: // a duplicate entry with a bad value, anywhere after the root
            {
                return xml.replaceSection (insertionPoint (xml, root), 0,
                                           entry + ids[below (ids.size())] + "\" " + value + badValue + "\"/>");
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
                return xml.replaceSection (insertionPoint (xml, root), 0,
                                           repeated (below (2) == 0 ? "<a>" : "<P>", 1 + below (sizes.deepestNesting)));
            case 3: // another element with a parameter's id
                return xml.replaceSection (insertionPoint (xml, root), 0,
                                           "<X id=\"" + juce::String (ids[below (ids.size())]) + "\" " + value + badValue + "\"/>");
            case 4: // a memory property with a bad value
                return xml.replace (root,
                                    root + " memory" + juce::String (below (12)) + "_" + ids[below (ids.size())] + "=\"" + badValue + "\"");
            case 5: // a flood of attributes on the root, each name new
            {
                return xml.replace (root, root + attributes (upTo (sizes.mostAttributes)));
            }
            case 6: // a huge memory name
                return xml.replace (root,
                                    root + " memory" + juce::String (below (10)) + "_name=\""
                                        + juce::String::repeatedString ("x", upTo (sizes.longestValue)) + "\"");
            case 7: // a flood of entries for one parameter
            {
                const auto one = entry + ids[below (ids.size())] + "\" " + value + juce::String (below (100)) + "\"/>";
                return xml.replaceSection (insertionPoint (xml, root), 0, juce::String::repeatedString (one, upTo (sizes.mostEntries)));
            }
            default: // a memory value with all of a double's digits, which a reader may round
                return xml.replace (root,
                                    root + " memory" + juce::String (below (10)) + "_" + ids[below (ids.size())] + "=\""
                                        + fullPrecisionNumber() + "\"");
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
    const DamageSizes sizes;
    std::mt19937 random;
};

// Damaged copies of a preset file in a folder, "Fuzz 0.corvanepreset" onwards:
// text damage to each, byte damage to about every other one.
inline bool writeDamagedPresetFiles (Damage& damage, const juce::File& folder, const juce::String& preset, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const auto text = damage.text (preset, presetVocabulary);
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        if (damage.below (2) == 0)
            damage.bytes (bytes);
        if (! folder.getChildFile ("Fuzz " + juce::String (i) + ".corvanepreset").replaceWithData (bytes.getData(), bytes.getSize()))
            return false;
    }
    return true;
}
} // namespace corvane::test
