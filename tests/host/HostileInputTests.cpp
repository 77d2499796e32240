// What a hostile but legitimate host or user can hand the built plug-ins: any
// sample rate a host can set, damaged saved state, and damaged files in the
// preset folder that every plug-in load scans. None of it may crash, hang, or
// leave a parameter that is not a finite number in its range.

#include "AudioChecks.h"
#include "DamagedXml.h"
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include <sys/stat.h>

using namespace corvane::host;
using corvane::test::bitIdentical, corvane::test::Damage, corvane::test::repeated, corvane::test::stateVocabulary;

namespace
{
// Sanitizer builds run the first fifth of each fuzz, from the same seeds.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int fuzzShare = 5;
// Everything runs five to fifteen times slower there, and megabytes through a
// host take seconds; the bound still tells the quadratic reads that took
// minutes there.
constexpr double restoreBoundMs = 5000.0;
#else
constexpr int fuzzShare = 1;
// A restore on the host's message thread, from the host's call to its return.
constexpr double restoreBoundMs = 100.0;
#endif

std::string formatLabel (const testing::TestParamInfo<Format>& info) { return formatName (info.param); }

void setRawValues (juce::AudioPluginInstance& plugin, Format format, std::initializer_list<std::pair<const char*, float>> values)
{
    const auto& expected = expectedParameters();
    const auto parameters = pluginParameters (plugin, format);
    for (const auto& [id, value] : values)
        for (size_t i = 0; i < expected.size(); ++i)
            if (juce::String (expected[i].id) == id)
                parameters[(int) i]->setValue (expected[i].toNormalised (value));
}

// Every parameter the host sees holds a finite value inside its range.
testing::AssertionResult parametersFiniteAndInRange (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        const float value = parameter->getValue();
        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return testing::AssertionFailure() << parameter->getName (64) << " is " << value;
    }
    return testing::AssertionSuccess();
}

// Noise through the plug-in: the output is finite and the dry half of the mix still sounds.
testing::AssertionResult playsNoise (juce::AudioPluginInstance& plugin, double rate)
{
    auto audio = burstThenSilence (2, rate, 2048 / rate, 2048 / rate);
    const auto stats = render (plugin, audio, { 512 }, 1024);
    if (stats.nonFinite > 0 || stats.peak > 1.0f)
        return testing::AssertionFailure() << stats.nonFinite << " samples not finite, peak " << stats.peak;
    if (stats.tailRms < 0.02)
        return testing::AssertionFailure() << "output RMS " << stats.tailRms << " while noise plays";
    return testing::AssertionSuccess();
}

