/*
 * Exercises the processor's saved state from both ends: blocks it writes itself, and blocks built
 * by hand or damaged on purpose. A test typically sets raw values, hands a block to restoreState,
 * and compares raw values or a newly saved block with what it had before. wrapXml builds a block
 * and stateText takes the XML back out, so both depend on the same layout of an 8-byte header, the
 * text and a closing zero. Comparing whole saved blocks covers parameters and memories together,
 * which relies on saving being repeatable; the round-trip tests check that.
 */
#include "DamagedXml.h"
#include "ProcessorTestSupport.h"

#include "BoundedXml.h"
#include "MemorySlots.h"
#include "SavedState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using corvane::Param;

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
    // Written low byte first, this gives the characters "VC2!" that the block test looks for.
    out.writeInt (0x21324356);
    // The length counts the UTF-8 bytes without the closing zero; a given lengthField replaces it
    // to make the header disagree with the text.
    out.writeInt ((int) lengthField.value_or ((juce::uint32) xml.getNumBytesAsUTF8()));
    out << xml;
    out.writeByte (0);
    // Flushing trims the block to the bytes written; without it, spare capacity could stay at the
    // end and be counted in its size.
    out.flush();
    return block;
}

// Drops the 8 header bytes and the final zero, 9 in all, so the block must hold at least that
// many.
juce::String stateText (CorvaneReverbAudioProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

std::vector<float> allRawValues (CorvaneReverbAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& spec : kParameters)
        values.push_back (rawValue (processor, spec.param));
    return values;
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Sanitizer instrumentation slows the code, so these builds get ten times the time.
constexpr double restoreBoundMs = 1000.0;
#else
constexpr double restoreBoundMs = 100.0;
#endif

template <typename Function> double timed (Function&& function)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    function();
    return juce::Time::getMillisecondCounterHiRes() - started;
}

// The returned pointer leads into a static string that the next call overwrites; callers copy the
// text, mostly by passing it straight to wrapXml, before calling again.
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
    // The header and the closing zero take 9 bytes; a shorter block must stop the test here,
    // before the reads below.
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
        setRawValue (source, spec.param, spec.minimum + random.nextFloat() * (spec.maximum - spec.minimum));
    // These are not parameters but properties on the root of the tree, so they show that a restore
    // takes over more than the PARAM children.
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
    setRawValue (processor, Param::routing, 2.0f);
    // 10 differs from the default of 58, so a reset by the child without a value can be seen. The
    // predelay of 500 ends at its maximum of 255.
    setRawValue (processor, Param::decay, 10.0f);

    // No child for routing keeps it; a child without a value takes the default; values clamp.
    restoreState (processor,
                  wrapXml (paramsXml ("<PARAM id=\"decay\"/><PARAM id=\"predelay\" value=\"500\"/>"
                                      "<PARAM id=\"nonsense\" value=\"3\"/>")));
    EXPECT_EQ (rawValue (processor, Param::routing), 2.0f);
    EXPECT_EQ (rawValue (processor, Param::decay), 58.0f);
    EXPECT_EQ (rawValue (processor, Param::predelay), 255.0f);
    EXPECT_FALSE (stateText (processor).contains ("nonsense")) << stateText (processor);
}

