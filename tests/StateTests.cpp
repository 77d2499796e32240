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
    EXPECT_TRUE (stateText (processor).contains ("nonsense")) << stateText (processor);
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