// The VST3 wrapper's trailer: a zero word, its private data, the data's size, its marker.
juce::MemoryBlock vst3Trailer (const juce::MemoryBlock& privateData, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 ((juce::int64) sizeField);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

//==============================================================================
// A host may run the plug-in at any rate from 1 kHz to several MHz: Steinberg's
// validator tries these twelve, and 1 kHz is where the tank delays, fixed in
// samples, are four times longer than one second of line.
class HostedRates : public testing::TestWithParam<std::tuple<Format, double>>
{};

TEST_P (HostedRates, RunCleanAndAlikeInEveryBlockSize)
{
    const auto [format, rate] = GetParam();
    constexpr int length = 6000, burst = 4000;
    juce::AudioBuffer<float> input (2, length);
    input.clear();
    const auto noise = burstThenSilence (2, rate, burst / rate, burst / rate, 0.5f);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 0, noise, c, 0, std::min (burst, noise.getNumSamples()));

    std::vector<juce::AudioBuffer<float>> outputs;
    for (const int blockSize : { 1, 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        auto plugin = loadPlugin (format, rate, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, blockSize);
        // The longest tank delays: the largest room, the deepest modulation.
        setRawValues (*plugin, format, { { "size", 100.0f }, { "modDepth", 100.0f }, { "decay", 100.0f } });

        auto audio = input;
        const auto stats = render (*plugin, audio, { blockSize }, length - 1000);
        plugin->releaseResources();
        EXPECT_EQ (stats.nonFinite, 0);
        EXPECT_LE (stats.peak, 1.0f);
        // The dry signal still sounds at the end of the burst.
        EXPECT_GT (audio.getRMSLevel (0, burst - 1000, 1000), 0.05f);
        outputs.push_back (audio);
    }

    EXPECT_TRUE (bitIdentical (outputs[0], outputs[1])) << "block size 1 against 64";
    EXPECT_TRUE (bitIdentical (outputs[0], outputs[2])) << "block size 1 against 4096";
}

std::string rateLabel (const testing::TestParamInfo<std::tuple<Format, double>>& info)
{
    return std::string (formatName (std::get<0> (info.param))) + "_"
        + juce::String (std::get<1> (info.param), 4)
              .trimCharactersAtEnd ("0")
              .trimCharactersAtEnd (".")
              .replaceCharacter ('.', '_')
              .toStdString()
        + "Hz";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRates,
                          testing::Combine (testing::Values (Format::vst3, Format::lv2),
                                            testing::Values (1000.0, 1234.5678, 12345.678, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                                                             96000.0, 123456.78, 192000.0, 384000.0, 1234567.8)),
                          rateLabel);

//==============================================================================
class HostedState : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        processSilence (*plugin);
        saved = saveState (*plugin);
        own = StateBlock::from (pluginStateInside (GetParam(), saved));
        ASSERT_TRUE (own.xml.contains ("<PARAM id=\"dryWet\" value=\"50.0\"/>")) << own.xml;
    }

    bool isVst3() const { return GetParam() == Format::vst3; }

    void restore (const juce::MemoryBlock& pluginBlock) { restoreHostState (hostStateCarrying (GetParam(), saved, pluginBlock)); }

    // The plug-in's share of a restore's time, in milliseconds: the host's
    // call, less what the host takes for the same state when the plug-in
    // refuses it at its first byte (for a block of megabytes, the host's own
    // decoding takes tens of milliseconds). That is measured only when needed.
    double restoreTimingPlugin (const juce::MemoryBlock& hostState)
    {
        const auto total = restoreHostState (hostState);
        if (total <= restoreBoundMs)
            return total;

        // Measured again the other way round: whichever restore runs first pays
        // for the memory the host touches the first time. Restoring the same
        // block twice leaves the same state.
        const auto hostOwn = restoreHostState (refusedAtOnce (GetParam(), hostState));
        // A slow path is slow every time; a stall of a busy machine is not.
        auto fastest = total;
        for (int again = 0; again < 2 && fastest - hostOwn > restoreBoundMs; ++again)
            fastest = std::min (fastest, restoreHostState (hostState));
        return fastest - hostOwn;
    }

    // The time the host's restore took, in milliseconds.
    double restoreHostState (const juce::MemoryBlock& hostState)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        restoreState (*plugin, hostState);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        processSilence (*plugin);
        return elapsed;
    }

    // The plug-in's own block as the host saves it now.
    juce::MemoryBlock ownState() { return pluginStateInside (GetParam(), saveState (*plugin)); }

    // Saved, restored and saved again, the plug-in's block keeps its bytes.
    testing::AssertionResult roundTripsExactly()
    {
        const auto first = ownState();
        restore (first);
        const auto second = ownState();
        if (second == first)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "saved again as\n"
                                           << StateBlock::from (second).xml << "\nafter\n"
                                           << StateBlock::from (first).xml;
    }

    float dryWet() { return pluginParameters (*plugin, GetParam())[5]->getValue(); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock saved;
    StateBlock own;
};

