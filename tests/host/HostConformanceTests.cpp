// The built VST3 and LV2 bundles, loaded and driven through JUCE's hosting
// code the way a JUCE-based host does.

#include "AllocationCounter.h"
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace corvane::host;

namespace
{
// The formats must go before JUCE shuts down, which is after RUN_ALL_TESTS.
struct HostTeardown : testing::Environment
{
    void TearDown() override { HostEnvironment::shutdown(); }
};
[[maybe_unused]] const auto* const teardown = testing::AddGlobalTestEnvironment (new HostTeardown);

std::string formatLabel (const testing::TestParamInfo<Format>& info) { return formatName (info.param); }

class HostedPlugin : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = loadPlugin (GetParam());
        ASSERT_NE (plugin, nullptr);
    }

    bool isVst3() const { return GetParam() == Format::vst3; }

    // Sets every parameter to a value on its grid away from its default.
    std::vector<float> setNonDefaultValues (juce::AudioPluginInstance& instance) const
    {
        const auto& expected = expectedParameters();
        const auto parameters = pluginParameters (instance, GetParam());
        std::vector<float> normalised;

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& e = expected[i];
            float value = e.valueAt (0.1f + 0.8f * (float) ((i * 7) % expected.size()) / (float) expected.size());
            if (value == e.defaultValue)
                value = e.valueAt (e.toNormalised (e.defaultValue) > 0.5f ? 0.0f : 1.0f);

            normalised.push_back (e.toNormalised (value));
            parameters[(int) i]->setValue (normalised.back());
        }
        return normalised;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

//==============================================================================
TEST_P (HostedPlugin, ReportsItsIdentity)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Corvane");
    EXPECT_EQ (description.manufacturerName, "Brenmoor");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_EQ (plugin->getName(), "Corvane");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->isMidiEffect());

    if (isVst3())
    {
        EXPECT_EQ (description.version, "2.3.0");
        EXPECT_EQ (description.category, "Fx");
        EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 12.0);
        // JUCE's VST3 wrapper publishes a program list only for more than one program.
        EXPECT_EQ (plugin->getNumPrograms(), 0);
    }
    else
    {
        // LV2 carries no version text and no tail length; the one program is the bundle's preset.
        EXPECT_EQ (plugin->getNumPrograms(), 1);
        EXPECT_EQ (plugin->getProgramName (0), "Default");
    }

    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBusesLayout().getMainInputChannelSet(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getBusesLayout().getMainOutputChannelSet(), juce::AudioChannelSet::stereo());
}

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool vst3Accepts, lv2Accepts;
};

TEST_P (HostedPlugin, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    using S = juce::AudioChannelSet;
    // An LV2 plug-in's ports are fixed in its bundle, so an LV2 host offers no
    // other layout. A VST3 host may always deactivate a bus: JUCE's wrapper then
    // keeps the processor's layout and feeds it silence.
    const LayoutCase cases[] {
        { "stereo/stereo", S::stereo(), S::stereo(), true, true },
        { "mono/mono", S::mono(), S::mono(), true, false },
        { "mono/stereo", S::mono(), S::stereo(), false, false },
        { "stereo/mono", S::stereo(), S::mono(), false, false },
        { "input bus off/stereo", S::disabled(), S::stereo(), true, false },
        { "LCR/LCR", S::createLCR(), S::createLCR(), false, false },
        { "quad/quad", S::quadraphonic(), S::quadraphonic(), false, false },
        { "5.1/5.1", S::create5point1(), S::create5point1(), false, false },
        { "7.1/stereo", S::create7point1(), S::stereo(), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);

        const bool expected = isVst3() ? c.vst3Accepts : c.lv2Accepts;
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), expected);
        EXPECT_EQ (plugin->setBusesLayout (layout), expected);
        plugin->setBusesLayout (juce::AudioProcessor::BusesLayout { { S::stereo() }, { S::stereo() } });
    }
}