// The framework applies every child whose id names a parameter, the last one
// winning; a restore must never leave a parameter non-finite or out of range,
// and what is saved again holds only the parameters and the memories.
TEST (State, DamagedTreesLeaveEveryParameterFiniteAndInRange)
{
    // dryWet and decay are the values expected after the restore; keptRootAttributes lists the
    // expected attribute names in saved order, joined by spaces.
    struct Case
    {
        const char* name;
        const char* children;
        const char* rootAttributes;
        float dryWet, decay;
        const char* keptRootAttributes;
    };
    // A decay of 77 means that the restore left it alone, and a dryWet of 50 that nothing set it.
    // 1e40 is a finite double but lies beyond float's 3.4e38, and it must end at the maximum of
    // 100 rather than become infinite. In the junk case, the decay of 9 sits inside another
    // element and does not count, and the dropped attributes have a value that is not a number, a
    // slot of 12, an unknown id or no memory prefix.
    const Case cases[] {
        { "a second entry not finite", R"(<PARAM id="dryWet" value="30"/><PARAM id="dryWet" value="nan"/>)", "", 30.0f, 77.0f, "" },
        { "the last finite entry wins", R"(<PARAM id="dryWet" value="30"/><PARAM id="dryWet" value="40"/>)", "", 40.0f, 77.0f, "" },
        { "another element listed first", R"(<Other id="dryWet" value="nan"/><PARAM id="dryWet" value="30"/>)", "", 30.0f, 77.0f, "" },
        { "another element listed last", R"(<PARAM id="dryWet" value="30"/><Other id="dryWet" value="inf"/>)", "", 30.0f, 77.0f, "" },
        { "beyond float", R"(<PARAM id="dryWet" value="1e40"/><PARAM id="decay" value="-1e300"/>)", "", 100.0f, 0.0f, "" },
        { "junk around the memories", R"(<PARAM id="decay" value="5"/><Junk a="1"><PARAM id="decay" value="9"/></Junk>)",
          R"( memory2_decay="41" memory2_used="1" memory2_name="Kick" memory2_size="nan" memory12_decay="3" memory3_nope="4" other="x")",
          50.0f, 5.0f, "memory2_decay memory2_used memory2_name" },
        // The framework's value tree would decode it, allocating what "-1" asks for.
        { "an attribute that asks for 2^64 bytes", R"(<PARAM id="dryWet" value="30"/>)",
          R"( base64:memory1_name="-1.AAAA" memory1_used="1" base64:x="18446744073709551615.AAAA")", 30.0f, 77.0f, "memory1_used" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, Param::decay, 77.0f);
        restoreState (processor,
                      wrapXml (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS") + c.rootAttributes + ">"
                               + c.children + "</PARAMETERS>"));
        EXPECT_EQ (rawValue (processor, Param::dryWet), c.dryWet);
        EXPECT_EQ (rawValue (processor, Param::decay), c.decay);

        // Saved again: one PARAM per parameter with a finite value in range, and the memories.
        const auto xml = juce::parseXML (stateText (processor));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), (int) kParameters.size());
        for (const auto* child : xml->getChildIterator())
        {
            EXPECT_TRUE (child->hasTagName ("PARAM"));
            const auto param = paramFromId (child->getStringAttribute ("id").toStdString());
            ASSERT_TRUE (param.has_value());
            const auto index = (int) *param;
            const double value = child->getDoubleAttribute ("value");
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, kParameters[(size_t) index].minimum);
            EXPECT_LE (value, kParameters[(size_t) index].maximum);
        }
        juce::StringArray rootAttributes;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            rootAttributes.add (xml->getAttributeName (i));
        EXPECT_EQ (rootAttributes.joinIntoString (" "), c.keptRootAttributes);
    }
}

TEST (State, DeeplyNestedBlocksAreIgnored)
{
    juce::String deep;
    // Each "<PARAM>" takes 7 bytes, plus one for the terminator, so the loop can append without
    // growing the string.
    deep.preallocateBytes (7 * 30000 + 1);
    for (int i = 0; i < 30000; ++i)
        deep << "<PARAM>";
    CorvaneReverbAudioProcessor processor;
    setRawValue (processor, Param::decay, 77.0f);
    const auto before = saveState (processor);
    restoreState (processor, wrapXml (paramsXml (deep.toRawUTF8())));
    // The same bytes as before mean that the block was refused as a whole, with no child applied
    // first.
    EXPECT_EQ (saveState (processor), before);
}

