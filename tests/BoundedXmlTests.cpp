// The bounded reader of outside XML, against the framework's parser that it
// guards: whatever text the reader lets through, the parser must not nest
// deeper than the bound, or a hostile file could still exhaust the stack, nor
// build more elements or attributes than the bounds, or it could block for
// seconds.

#include "BoundedXml.h"
#include "DamagedXml.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace
{
bool accepted (const std::string& text) { return xml::withinBounds (text.data(), text.size()); }

// The depth of a parsed tree, without recursing.
int depthOf (const juce::XmlElement& root)
{
    // Walks the tree with a list on the heap, because a parsed tree that broke the bound could
    // exhaust the stack of a recursive walk. The root counts as level 1, so a root with one
    // childless child gives 2.
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    while (! pending.empty())
    {
        // Copied out of the vector, since pop_back and the push_back calls below would leave a
        // reference dangling.
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);
        for (const auto* child : element->getChildIterator())
            pending.push_back ({ child, depth + 1 });
    }
    return deepest;
}

std::string times (const std::string& text, int n)
{
    std::string result;
    for (int i = 0; i < n; ++i)
        result += text;
    return result;
}

// Elements written as tags: the text between them is bounded by the tags.
int elementsIn (const juce::XmlElement& root)
{
    int count = 1;
    for (const auto* child : root.getChildIterator())
        if (! child->isTextElement())
            count += elementsIn (*child);
    return count;
}

int attributesIn (const juce::XmlElement& root)
{
    int count = root.getNumAttributes();
    for (const auto* child : root.getChildIterator())
        count += attributesIn (*child);
    return count;
}

// A document of exactly n bytes.
std::string documentOfBytes (size_t n) { return "<r v=\"" + std::string (n - 9, 'x') + "\"/>"; }
} // namespace