TEST_P (HostedPlugin, ProcessesMonoWhenTheHostChoosesMono)
{
    if (! isVst3())
        GTEST_SKIP() << "LV2 ports are fixed at stereo";

    ASSERT_TRUE (plugin->setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    plugin->prepareToPlay (48000.0, 256);
    auto audio = burstThenSilence (1, 48000.0, 0.1, 0.4);
    const auto stats = render (*plugin, audio, { 256 }, (int) (0.3 * 48000));
    plugin->releaseResources();

    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_LE (stats.peak, 1.0f);
    EXPECT_GT (stats.tailRms, 1.0e-4);
}

//==============================================================================
// The host's bypass: nothing from before it plays when it ends, and neither
// switch steps. The 100 Hz sine at 0.5 moves at most 0.0065 per sample, and
// the processed sound less; a step between the two (the reverb's level, some
// tenths) shows far above that.
TEST_P (HostedPlugin, BypassForgetsTheTailAndSwitchesWithoutAStep)
{
    auto* bypass = plugin->getBypassParameter();
    if (bypass == nullptr)
        GTEST_SKIP() << "this host bypasses without the plug-in";

    constexpr double rate = 48000.0;
    constexpr int block = 256;
    plugin->prepareToPlay (rate, block);
    juce::MidiBuffer midi;

    // The input from 0 to inputEnd seconds, bypassed from bypassStart to bypassEnd.
    auto play = [&] (double inputEnd, double bypassStart, double bypassEnd, double seconds)
    {
        juce::AudioBuffer<float> audio (2, (int) (seconds * rate));
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                audio.setSample (c, i,
                                 i < (int) (inputEnd * rate)
                                     ? 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 100.0f * (float) i / (float) rate)
                                     : 0.0f);
        for (int start = 0; start < audio.getNumSamples(); start += block)
        {
            const double t = start / rate;
            bypass->setValueNotifyingHost (t >= bypassStart && t < bypassEnd ? 1.0f : 0.0f);
            juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), 2, start, std::min (block, audio.getNumSamples() - start));
            plugin->processBlock (part, midi);
        }
        return audio;
    };
    auto largestStep = [] (const juce::AudioBuffer<float>& audio, double from, double to)
    {
        float largest = 0.0f;
        for (int i = std::max (1, (int) (from * rate)); i < std::min (audio.getNumSamples(), (int) (to * rate)); ++i)
            for (int c = 0; c < 2; ++c)
                largest = std::max (largest, std::abs (audio.getSample (c, i) - audio.getSample (c, i - 1)));
        return largest;
    };
    auto rmsOf = [] (const juce::AudioBuffer<float>& audio, double from, double to)
    {
        double sum = 0.0;
        const int a = (int) (from * rate), b = (int) (to * rate);
        for (int i = a; i < b; ++i)
            sum += (double) audio.getSample (0, i) * audio.getSample (0, i);
        return std::sqrt (sum / (double) (b - a));
    };

    // Sound for 1 s, then the bypass over silence: when it ends, silence, not the old tail.
    const auto tail = play (1.0, 1.0, 2.5, 3.0);
    const double before = rmsOf (tail, 2.25, 2.5), after = rmsOf (tail, 2.5, 2.75);
    std::printf ("%s: RMS before the bypass ends %.2g, after %.2g\n", formatName (GetParam()), before, after);
    EXPECT_LE (after, before + 1.0e-5); // -100 dB: silence

    // A sine through both switches: the steps stay those of the sine and the reverb's own movement.
    plugin->releaseResources();
    plugin->prepareToPlay (rate, block);
    const auto sine = play (3.0, 1.0, 2.0, 3.0);
    const float steady = largestStep (sine, 0.5, 0.95);
    const float intoBypass = largestStep (sine, 0.98, 1.05), outOfBypass = largestStep (sine, 1.98, 2.05);
    std::printf ("%s: largest step %.4f before, %.4f into the bypass, %.4f out of it\n", formatName (GetParam()), steady, intoBypass,
                 outOfBypass);
    const float inputSlope = 0.5f * 2.0f * juce::MathConstants<float>::pi * 100.0f / (float) rate;
    EXPECT_LE (intoBypass, 1.5f * std::max (steady, inputSlope));
    EXPECT_LE (outOfBypass, 1.5f * std::max (steady, inputSlope));
    plugin->releaseResources();
}