TEST_P (HostedState, DamagedBlocksLeaveEveryParameterFiniteAndTheAudioRunning)
{
    const juce::String dryWet50 = "<PARAM id=\"dryWet\" value=\"50.0\"/>";
    auto withXml = [this] (const juce::String& xml)
    {
        auto block = own;
        block.xml = xml;
        return block.bytes();
    };

    struct Case
    {
        std::string name;
        juce::MemoryBlock block;
        float dryWet; // normalised, after the restore
    };
    std::vector<Case> cases {
        { "nested 30000 deep", withXml (own.xml.replace ("<PARAMETERS>", "<PARAMETERS>" + repeated ("<PARAM>", 30000))), 0.5f },
        { "a second dryWet that is nan",
          withXml (own.xml.replace (dryWet50, "<PARAM id=\"dryWet\" value=\"30\"/><PARAM id=\"dryWet\" value=\"nan\"/>")), 0.3f },
        { "another element with the id first",
          withXml (own.xml.replace (dryWet50, "<X id=\"dryWet\" value=\"nan\"/><PARAM id=\"dryWet\" value=\"30\"/>")), 0.3f },
        { "dryWet beyond float", withXml (own.xml.replace (dryWet50, "<PARAM id=\"dryWet\" value=\"1e40\"/>")), 1.0f },
    };

    if (isVst3())
    {
        auto privateData = [this]
        {
            // The private data the wrapper wrote, between its zero word and its size field.
            const auto& trailer = own.trailer;
            return juce::MemoryBlock (static_cast<const char*> (trailer.getData()) + 8, trailer.getSize() - 8 - 8 - 15);
        }();
        auto withTrailer = [this] (const juce::MemoryBlock& trailer)
        {
            auto block = own;
            block.trailer = trailer;
            return block.bytes();
        };
        // A value tree that asks for two thousand million children.
        juce::MemoryOutputStream greedy;
        greedy << "JUCEPrivateData";
        greedy.writeByte (0);
        greedy.writeCompressedInt (0);
        greedy.writeCompressedInt (0x7fffffff);

        cases.push_back (
            { "wrapper trailer with its size field all ones", withTrailer (vst3Trailer (privateData, ~(juce::uint64) 0)), 0.5f });
        cases.push_back (
            { "wrapper trailer one byte larger than the block", withTrailer (vst3Trailer (privateData, own.bytes().getSize())), 0.5f });
        cases.push_back (
            { "wrapper trailer pointing a gigabyte before the block", withTrailer (vst3Trailer (privateData, 1u << 30)), 0.5f });
        cases.push_back ({ "wrapper private data asking for 2^31 children",
                           withTrailer (vst3Trailer (greedy.getMemoryBlock(), greedy.getDataSize())), 0.5f });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (saved);
        restore (c.block);
        EXPECT_TRUE (parametersFiniteAndInRange (*plugin));
        EXPECT_NEAR (dryWet(), c.dryWet, 1.0e-6f);
        EXPECT_TRUE (playsNoise (*plugin, 48000.0));

        // Saved again, the block holds one entry per parameter and nothing else.
        const auto again = StateBlock::from (pluginStateInside (GetParam(), saveState (*plugin)));
        const auto xml = juce::parseXML (again.xml);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), (int) expectedParameters().size());
        for (const auto* child : xml->getChildIterator())
            EXPECT_TRUE (child->hasTagName ("PARAM") && std::isfinite (child->getDoubleAttribute ("value")));
    }
}