TEST (State, NonFiniteValuesKeepTheCurrentValue)
{
    for (auto text : { "nan", "inf", "-inf" })
    {
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, Param::size, 33.0f);
        // Only the entry with the unusable number is skipped; decay comes after it and must still
        // arrive.
        restoreState (processor,
                      wrapXml (paramsXml (
                          (juce::String ("<PARAM id=\"size\" value=\"") + text + "\"/><PARAM id=\"decay\" value=\"20\"/>").toRawUTF8())));
        EXPECT_EQ (rawValue (processor, Param::size), 33.0f) << text;
        EXPECT_EQ (rawValue (processor, Param::decay), 20.0f) << text;
    }
}

TEST (State, MalformedBlocksAreIgnored)
{
    CorvaneReverbAudioProcessor reference;
    const auto valid = saveState (reference);
    const juce::String validXml = paramsXml ("<PARAM id=\"decay\" value=\"3\"/>");

    // Eight bytes are the header alone, one short of a block with a closing zero and no text.
    auto truncated = valid;
    truncated.setSize (8);
    auto wrongMagic = wrapXml (validXml);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // In the zero length and top bit cases the XML itself is good and only the header is at fault;
    // 0x80000010 is negative when read as a signed 32-bit integer.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", truncated },
        { "wrong magic", wrongMagic },
        { "zero length", wrapXml (validXml, 0u) },
        { "top bit length", wrapXml (validXml, 0x80000010u) },
        { "not xml", wrapXml ("this is not xml <<<") },
        { "other root",
          wrapXml (
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CorvanePreset category=\"User\"><P id=\"decay\" v=\"3\"/></CorvanePreset>") },
        { "random bytes", juce::MemoryBlock ("\x13\x37\xde\xad\xbe\xef\x00\x01\x02\x03\x04\x05", 12) },
    };

    for (const auto& [name, block] : cases)
    {
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, Param::decay, 77.0f);
        // With a memory in the tree, a restore that emptied or replaced it would show in the saved
        // bytes even if the parameters stayed.
        processor.getValueTreeState().state.setProperty ("memory1_used", true, nullptr);
        const auto before = saveState (processor);
        restoreState (processor, block);
        EXPECT_EQ (saveState (processor), before) << name;
        EXPECT_EQ (rawValue (processor, Param::decay), 77.0f) << name;
    }

    // A length beyond the block is cut to the bytes present.
    CorvaneReverbAudioProcessor processor;
    restoreState (processor, wrapXml (validXml, 100000u));
    EXPECT_EQ (rawValue (processor, Param::decay), 3.0f);
}

// Seeded damage to a saved state with a memory in it, restored case after
// case into one processor (under the sanitizers too).
TEST (State, FuzzedBlocksLeaveEveryParameterFiniteAndInRange)
{
    constexpr unsigned seed = 20261215;
    constexpr int numCases = 2000;
    // The damage object and the processor both live across cases, so reproducing case i means
    // running the ones before it as well.
    Damage damage (seed, idsOf (kParameters));

    CorvaneReverbAudioProcessor processor;
    processor.getValueTreeState().state.setProperty ("memory1_decay", 3.0, nullptr);
    processor.getValueTreeState().state.setProperty ("memory1_used", true, nullptr);
    const auto base = stateText (processor);

    for (int i = 0; i < numCases; ++i)
    {
        auto text = base;
        // Runs one time more than damage.below (2) returns: for 1, the text is damaged twice, the
        // second time on top of the first.
        for (int n = 1 + damage.below (2); --n >= 0;)
            text = damage.text (text, stateVocabulary);
        auto block = wrapXml (text);
        // wrapXml gave a length that fits the damaged text; damage to the finished block can make
        // the header disagree with it too.
        if (damage.below (3) == 0)
            damage.bytes (block);
        const auto milliseconds = timed ([&] { restoreState (processor, block); });
        ASSERT_LT (milliseconds, restoreBoundMs) << "case " << i << " of seed " << seed;

        for (const auto& spec : kParameters)
        {
            const float value = rawValue (processor, spec.param);
            ASSERT_TRUE (std::isfinite (value) && value >= spec.minimum && value <= spec.maximum)
                << spec.id << " is " << value << " after case " << i << " of seed " << seed;
        }
        // Whatever the damage left behind must be a state that survives its own save and restore
        // unchanged.
        const auto saved = saveState (processor);
        restoreState (processor, saved);
        ASSERT_EQ (saveState (processor), saved) << "saved, restored and saved again after case " << i << " of seed " << seed;
    }
}