TEST_P (HostedPlugin, ListsTheParametersInOrderWithNamesAndDefaults)
{
    const auto& expected = expectedParameters();
    const auto all = plugin->getParameters();
    const auto parameters = pluginParameters (*plugin, GetParam());
    ASSERT_EQ (parameters.size(), (int) expected.size());
    ASSERT_EQ (hostParameters (*plugin).size(), (int) expected.size());

    if (isVst3())
    {
        // JUCE's VST3 wrapper adds its own bypass parameter at the end.
        ASSERT_EQ (all.size(), (int) expected.size() + 1);
        ASSERT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (all.getLast(), plugin->getBypassParameter());
        EXPECT_EQ (plugin->getBypassParameter()->getName (100), "Bypass");
    }

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        auto* p = parameters[(int) i];
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_NEAR (p->getDefaultValue(), e.toNormalised (e.defaultValue), 1.0e-6f);
        EXPECT_NEAR (p->getValue(), e.toNormalised (e.defaultValue), 1.0e-6f);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        if (e.kind == Kind::choice)
        {
            EXPECT_EQ (p->getNumSteps(), (int) e.choices.size());
            for (size_t k = 0; k < e.choices.size(); ++k)
                EXPECT_EQ (p->getText ((float) k / (float) (e.choices.size() - 1), 100), e.choices[k]);
        }
        else if (e.kind == Kind::toggle)
        {
            EXPECT_EQ (p->getNumSteps(), 2);
            EXPECT_EQ (p->getText (0.0f, 100), "Off");
            EXPECT_EQ (p->getText (1.0f, 100), "On");
        }
    }
}

struct TextCase
{
    const char* id;
    float value; // in the parameter's own units
    const char* text;
};

TEST_P (HostedPlugin, ConvertsValuesToAndFromTextThroughTheHost)
{
    const auto& expected = expectedParameters();
    const auto parameters = pluginParameters (*plugin, GetParam());
    ASSERT_EQ (parameters.size(), (int) expected.size());

    auto find = [&] (const char* id) -> std::pair<const ExpectedParameter*, juce::AudioProcessorParameter*>
    {
        for (size_t i = 0; i < expected.size(); ++i)
            if (juce::String (expected[i].id) == id)
                return { &expected[i], parameters[(int) i] };
        return { nullptr, nullptr };
    };

    const TextCase cases[] {
        { "decay", 58.0f, "58" },         { "predelay", 255.0f, "255" },     { "earlyLevel", 0.65f, "0.65" },
        { "outputGain", 1.2f, "1.20" },   { "detune", -1.5f, "-1.5" },       { "highCut", -1.0f, "-1" },
        { "highCut", 13000.0f, "13000" }, { "vintageConv", 1.0f, "On" },     { "pingPong", 0.0f, "Off" },
        { "preset", 3.0f, "Luxe" },       { "effectMode", 4.0f, "Delay-2" }, { "routing", 2.0f, "Reverb -> Delay" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " " + c.text);
        const auto [e, p] = find (c.id);
        ASSERT_NE (p, nullptr);

        const float normalised = e->toNormalised (c.value);
        // An LV2 host knows a switch by its boolean range and reads what is typed for it as a number.
        const juce::String typed = isVst3() || e->kind != Kind::toggle ? juce::String (c.text) : juce::String (c.value);
        EXPECT_NEAR (p->getValueForText (typed), normalised, 1.0e-5f);

        // An LV2 host formats numbers itself; only labels come from the bundle.
        if (isVst3() || e->kind != Kind::floating)
        {
            EXPECT_EQ (p->getText (normalised, 100), c.text);
        }
    }
}