// Blocks far larger than any the plug-in writes or built to be slow to read,
// size fields in front of the LV2 client's text that would have it allocate
// without bound, and numbers a reader could round: each restores within the
// bound and leaves the plug-in sound, a refused block leaves the state as it
// was, and from then on saving and restoring keeps the bytes.
TEST_P (HostedState, HostileBlocksRestoreAtOnceAndRoundTripExactly)
{
    const juce::String dryWet50 = "<PARAM id=\"dryWet\" value=\"50.0\"/>";
    auto carrying = [this] (const juce::String& xml)
    {
        auto block = own;
        block.xml = xml;
        return hostStateCarrying (GetParam(), saved, block.bytes());
    };
    auto withRootAttributes = [this, carrying] (const juce::String& attributes)
    { return carrying (own.xml.replace ("<PARAMETERS>", "<PARAMETERS" + attributes + ">")); };

    const auto manyAttributes = corvane::test::attributes (262144);

    using Check = std::function<testing::AssertionResult (const juce::XmlElement&)>;
    const Check nothingMore = [] (const juce::XmlElement&) { return testing::AssertionSuccess(); };
    struct Case
    {
        std::string name;
        juce::MemoryBlock hostState;
        bool accepted;
        Check check;
    };
    std::vector<Case> cases {
        { "a root with 262,144 attributes", withRootAttributes (manyAttributes), false, nothingMore },
        { "a 4 MB attribute value", withRootAttributes (" memory1_name=\"" + juce::String::repeatedString ("x", 4 << 20) + "\""), false,
          nothingMore },
        { "50,000 duplicated entries", carrying (own.xml.replace (dryWet50, juce::String::repeatedString (dryWet50, 50000))), false,
          nothingMore },
        { "an attribute the framework would decode into 2^64 bytes", withRootAttributes (" base64:memory1_name=\"-1.AAAA\""), true,
          nothingMore },
        { "a memory value a reader could round", withRootAttributes (" memory1_decay=\"7.722758161380215e-05\" memory1_used=\"1\""), true,
          [] (const juce::XmlElement& xml)
          {
              const auto text = xml.getStringAttribute ("memory1_decay");
              if (std::strtod (text.toRawUTF8(), nullptr) == 7.722758161380215e-05)
                  return testing::AssertionSuccess();
              return testing::AssertionFailure() << "memory1_decay saved as " << text;
          } },
    };

    if (! isVst3())
    {
        // The client's text is "size.base64"; only the size changes here.
        const auto text = own.bytes().toBase64Encoding();
        const auto base64 = text.fromFirstOccurrenceOf (".", false, false);
        const juce::StringArray sizes { "-1",         "2147483648",           "3000000000",
                                        "4294967295", "18446744073709551617", juce::String (own.bytes().getSize() + 4096) };
        for (const auto& size : sizes)
            cases.push_back (
                { "LV2 size field " + size.toStdString(), lv2HostStateWithText (saved, size + "." + base64), false, nothingMore });
    }

    // What each case starts from: not the defaults, and with a memory.
    auto start = own;
    start.xml = start.xml.replace ("<PARAMETERS>", "<PARAMETERS memory2_decay=\"3.0\" memory2_used=\"1\" memory2_name=\"Start\">")
                    .replace (dryWet50, "<PARAM id=\"dryWet\" value=\"30.0\"/>");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        restore (start.bytes());
        const auto before = ownState();
        ASSERT_NEAR (dryWet(), 0.3f, 1.0e-6f);

        // The host's own time first: whichever runs first pays for the memory
        // the host touches the first time.
        const auto hostOwn = restoreHostState (refusedAtOnce (GetParam(), c.hostState));
        const auto total = restoreHostState (c.hostState);
        std::printf ("%s, %s: restored in %.1f ms, %.1f ms of it the host's own\n", formatName (GetParam()), c.name.c_str(), total,
                     hostOwn);
        EXPECT_LT (total - hostOwn, restoreBoundMs);
        EXPECT_TRUE (parametersFiniteAndInRange (*plugin));
        EXPECT_TRUE (playsNoise (*plugin, 48000.0));

        const auto after = ownState();
        if (! c.accepted)
        {
            EXPECT_TRUE (after == before) << "a refused block changed the state";
        }
        const auto xml = juce::parseXML (StateBlock::from (after).xml);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (c.check (*xml));
        EXPECT_TRUE (roundTripsExactly());
    }
}