// Every number is saved in a form the framework's reader gives back bit for
// bit; its own form is kept where it does, so earlier blocks keep their bytes.
TEST (State, NumbersAreSavedSoTheyReadBackExactly)
{
    const std::pair<double, const char*> spelled[] {
        { 58.0, "58.0" },
        { 0.65, "0.65" },
        { 7.722758161380215e-05, "7.722758161380215e-05" }, // the framework writes 0.00007722758161380215
        { 1.0e-300, "1.0e-300" },
        { 5.0e-324, "0.0" }, // subnormal: below the smallest exponent the reader takes
    };
    for (const auto& [value, text] : spelled)
        EXPECT_EQ (state::exactNumberText (value), text) << value;

    std::mt19937_64 random (20261218);
    for (int i = 0; i < 100000; ++i)
    {
        // Any normal double, and any float widened, as parameters hold them.
        double value;
        // Random bits can also form zero, subnormals, infinities and NaN, which isnormal turns
        // away; memcpy takes over the bits without converting them.
        do
        {
            const auto bits = random();
            std::memcpy (&value, &bits, sizeof value);
        } while (! std::isnormal (value));
        if (i % 2 == 1)
            value = (double) (float) value;

        const double back = state::exactNumberText (value).getDoubleValue();
        ASSERT_EQ (std::memcmp (&back, &value, sizeof value), 0) << state::exactNumberText (value) << " for " << value;
    }
}

TEST (State, MemoriesRoundTripExactly)
{
    CorvaneReverbAudioProcessor source;
    auto& tree = source.getValueTreeState().state;
    tree.setProperty ("memory4_used", true, nullptr);
    tree.setProperty ("memory4_name", "Tiny", nullptr);
    // Values that a short decimal form would round: 1/3 has no finite one, and 999.99999999999989
    // is the double just below 1000. They are stored under the first five ids of kParameters.
    const double values[] { 7.722758161380215e-05, 1.0 / 3.0, -2.5e-7, 0.000123456789012345678, 999.99999999999989 };
    for (size_t i = 0; i < std::size (values); ++i)
        tree.setProperty (juce::Identifier ("memory4_" + juce::String (std::string (kParameters[i].id))), values[i], nullptr);

    const auto block = saveState (source);
    CorvaneReverbAudioProcessor restored;
    restoreState (restored, block);
    for (size_t i = 0; i < std::size (values); ++i)
        EXPECT_EQ ((double) restored.getValueTreeState().state.getProperty (
                       juce::Identifier ("memory4_" + juce::String (std::string (kParameters[i].id)))),
                   values[i]);
    EXPECT_EQ (saveState (restored), block);
}

// A name is cut to the bound when written and when restored, so the plug-in
// never writes a state that it would refuse to read.
TEST (State, MemoryNamesAreBounded)
{
    // The two bytes are one character in UTF-8, so the name has 1000 characters in 2000 bytes and
    // shows that the bound counts characters.
    const auto longName = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 1000);
    CorvaneReverbAudioProcessor processor;
    memories::write (processor.getValueTreeState(), 1, longName);
    EXPECT_EQ (memories::name (processor.getValueTreeState(), 1).length(), memories::kMaxNameLength);

    // This name reaches the tree through the XML and not through memories::write, so the restore
    // has to cut it by itself.
    restoreState (processor,
                  wrapXml (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS memory2_used=\"1\" memory2_name=\"")
                           + juce::String::repeatedString ("n", 5000) + "\"/>"));
    EXPECT_EQ (memories::name (processor.getValueTreeState(), 2), juce::String::repeatedString ("n", memories::kMaxNameLength));
}