//==============================================================================
TEST_P (HostedPlugin, RestoresSavedStateIntoAFreshInstance)
{
    plugin->prepareToPlay (48000.0, 64);
    const auto written = setNonDefaultValues (*plugin);
    processSilence (*plugin);
    const auto saved = saveState (*plugin);
    ASSERT_GT (saved.getSize(), 0u);

    auto fresh = loadPlugin (GetParam());
    ASSERT_NE (fresh, nullptr);
    fresh->prepareToPlay (48000.0, 64);
    restoreState (*fresh, saved);
    processSilence (*fresh);

    const auto restored = parameterValues (*fresh, GetParam());
    ASSERT_EQ (restored.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR (restored[i], written[i], 1.0e-5f) << expectedParameters()[i].id;

    EXPECT_EQ (saveState (*fresh), saved) << "saving the restored instance gave other bytes";
}

// The panel keeps its ten memories as properties of the saved state; a host
// project must carry them into a new instance and out again unchanged.
TEST_P (HostedPlugin, MemoriesSurviveSaveAndRestore)
{
    plugin->prepareToPlay (48000.0, 64);
    processSilence (*plugin);
    const auto hostState = saveState (*plugin);
    auto own = StateBlock::from (pluginStateInside (GetParam(), hostState));
    ASSERT_TRUE (own.xml.contains ("<PARAMETERS>")) << own.xml;

    // Two memories as the panel writes them: 33 values, "used" and a name each.
    juce::String memories;
    for (const int slot : { 2, 7 })
    {
        const auto prefix = " memory" + juce::String (slot) + "_";
        for (const auto& e : expectedParameters())
            memories << prefix << e.id << "=\"" << juce::String (e.valueAt (slot / 10.0f)) << "\"";
        memories << prefix << "used=\"1\"" << prefix << "name=\"Slot " << slot << " &amp; more\"";
    }
    own.xml = own.xml.replace ("<PARAMETERS>", "<PARAMETERS" + memories + ">");
    restoreState (*plugin, hostStateCarrying (GetParam(), hostState, own.bytes()));
    processSilence (*plugin);

    // Saved by this instance, restored into a fresh one, saved again.
    auto fresh = loadPlugin (GetParam());
    ASSERT_NE (fresh, nullptr);
    fresh->prepareToPlay (48000.0, 64);
    restoreState (*fresh, saveState (*plugin));
    processSilence (*fresh);
    const auto xml = juce::parseXML (StateBlock::from (pluginStateInside (GetParam(), saveState (*fresh))).xml);
    ASSERT_NE (xml, nullptr);

    for (const int slot : { 2, 7 })
    {
        const auto prefix = "memory" + juce::String (slot) + "_";
        EXPECT_TRUE (xml->getBoolAttribute (prefix + "used")) << slot;
        EXPECT_EQ (xml->getStringAttribute (prefix + "name"), "Slot " + juce::String (slot) + " & more");
        for (const auto& e : expectedParameters())
            EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute (prefix + e.id, -999.0), e.valueAt (slot / 10.0f)) << prefix << e.id;
    }
}

TEST_P (HostedPlugin, IgnoresStateBlocksItCannotRead)
{
    plugin->prepareToPlay (48000.0, 64);
    setNonDefaultValues (*plugin);
    processSilence (*plugin);
    const auto before = parameterValues (*plugin, GetParam());
    const auto saved = saveState (*plugin);

    juce::MemoryBlock random (1000);
    juce::Random (20261213).fillBitsRandomly (random.getData(), random.getSize());

    // Blocks as the plug-in itself would be handed them, inside a host state.
    const auto own = pluginStateInside (GetParam(), saved);
    ASSERT_GT (own.getSize(), 16u);
    ASSERT_EQ (juce::String (static_cast<const char*> (own.getData()), 4), "VC2!");
    const auto xmlEnd = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (own.getData()) + 4) + 9;

    juce::MemoryBlock truncated (own.getData(), xmlEnd / 2);
    juce::MemoryBlock eightBytes (own.getData(), 8);
    juce::MemoryBlock zeroLength (own.getData(), xmlEnd);
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    juce::MemoryBlock hugeLength (own.getData(), xmlEnd);
    static_cast<unsigned char*> (hugeLength.getData())[7] = 0x80;
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("CorvanePreset"), otherRoot);

    const std::pair<const char*, juce::MemoryBlock> pluginBlocks[] {
        { "random bytes", random },    { "cut in the middle of the XML", truncated }, { "header only", eightBytes },
        { "zero length", zeroLength }, { "length with the top bit set", hugeLength }, { "another root element", otherRoot },
    };

    // And blocks the host itself cannot read.
    std::vector<std::pair<std::string, juce::MemoryBlock>> hostBlocks {
        { "random bytes as the host state", random },
        { "host state cut in half", juce::MemoryBlock (saved.getData(), saved.getSize() / 2) },
    };
    for (const auto& [name, block] : pluginBlocks)
        hostBlocks.push_back ({ std::string ("plug-in state: ") + name, hostStateCarrying (GetParam(), saved, block) });

    // Control: a readable block carried the same way does reach the plug-in.
    auto other = loadPlugin (GetParam());
    ASSERT_NE (other, nullptr);
    other->prepareToPlay (48000.0, 64);
    processSilence (*other);
    restoreState (*plugin, hostStateCarrying (GetParam(), saved, pluginStateInside (GetParam(), saveState (*other))));
    processSilence (*plugin);
    ASSERT_NE (parameterValues (*plugin, GetParam()), before);
    restoreState (*plugin, saved);
    processSilence (*plugin);
    ASSERT_EQ (parameterValues (*plugin, GetParam()), before);

    for (const auto& [name, block] : hostBlocks)
    {
        SCOPED_TRACE (name);
        restoreState (*plugin, block);
        processSilence (*plugin);

        const auto after = parameterValues (*plugin, GetParam());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR (after[i], before[i], 1.0e-6f) << expectedParameters()[i].id;
        EXPECT_EQ (saveState (*plugin), saved);
    }
}