// Seeded damage to a valid block with memories in it: text damage that reaches
// the XML reader, byte damage that reaches the framing and the wrapper's
// trailer. Each case is restored into the same instance.
TEST_P (HostedState, FuzzedBlocksNeverCrashHangOrLeaveANonFiniteValue)
{
    constexpr unsigned seed = 20261213;
    constexpr int numCases = 1500 / fuzzShare;
    Damage damage (seed + static_cast<unsigned> (GetParam()), corvane::test::idsOf (expectedParameters()));
    auto base = own;
    base.xml = base.xml.replace ("<PARAMETERS>", "<PARAMETERS memory1_decay=\"3.0\" memory1_used=\"1\" memory1_name=\"Fuzz\">");

    // Sizes the LV2 client could read in front of its base64.
    const char* const lv2Sizes[] { "-1", "0", "", "2147483648", "4294967295", "18446744073709551617", "+5", " 5", "1e3", "0x10" };

    int hangs = 0;
    double slowest = 0.0;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < numCases; ++i)
    {
        auto block = base;
        for (int n = 1 + damage.below (2); --n >= 0;)
            block.xml = damage.text (block.xml, stateVocabulary);
        auto bytes = block.bytes();
        if (damage.below (3) == 0)
            damage.bytes (bytes);

        auto hostState = hostStateCarrying (GetParam(), saved, bytes);
        if (! isVst3() && damage.below (4) == 0)
        {
            const auto text = bytes.toBase64Encoding();
            const auto size = damage.below (2) == 0 ? juce::String (lv2Sizes[damage.below ((int) std::size (lv2Sizes))])
                                                    : juce::String ((juce::int64) bytes.getSize() + damage.below (2001) - 1000);
            hostState = lv2HostStateWithText (saved, size + "." + text.fromFirstOccurrenceOf (".", false, false));
        }

        const auto milliseconds = restoreTimingPlugin (hostState);
        slowest = std::max (slowest, milliseconds);
        if (milliseconds > restoreBoundMs)
            ++hangs;
        ASSERT_TRUE (parametersFiniteAndInRange (*plugin)) << "case " << i << " of seed " << seed;
        ASSERT_TRUE (roundTripsExactly()) << "case " << i << " of seed " << seed;
        if (i % 100 == 0)
        {
            ASSERT_TRUE (playsNoise (*plugin, 48000.0)) << "case " << i;
        }
    }
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    std::printf ("%s: %d damaged state blocks (seed %u) in %.1f s, slowest restore %.1f ms, %d over %.0f ms\n", formatName (GetParam()),
                 numCases, seed, seconds, slowest, hangs, restoreBoundMs);
    EXPECT_EQ (hangs, 0) << "restores slower than " << restoreBoundMs << " ms";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, testing::Values (Format::vst3, Format::lv2), formatLabel);

//==============================================================================
// The plug-in reads every file in the user preset folder when it loads; one
// damaged file must neither crash nor block the load, nor read without bound.
class HostedPresetFolder : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        folder = HostEnvironment::get().presetFolder();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively (false); }

    // Loads and plays within a bound: a hang fails here, not at the suite's timeout.
    void loadAndPlay()
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 10000.0);
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_TRUE (playsNoise (*plugin, 48000.0));
        EXPECT_TRUE (parametersFiniteAndInRange (*plugin));
    }

    juce::File folder;
};

TEST_P (HostedPresetFolder, DamagedFilesDoNotStopTheLoad)
{
    auto file = [this] (const char* name) { return folder.getChildFile (juce::String (name) + ".corvanepreset"); };
    ASSERT_TRUE (file ("Good").replaceWithText (R"(<CorvanePreset category="Mine"><P id="decay" v="12"/></CorvanePreset>)"));
    ASSERT_TRUE (file ("Deep").replaceWithText ("<CorvanePreset>" + repeated ("<a>", 26000) + "</CorvanePreset>"));
    ASSERT_EQ (mkfifo (file ("Pipe").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("Zero"), true));
    // A gigabyte that takes no room on disk.
    ASSERT_TRUE (file ("Huge").create());
    std::filesystem::resize_file (file ("Huge").getFullPathName().toStdString(), 1u << 30);

    loadAndPlay();
}

// Rounds of seeded damage to a preset file as the plug-in writes it, every
// round a folder of damaged files scanned by one load.
TEST_P (HostedPresetFolder, FuzzedFilesDoNotStopTheLoad)
{
    constexpr unsigned seed = 20261214;
    constexpr int rounds = 3, filesPerRound = 300 / fuzzShare;
    Damage damage (seed + static_cast<unsigned> (GetParam()), corvane::test::idsOf (expectedParameters()));

    juce::String preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<CorvanePreset category=\"User\">\r\n";
    for (const auto& parameter : expectedParameters())
        preset << "  <P id=\"" << parameter.id << "\" v=\"" << parameter.defaultValue << "\"/>\r\n";
    preset << "</CorvanePreset>\r\n";

    for (int round = 0; round < rounds; ++round)
    {
        ASSERT_TRUE (corvane::test::writeDamagedPresetFiles (damage, folder, preset, filesPerRound));
        SCOPED_TRACE ("round " + std::to_string (round) + " of seed " + std::to_string (seed));
        loadAndPlay();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPresetFolder, testing::Values (Format::vst3, Format::lv2), formatLabel);
} // namespace