TEST (BoundedXml, PlainXmlPassesAndEveryWayAroundTheScanIsRefused)
{
    // Far more levels than the 32 allowed. Several refused cases hide it where a scan could take
    // it for part of a tag, an entity name, a comment or a quoted value while the parser reads it
    // as markup.
    const std::string deep = times ("<a>", 5000);
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The overlong and stray-byte texts are split into adjacent literals because a hex escape
    // takes in every hex digit after it, so the tag's a would join the byte before it. The
    // overlong pair C0 BC carries the bits of 3C, which is '<'. The attributes spread over two
    // elements show that the count runs across the document: an even limit of 1000 would give 500
    // + 501 = 1001, with each element alone below or just past half of it.
    const Case cases[] {
        { "the framework's own writing",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CorvanePreset category=\"Caf\xc3\xa9 &amp; Bar\">\r\n"
          "  <P id=\"decay\" v=\"58.0\"/>\r\n  <!-- note -->\r\n  <T><![CDATA[<a><a>]]>&#60;&#x3c;</T>\r\n</CorvanePreset>\r\n",
          true },
        { "32 levels", times ("<a>", 32) + times ("</a>", 32), true },
        { "33 levels", times ("<a>", 33) + times ("</a>", 33), false },
        { "markup inside a malformed tag", "<r><a \"x>" + deep + "\"/></r>", false },
        { "markup as an entity name", "<r>&" + deep + ";</r>", false },
        { "a document type", "<!DOCTYPE r [<!ENTITY e \"<a><a></a></a>\">]><r>&e;</r>", false },
        { "a gap after '<'", "<r>< a/></r>", false },
        { "'<' spelled overlong",
          "<r>\xc0\xbc"
          "a>" + deep
              + "</r>",
          false },
        { "a stray continuation byte that decodes to '<'",
          "<r>\xbc"
          "a>" + deep
              + "</r>",
          false },
        { "a lead byte that swallows the closing quote", "<r><a v=\"\xc3\"/>\">" + deep + "</a></r>", false },
        { "a sequence cut at the end", "<r>\xe2\x82</r>", false },
        { "a comment left open", "<r><!-- " + deep + "</r>", false },
        { "nothing after the root opens", "<r>", false },
        { "as many elements as allowed", "<r>" + times ("<a/>", xml::kMaxElements - 1) + "</r>", true },
        { "one element more", "<r>" + times ("<a/>", xml::kMaxElements) + "</r>", false },
        { "as many attributes as allowed", "<r" + test::attributes (xml::kMaxAttributes).toStdString() + "/>", true },
        { "one attribute more, on another element",
          "<r" + test::attributes (xml::kMaxAttributes / 2).toStdString() + "><a"
              + test::attributes (xml::kMaxAttributes / 2 + 1).toStdString() + "/></r>",
          false },
        { "as many bytes as allowed", documentOfBytes (xml::kMaxBytes), true },
        { "one byte more", documentOfBytes (xml::kMaxBytes + 1), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (accepted (c.text), c.accepted) << c.name;
        if (c.accepted)
        {
            // An accepted row must also parse, so the table cannot pass by calling broken text
            // acceptable. Refused rows are not handed to the parser here.
            EXPECT_NE (xml::parse (c.text.data(), c.text.size()), nullptr) << c.name;
        }
    }
}

// Seeded damage to a state tree and a preset file, as text and as bytes.
TEST (BoundedXml, AcceptedDamagedTextNeverParsesPastTheBounds)
{
    // One generator supplies the whole run, so case i depends on the draws before it: reproducing
    // a reported case means running the loop from 0 with this seed.
    constexpr unsigned seed = 20261217;
    constexpr int numCases = 50000;
    const auto ids = test::idsOf (kParameters);
    // Floods that reach just past each bound, without building huge texts.
    test::Damage damage (seed, ids, { 100, 2 * xml::kMaxAttributes, 2 * xml::kMaxElements, 2 * (int) xml::kMaxBytes });

    juce::String state = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS memory1_name=\"Fuzz\">";
    juce::String preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CorvanePreset category=\"User\">\r\n";
    for (const auto& id : ids)
    {
        state << "<PARAM id=\"" << id << "\" value=\"1.0\"/>";
        preset << "  <P id=\"" << id << "\" v=\"1.0\"/>\r\n";
    }
    state << "</PARAMETERS>";
    preset << "</CorvanePreset>\r\n";

    int acceptedCases = 0;
    for (int i = 0; i < numCases; ++i)
    {
        const bool isState = i % 2 == 0;
        auto text = isState ? state : preset;
        for (int n = 1 + damage.below (2); --n >= 0;)
            text = damage.text (text, isState ? test::stateVocabulary : test::presetVocabulary);
        // Byte damage works on the encoded text, since flips and cuts can leave sequences that are
        // not valid UTF-8. The size leaves out the terminating null.
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        for (int n = damage.below (3); --n >= 0;)
            damage.bytes (bytes);

        // Fetched only after the damage, because resizing the block may move its storage.
        const auto* data = static_cast<const char*> (bytes.getData());
        if (! xml::withinBounds (data, bytes.getSize()))
            continue;
        ++acceptedCases;
        // A null result is fine: the bounds are about the size of what the parser builds, not
        // about whether the text is well formed.
        if (const auto parsed = juce::parseXML (juce::String::fromUTF8 (data, (int) bytes.getSize())))
        {
            // Depth comes first: a failed ASSERT leaves the test, so the two recursive counts
            // after it run only on trees no deeper than kMaxNesting.
            ASSERT_LE (depthOf (*parsed), xml::kMaxNesting) << "case " << i << " of seed " << seed;
            ASSERT_LE (elementsIn (*parsed), xml::kMaxElements) << "case " << i << " of seed " << seed;
            ASSERT_LE (attributesIn (*parsed), xml::kMaxAttributes) << "case " << i << " of seed " << seed;
        }
    }
    // Both sides of the bound are reached.
    EXPECT_GT (acceptedCases, numCases / 10);
    // Of 50000 cases, more than 5000 and fewer than 45000 must be accepted; a scan that refused
    // nearly everything would leave the assertions in the loop with almost nothing to check.
    EXPECT_LT (acceptedCases, numCases * 9 / 10);
}