//==============================================================================
TEST_P (HostedPlugin, AutomationFromAnotherThreadWhileProcessing)
{
    constexpr int blockSize = 256;
    constexpr int numBlocks = 3000;
    plugin->prepareToPlay (48000.0, blockSize);
    const auto parameters = pluginParameters (*plugin, GetParam());

    std::atomic<bool> done { false };
    std::atomic<int> nonFinite { 0 }, changes { 0 };
    std::atomic<float> peak { 0.0f };

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            std::mt19937 random (7);
            std::uniform_real_distribution<float> noise (-0.8f, 0.8f);

            // At least numBlocks blocks, and on until the automation has made as
            // many changes: a fast engine must not finish before it got going.
            for (int b = 0; b < numBlocks || (changes.load() <= numBlocks && b < 100 * numBlocks); ++b)
            {
                // Bursts of noise with silence between, so tails and onsets both happen.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (c, i, b % 100 < 30 ? noise (random) : 0.0f);

                plugin->processBlock (buffer, midi);

                const auto stats = measure (buffer, blockSize);
                nonFinite += stats.nonFinite;
                if (stats.peak > peak.load())
                    peak = stats.peak;
            }
            done = true;
        });

    std::thread automationThread (
        [&]
        {
            std::mt19937 random (20261213);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            while (! done)
            {
                parameters[(int) (random() % (unsigned) parameters.size())]->setValue (unit (random));
                if (++changes % 8 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });

    // The message thread keeps running as in a host: timers, and a save now and then.
    for (int i = 0; ! done; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        if (i % 10 == 0)
            saveState (*plugin);
    }

    audioThread.join();
    automationThread.join();

    EXPECT_GT (changes.load(), numBlocks);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_LE (peak.load(), 1.0f);
}

TEST_P (HostedPlugin, DoesNotAllocateInsideTheProcessCall)
{
    constexpr int blockSize = 512;
    plugin->prepareToPlay (48000.0, blockSize);
    const auto parameters = pluginParameters (*plugin, GetParam());
    std::mt19937 random (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t allocations = 0;
    constexpr int warmUpBlocks = 20, numBlocks = 400;

    for (int b = 0; b < numBlocks; ++b)
    {
        auto input = burstThenSilence (2, 48000.0, b % 50 < 10 ? 1.0 : 0.0, (double) blockSize / 48000.0, 0.5f, b);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, 0, blockSize);

        // Automation arrives between blocks, as a host queues it.
        for (int k = 0; k < 3; ++k)
            parameters[(int) (random() % (unsigned) parameters.size())]->setValue (unit (random));

        corvane::test::AllocationCounter counter;
        plugin->processBlock (buffer, midi);
        if (b >= warmUpBlocks)
            allocations += counter.count();
    }

    // Debian's JUCE 7.0.5 VST3 wrapper copied a channel mapping (a std::vector)
    // for each input bus on every block; the plug-in's copy of the wrapper no
    // longer does, so neither format allocates at all.
    EXPECT_EQ (allocations, 0u);
}

TEST_P (HostedPlugin, SurvivesPrepareReleaseCyclesAndRateChanges)
{
    const double rates[] { 44100.0, 96000.0, 48000.0, 192000.0, 88200.0, 48000.0 };

    // Prepares at the rate, plays a burst and checks the output and its tail.
    auto prepareAndPlay = [this] (double rate, int blockSize, double seconds, double tailSeconds)
    {
        plugin->prepareToPlay (rate, blockSize);
        auto audio = burstThenSilence (2, rate, 0.1, seconds);
        const auto played = render (*plugin, audio, { blockSize }, (int) (tailSeconds * rate));
        EXPECT_EQ (played.nonFinite, 0);
        EXPECT_LE (played.peak, 1.0f);
        EXPECT_GT (played.tailRms, 1.0e-4);
    };

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        prepareAndPlay (rate, 512, 0.4, 0.3);

        // Released and prepared again, the reverb starts from silence.
        plugin->releaseResources();
        plugin->prepareToPlay (rate, 512);
        auto silence = burstThenSilence (2, rate, 0.0, 0.2);
        const auto afterRelease = render (*plugin, silence, { 512 }, 0);
        EXPECT_EQ (afterRelease.nonFinite, 0);
        EXPECT_LT (afterRelease.peak, 1.0e-4f);
    }

    // A host may prepare again at another rate without releasing first.
    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        prepareAndPlay (rate, 256, 0.3, 0.2);
    }
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, testing::Values (Format::vst3, Format::lv2), formatLabel);