// The largest blocks the bounds let through restore within the time bound;
// one byte, element or attribute more is refused before it is read.
TEST (State, BlocksAtTheBoundsRestoreQuicklyAndBeyondThemAreRefused)
{
    CorvaneReverbAudioProcessor reference;
    const auto normal = stateText (reference);
    const int parameterAttributes = 2 * (int) kParameters.size();

    // Every memory property written, the rest of the attributes as names of
    // the same shape, and a name long enough to reach the byte bound.
    auto atBounds = [&] (int extraBytes, int extraAttributes)
    {
        juce::String attributes;
        attributes.preallocateBytes (1 << 17);
        // Counts the attributes written so far and also feeds their values, the first being 0.1.
        // The last loop numbers its own from there on, leaving room for memory0_name and the
        // children's attributes, so the total is kMaxAttributes + extraAttributes: 0 lands on the
        // bound and 1 just past it.
        int count = 0;
        for (int slot = 0; slot < memories::kNumSlots; ++slot)
        {
            for (const auto& spec : kParameters)
                attributes << " memory" << slot << "_" << juce::String (std::string (spec.id)) << "=\"" << (0.1 * ++count) << "\"";
            attributes << " memory" << slot << "_used=\"1\"";
            count += 1;
            // Slot 0 gets no name here, since its name is appended last to take the padding.
            if (slot > 0)
            {
                attributes << " memory" << slot << "_name=\"Slot\"";
                count += 1;
            }
        }
        // The rest up to the bound, counting memory0_name and the PARAM children's.
        for (int i = count + 1 + parameterAttributes + 1; i <= xml::kMaxAttributes + extraAttributes; ++i)
            attributes << " memory9_x" << i << "=\"" << i << "\"";

        auto text = normal.replace ("<PARAMETERS>", "<PARAMETERS" + attributes + " memory0_name=\"\">");
        // Measured with the name still empty, so the padding alone makes up the difference: a text
        // 500 bytes short of the bound gets 500 characters for extraBytes 0 and 501 for 1.
        const auto padding = (int) xml::kMaxBytes - (int) text.getNumBytesAsUTF8() + extraBytes;
        return text.replace ("memory0_name=\"\"", "memory0_name=\"" + juce::String::repeatedString ("p", padding) + "\"");
    };

    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    // The text with an extra attribute stays 40 bytes below the byte bound, so its size cannot be
    // what gets it refused. In the last case the root, the PARAM children and kMaxElements -
    // kParameters.size() added elements make kMaxElements + 1.
    const Case cases[] {
        { "at every bound", atBounds (0, 0), true },
        { "one byte more", atBounds (1, 0), false },
        { "one attribute more", atBounds (-40, 1), false },
        { "one element more",
          normal.replace ("</PARAMETERS>",
                          juce::String::repeatedString ("<a/>", xml::kMaxElements - (int) kParameters.size()) + "</PARAMETERS>"),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, Param::decay, 77.0f);
        const auto before = saveState (processor);
        const auto block = wrapXml (c.text);
        const auto milliseconds = timed ([&] { restoreState (processor, block); });
        std::printf ("%s: %zu bytes restored in %.1f ms\n", c.name, block.getSize(), milliseconds);
        EXPECT_LT (milliseconds, restoreBoundMs);
        // Unchanged bytes must mean refused and changed bytes accepted, so one comparison covers
        // both outcomes.
        EXPECT_EQ (saveState (processor) == before, ! c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ (rawValue (processor, Param::decay), 58.0f);
            // The name that carried the padding is cut by the restore; its length is no reason to
            // refuse the block.
            EXPECT_EQ (memories::name (processor.getValueTreeState(), 0).length(), memories::kMaxNameLength);
            const auto saved = saveState (processor);
            restoreState (processor, saved);
            EXPECT_EQ (saveState (processor), saved);
        }
    }
}
