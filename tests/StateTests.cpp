#include "DamagedXml.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace
{
juce::MemoryBlock saveState (CorvaneReverbAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (CorvaneReverbAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A state block around arbitrary XML text, with the length field as given.
juce::MemoryBlock wrapXml (const juce::String& xml, std::optional<juce::uint32> lengthField = {})
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) lengthField.value_or ((juce::uint32) xml.getNumBytesAsUTF8()));
    out << xml;
    out.writeByte (0);
    out.flush();
    return block;
}

juce::String stateText (CorvaneReverbAudioProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

std::vector<float> allRawValues (CorvaneReverbAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& spec : kParameters)
        values.push_back (rawValue (processor, juce::String (spec.id.data(), spec.id.size())));
    return values;
}

const char* paramsXml (const char* children)
{
    static juce::String text;
    text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS>") + children + "</PARAMETERS>";
    return text.toRawUTF8();
}
} // namespace

TEST (State, BlockIsTheFrameworkXmlWrapping)
{
    CorvaneReverbAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8), length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("<PARAMETERS>") && text.contains ("<PARAM id=\"decay\" value=\"58.0\"/>")) << text;
}

TEST (State, RoundTripRestoresEveryValueAndExtraRootProperties)
{
    CorvaneReverbAudioProcessor source;
    juce::Random random (42);
    for (const auto& spec : kParameters)
        setRawValue (source, juce::String (spec.id.data(), spec.id.size()),
                     spec.minimum + random.nextFloat() * (spec.maximum - spec.minimum));
    source.getValueTreeState().state.setProperty ("memory3_decay", 42.0, nullptr);
    source.getValueTreeState().state.setProperty ("memory3_used", true, nullptr);
    source.getValueTreeState().state.setProperty ("memory3_name", "Big Snare", nullptr);

    const auto block = saveState (source);
    CorvaneReverbAudioProcessor restored;
    restoreState (restored, block);

    EXPECT_EQ (allRawValues (restored), allRawValues (source));
    const auto& tree = restored.getValueTreeState().state;
    EXPECT_EQ ((double) tree.getProperty ("memory3_decay"), 42.0);
    EXPECT_TRUE ((bool) tree.getProperty ("memory3_used"));
    EXPECT_EQ (tree.getProperty ("memory3_name").toString(), "Big Snare");

    EXPECT_EQ (saveState (restored), block); // saving again gives the same bytes
}

TEST (State, PartialTreesFollowTheFrameworkRules)
{
    CorvaneReverbAudioProcessor processor;
    setRawValue (processor, "routing", 2.0f);
    setRawValue (processor, "decay", 10.0f);

    // No child for routing keeps it; a child without a value takes the default; values clamp.
    restoreState (processor, wrapXml (paramsXml ("<PARAM id=\"decay\"/><PARAM id=\"predelay\" value=\"500\"/>"
                                                 "<PARAM id=\"nonsense\" value=\"3\"/>")));
    EXPECT_EQ (rawValue (processor, "routing"), 2.0f);
    EXPECT_EQ (rawValue (processor, "decay"), 58.0f);
    EXPECT_EQ (rawValue (processor, "predelay"), 255.0f);
    EXPECT_FALSE (stateText (processor).contains ("nonsense")) << stateText (processor);
}

// The framework applies every child whose id names a parameter, the last one
// winning; a restore must never leave a parameter non-finite or out of range,
// and what is saved again holds only the parameters and the memories.
TEST (State, DamagedTreesLeaveEveryParameterFiniteAndInRange)
{
    struct Case
    {
        const char* name;
        const char* children;
        const char* rootAttributes;
        float dryWet, decay;
    };
    const Case cases[] {
        { "a second entry not finite", R"(<PARAM id="dryWet" value="30"/><PARAM id="dryWet" value="nan"/>)", "", 30.0f, 77.0f },
        { "the last finite entry wins", R"(<PARAM id="dryWet" value="30"/><PARAM id="dryWet" value="40"/>)", "", 40.0f, 77.0f },
        { "another element listed first", R"(<Other id="dryWet" value="nan"/><PARAM id="dryWet" value="30"/>)", "", 30.0f, 77.0f },
        { "another element listed last", R"(<PARAM id="dryWet" value="30"/><Other id="dryWet" value="inf"/>)", "", 30.0f, 77.0f },
        { "beyond float", R"(<PARAM id="dryWet" value="1e40"/><PARAM id="decay" value="-1e300"/>)", "", 100.0f, 0.0f },
        { "junk around the memories", R"(<PARAM id="decay" value="5"/><Junk a="1"><PARAM id="decay" value="9"/></Junk>)",
          R"( memory2_decay="41" memory2_used="1" memory2_name="Kick" memory2_size="nan" memory12_decay="3" memory3_nope="4" other="x")",
          50.0f, 5.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, "decay", 77.0f);
        restoreState (processor, wrapXml (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS") + c.rootAttributes
                                          + ">" + c.children + "</PARAMETERS>"));
        EXPECT_EQ (rawValue (processor, "dryWet"), c.dryWet);
        EXPECT_EQ (rawValue (processor, "decay"), c.decay);

        // Saved again: one PARAM per parameter with a finite value in range, and the memories.
        const auto xml = juce::parseXML (stateText (processor));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), (int) kParameters.size());
        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_TRUE (child->hasTagName ("PARAM"));
            const auto index = parameterIndex (child->getStringAttribute ("id").toStdString());
            ASSERT_GE (index, 0);
            const double value = child->getDoubleAttribute ("value");
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, kParameters[(size_t) index].minimum);
            EXPECT_LE (value, kParameters[(size_t) index].maximum);
        }
        juce::StringArray rootAttributes;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            rootAttributes.add (xml->getAttributeName (i));
        EXPECT_EQ (rootAttributes.joinIntoString (" "), juce::String (c.rootAttributes).isEmpty() ? "" : "memory2_decay memory2_used memory2_name");
    }
}