//==============================================================================
// Every rate with every block pattern a host may use.
class HostedProcessing : public testing::TestWithParam<std::tuple<Format, double>>
{};

struct BlockPattern
{
    const char* name;
    int prepared;
    std::vector<int> sizes;
};

TEST_P (HostedProcessing, OutputIsFiniteBoundedAndTheTailSounds)
{
    const auto [format, rate] = GetParam();
    auto plugin = loadPlugin (format, rate, 512);
    ASSERT_NE (plugin, nullptr);

    const BlockPattern patterns[] {
        { "1", 1, { 1 } },       { "7", 7, { 7 } },          { "64", 64, { 64 } },
        { "512", 512, { 512 } }, { "4096", 4096, { 4096 } }, { "varying, with empty blocks", 512, { 512, 1, 300, 0, 17, 480, 64, 333, 2 } },
    };

    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE (pattern.name);
        plugin->prepareToPlay (rate, pattern.prepared);
        auto audio = burstThenSilence (2, rate, 0.15, 0.5, 0.7f);
        const auto stats = render (*plugin, audio, pattern.sizes, (int) (0.35 * rate));
        plugin->releaseResources();

        EXPECT_EQ (stats.nonFinite, 0);
        EXPECT_LE (stats.peak, 1.0f);
        EXPECT_GT (stats.tailRms, 1.0e-4) << "no tail after the input stopped";
    }
}

TEST_P (HostedProcessing, ExtremeSettingsAndHotInputStayBounded)
{
    const auto [format, rate] = GetParam();
    auto plugin = loadPlugin (format, rate, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, 512);

    const auto& expected = expectedParameters();
    const auto parameters = pluginParameters (*plugin, format);
    const std::pair<const char*, float> settings[] {
        { "decay", 100.0f },     { "size", 100.0f },   { "dryWet", 100.0f }, { "outputGain", 3.0f },
        { "earlyLevel", 0.9f },  { "subLevel", 0.9f }, { "k1", 0.9f },       { "k2", 0.9f },
        { "effectMode", 4.0f },  { "routing", 2.0f },  { "rtLow", 2.0f },    { "detune", 1.5f },
        { "vintageConv", 1.0f }, { "pingPong", 1.0f }, { "t1", 0.0f },       { "t2", 0.0f },
    };
    for (const auto& [id, value] : settings)
        for (size_t i = 0; i < expected.size(); ++i)
            if (juce::String (expected[i].id) == id)
                parameters[(int) i]->setValue (expected[i].toNormalised (value));

    auto audio = burstThenSilence (2, rate, 0.3, 0.6, 4.0f);
    const auto stats = render (*plugin, audio, { 512 }, (int) (0.3 * rate));
    plugin->releaseResources();

    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_LE (stats.peak, 1.0f);
    EXPECT_GT (stats.tailRms, 1.0e-4);
}

std::string processingLabel (const testing::TestParamInfo<std::tuple<Format, double>>& info)
{
    return std::string (formatName (std::get<0> (info.param))) + "_" + std::to_string ((int) std::get<1> (info.param));
}

INSTANTIATE_TEST_SUITE_P (RatesAndFormats, HostedProcessing,
                          testing::Combine (testing::Values (Format::vst3, Format::lv2),
                                            testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0)),
                          processingLabel);
//==============================================================================
// Some hosts send a block larger than the size they prepared with. Debian's
// JUCE 7.0.5 VST3 wrapper copies the input into scratch channels sized at
// prepare time and overran the heap ("double free or corruption" on the next
// release); the plug-in's copy of the wrapper runs such a block in pieces. LV2
// hosts promise a bounded block length, so there it cannot happen.
TEST (HostedVst3, ProcessesABlockLargerThanPrepared)
{
    auto plugin = loadPlugin (Format::vst3, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    auto audio = burstThenSilence (2, 48000.0, 0.15, 0.5, 0.7f);
    const auto stats = render (*plugin, audio, { 512, 1, 300, 17, 1024, 64, 333, 2 }, (int) (0.35 * 48000.0));
    plugin->releaseResources();
    plugin.reset();

    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_LE (stats.peak, 1.0f);
    EXPECT_GT (stats.tailRms, 1.0e-4);
}
} // namespace