TEST (State, DeeplyNestedBlocksAreIgnored)
{
    juce::String deep;
    deep.preallocateBytes (7 * 30000 + 1);
    for (int i = 0; i < 30000; ++i)
        deep << "<PARAM>";
    CorvaneReverbAudioProcessor processor;
    setRawValue (processor, "decay", 77.0f);
    const auto before = saveState (processor);
    restoreState (processor, wrapXml (paramsXml (deep.toRawUTF8())));
    EXPECT_EQ (saveState (processor), before);
}

TEST (State, NonFiniteValuesKeepTheCurrentValue)
{
    for (auto text : { "nan", "inf", "-inf" })
    {
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, "size", 33.0f);
        restoreState (processor, wrapXml (paramsXml ((juce::String ("<PARAM id=\"size\" value=\"") + text
                                                      + "\"/><PARAM id=\"decay\" value=\"20\"/>").toRawUTF8())));
        EXPECT_EQ (rawValue (processor, "size"), 33.0f) << text;
        EXPECT_EQ (rawValue (processor, "decay"), 20.0f) << text;
    }
}

TEST (State, MalformedBlocksAreIgnored)
{
    CorvaneReverbAudioProcessor reference;
    const auto valid = saveState (reference);
    const juce::String validXml = paramsXml ("<PARAM id=\"decay\" value=\"3\"/>");

    auto truncated = valid;
    truncated.setSize (8);
    auto wrongMagic = wrapXml (validXml);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", truncated },
        { "wrong magic", wrongMagic },
        { "zero length", wrapXml (validXml, 0u) },
        { "top bit length", wrapXml (validXml, 0x80000010u) },
        { "not xml", wrapXml ("this is not xml <<<") },
        { "other root", wrapXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CorvanePreset category=\"User\"><P id=\"decay\" v=\"3\"/></CorvanePreset>") },
        { "random bytes", juce::MemoryBlock ("\x13\x37\xde\xad\xbe\xef\x00\x01\x02\x03\x04\x05", 12) },
    };

    for (const auto& [name, block] : cases)
    {
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, "decay", 77.0f);
        processor.getValueTreeState().state.setProperty ("memory1_used", true, nullptr);
        const auto before = saveState (processor);
        restoreState (processor, block);
        EXPECT_EQ (saveState (processor), before) << name;
        EXPECT_EQ (rawValue (processor, "decay"), 77.0f) << name;
    }

    // A length beyond the block is cut to the bytes present.
    CorvaneReverbAudioProcessor processor;
    restoreState (processor, wrapXml (validXml, 100000u));
    EXPECT_EQ (rawValue (processor, "decay"), 3.0f);
}

// Seeded damage to a saved state with a memory in it, restored case after
// case into one processor (under the sanitizers too).
TEST (State, FuzzedBlocksLeaveEveryParameterFiniteAndInRange)
{
    constexpr unsigned seed = 20261215;
    constexpr int numCases = 2000;
    Damage damage (seed, idsOf (kParameters));

    CorvaneReverbAudioProcessor processor;
    processor.getValueTreeState().state.setProperty ("memory1_decay", 3.0, nullptr);
    processor.getValueTreeState().state.setProperty ("memory1_used", true, nullptr);
    const auto base = stateText (processor);

    for (int i = 0; i < numCases; ++i)
    {
        auto text = base;
        for (int n = 1 + damage.below (2); --n >= 0;)
            text = damage.text (text, stateVocabulary);
        auto block = wrapXml (text);
        if (damage.below (3) == 0)
            damage.bytes (block);
        restoreState (processor, block);

        for (const auto& spec : kParameters)
        {
            const float value = rawValue (processor, juce::String (spec.id.data(), spec.id.size()));
            ASSERT_TRUE (std::isfinite (value) && value >= spec.minimum && value <= spec.maximum)
                << spec.id << " is " << value << " after case " << i << " of seed " << seed;
        }
    }
}
