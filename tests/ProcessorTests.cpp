#include "AllocationCounter.h"
#include "AudioLevels.h"
#include "ExpectedParameters.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using corvane::Param;

using namespace corvane;
using namespace corvane::test;

//==============================================================================
TEST (Parameters, LayoutHasTheThirtyThreeParametersInOrderWithDefaults)
{
    const auto& expected = expectedParameters();

    CorvaneReverbAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 33);

    // The index serves three orders at once: the expected table, the processor's parameter list
    // and the Param enum. A parameter inserted in one of them alone shifts the later rows and
    // fails the id checks.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (idOf ((Param) i), expected[i].id);
        EXPECT_NEAR (rawValue (processor, (Param) i), expected[i].defaultValue, 1e-6f);
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), expected[i].defaultValue, 1e-6f);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getLabel(), "");

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, expected[i].minimum);
        EXPECT_EQ (range.end, expected[i].maximum);
        EXPECT_EQ (range.skew, 1.0f);
        if (expected[i].kind == Kind::floating)
        {
            EXPECT_EQ (range.interval, expected[i].step);
        }
    }
}

TEST (Parameters, ChoicesAndSwitchesReadAsTheHostShowsThem)
{
    CorvaneReverbAudioProcessor processor;
    auto text = [&] (Param id) { return parameter (processor, id).getCurrentValueAsText(); };
    EXPECT_EQ (text (Param::preset), "Luxe");
    EXPECT_EQ (text (Param::effectMode), "Reverb");
    EXPECT_EQ (text (Param::routing), "Parallel");

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, Param::effectMode));
    // The raw value of a choice is its index in this list, so Delay-2 is 4. Reordering the names
    // would make an existing value select another mode.
    EXPECT_EQ (mode->choices, juce::StringArray ({ "Reverb", "Echo-1", "Echo-2", "Delay-1", "Delay-2" }));
    auto* preset = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, Param::preset));
    EXPECT_EQ (preset->choices, juce::StringArray ({ "Chamber", "Broadcast", "Wide", "Luxe" }));
    auto* routing = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, Param::routing));
    EXPECT_EQ (routing->choices, juce::StringArray ({ "Parallel", "Delay -> Reverb", "Reverb -> Delay" }));

    for (auto id : { Param::vintageConv, Param::delaySync, Param::pingPong })
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter (processor, id)), nullptr) << id;
}

TEST (Parameters, ValuesSnapToStepsAndClampToRanges)
{
    struct Case
    {
        Param id;
        float set, expected;
    };
    // Snapping goes to the nearest step, as 0.056 becomes 0.06 and 4321.4 becomes 4321. Values
    // outside the range stop at its end: low cut 10 gives 30, predelay 500 gives 255. Reverb tail
    // keeps 0.123456, so it has no coarse step.
    const Case cases[] {
        { Param::detune, 0.04f, 0.0f },      { Param::lfoRate, 0.056f, 0.06f }, { Param::lowCut, 10.0f, 30.0f },
        { Param::predelay, 500.0f, 255.0f }, { Param::highCut, -1.0f, -1.0f },  { Param::highCut, 4321.4f, 4321.0f },
        { Param::effectMode, 4.0f, 4.0f },   { Param::routing, 2.0f, 2.0f },    { Param::reverbTail, 0.123456f, 0.123456f },
        { Param::earlyLevel, 0.954f, 0.9f }, { Param::lowTilt, -3.0f, -1.0f },
    };
    for (const auto& c : cases)
    {
        CorvaneReverbAudioProcessor processor;
        setRawValue (processor, c.id, c.set);
        EXPECT_NEAR (rawValue (processor, c.id), c.expected, 1e-5f) << c.id << " <- " << c.set;
    }
}

//==============================================================================
// Two rows naming one engine setting would share its filler, and the later
// row would silently override the earlier one.
TEST (Parameters, EachSoundParameterFillsAnEngineSettingOfItsOwn)
{
    std::set<void (*) (EngineSettings&, float) noexcept> fillers;
    for (const auto& row : kParameters)
    {
        if (row.changesSound())
        {
            EXPECT_TRUE (fillers.insert (row.intoEngine).second) << row.id;
        }
    }
    EXPECT_FALSE (fillers.empty());
}

TEST (Processor, IdentityAndPrograms)
{
    CorvaneReverbAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Corvane");
    EXPECT_EQ (processor.getTailLengthSeconds(), 12.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
}

TEST (Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // The accepted layouts are mono to mono and stereo to stereo. Equal sides aren't enough: the
    // disabled, LCR and quadraphonic pairs match and are still refused.
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true },        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },         { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },     { Set::disabled(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), false }, { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    CorvaneReverbAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

//==============================================================================
TEST (BlockCallback, MetersHoldPeaksAndFallElevenAndAHalfDecibelsPerSecond)
{
    CorvaneReverbAudioProcessor processor;
    prepare (processor, 48000.0, 128);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> block (2, 128);
    block.clear();
    // One sample of 0.5 in one channel sets the peak for the whole block, about -6.02 dB. The
    // block that raises the meter applies no fall to it.
    block.setSample (0, 5, 0.5f);
    processor.processBlock (block, midi);
    const float peakDb = 20.0f * std::log10 (0.5f);
    EXPECT_NEAR (processor.inputLevelDb.load(), peakDb, 1e-4f);

    // A block of no samples changes neither meter.
    const float outBefore = processor.outputLevelDb.load();
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.inputLevelDb.load(), peakDb);
    EXPECT_EQ (processor.outputLevelDb.load(), outBefore);

    // One second of silence: 375 blocks of 128 samples.
    for (int i = 0; i < 375; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
    }
    // Each silent block lowers the meter by 11.5 / 375, about 0.0307 dB, which brings it to about
    // -17.52 dB here. The tolerance leaves room for rounding over the 375 steps.
    EXPECT_NEAR (processor.inputLevelDb.load(), peakDb - 11.5f, 1e-3f);

    for (int i = 0; i < 375 * 10; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
    }
    // Ten more seconds of falling would reach about -132.5 dB, so an exact -100 shows that the
    // meter stops at a floor.
    EXPECT_EQ (processor.inputLevelDb.load(), -100.0f);
}

// The meter passes over the logarithm for peaks below it; it must read the same as if it never did.
TEST (BlockCallback, MeterReadsAsIfEveryPeakWereTakenInDecibels)
{
    const float peaks[] { 0.0f, 1e-40f, 1e-6f, 9.9e-6f, 1e-5f, 1.01e-5f, 0.001f, 0.25f, 0.5f, 0.7071f, 1.0f, 1.5f, 3.2f };
    int compared = 0;
    for (float meter = -101.0f; meter < 12.0f; meter += 0.37f)
        for (const float peak : peaks)
            // Peaks about each one, so some fall a hair either side of the fallen meter.
            for (float scale = 0.9f; scale < 1.1f; scale += 0.0013f)
            {
                const float blockPeak = peak * scale * std::pow (10.0f, meter / 20.0f) / std::max (peak, 1e-30f);
                for (const float p : { peak * scale, blockPeak })
                {
                    std::atomic<float> meterDb { meter };
                    updateMeter (meterDb, p, 32, 48000.0);
                    const float fallen = meter - 32.0f * 11.5f / 48000.0f;
                    EXPECT_EQ (meterDb.load(), std::max (fallen, peakLevelDb (p))) << meter << " " << p;
                    ++compared;
                }
            }
    EXPECT_GT (compared, 100000);
}

TEST (BlockCallback, SafetyPassReplacesNonFiniteClampsAndGivesThePeakLeft)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        bool clampToUnit;
        std::vector<float> in, out;
        float peak;
    };
    // Damage among the samples looked at eight and four at a time, and in the
    // few after them; the peak in either half of eight.
    const Case cases[] {
        { true, { 1.7f, -3.2f, nan, inf, 0.25f }, { 1.0f, -1.0f, 0.0f, 0.0f, 0.25f }, 1.0f },
        { false,
          { 0.1f, -3.2f, 0.5f, 2.0f, 0.25f, -0.75f, 0.0f, 0.5f, -inf },
          { 0.1f, -3.2f, 0.5f, 2.0f, 0.25f, -0.75f, 0.0f, 0.5f, 0.0f },
          3.2f },
        { true, { 0.1f, -0.6f, 0.5f, 0.2f, 0.25f, -0.75f }, { 0.1f, -0.6f, 0.5f, 0.2f, 0.25f, -0.75f }, 0.75f },
        { true,
          { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, -0.9f, 0.1f, 0.2f, 0.3f, nan, 0.1f, 0.2f, 0.3f },
          { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, -0.9f, 0.1f, 0.2f, 0.3f, 0.0f, 0.1f, 0.2f, 0.3f },
          0.9f },
        { false, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, -0.9f, 0.1f, 0.2f }, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, -0.9f, 0.1f, 0.2f }, 0.9f },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (1, (int) c.in.size());
        for (size_t i = 0; i < c.in.size(); ++i)
            buffer.setSample (0, (int) i, c.in[i]);
        EXPECT_EQ (sanitise (buffer, c.clampToUnit), c.peak);
        for (size_t i = 0; i < c.out.size(); ++i)
            EXPECT_EQ (buffer.getSample (0, (int) i), c.out[i]) << i;
    }
}

TEST (BlockCallback, HostTempoIsTakenOnlyInsideTheOpenRange)
{
    struct Case
    {
        std::optional<double> bpm;
        double expected;
    };
    // Both ends of the range are shut out: 20 and 400 fall back to 120, while 20.01 and 399.9 are
    // kept. A play head that reports no tempo gives 120 too.
    const Case cases[] { { 399.9, 399.9 }, { 400.0, 120.0 }, { 20.0, 120.0 }, { 20.01, 20.01 }, { std::nullopt, 120.0 } };

    for (const auto& c : cases)
    {
        CorvaneReverbAudioProcessor processor;
        prepare (processor, 48000.0, 64);
        TempoPlayHead head;
        head.bpm = c.bpm;
        processor.setPlayHead (&head);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        EXPECT_EQ (processor.hostBpm.load(), c.expected);
    }
}

// With dry/wet at 0 the output is the dry input, so the click shows unchanged.
static std::vector<float> clickOutput (int blockSize, int totalSamples, bool keyOn, bool trigger)
{
    CorvaneReverbAudioProcessor processor;
    setRawValue (processor, Param::dryWet, 0.0f);
    prepare (processor, 48000.0, blockSize);
    processor.buzzerOn = keyOn;
    processor.buzzerTrigger = trigger;

    std::vector<float> output;
    juce::MidiBuffer midi;
    for (int done = 0; done < totalSamples; done += blockSize)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        processor.processBlock (block, midi);
        output.insert (output.end(), block.getReadPointer (1), block.getReadPointer (1) + blockSize);
    }
    return output;
}

// A raised cosine of 16 samples that peaks near 0.85: k = 0 and k = 15 give 0, and k = 7 gives
// about 0.84. Keep k within 0 to 15, as the formula begins another pulse beyond that.
static float clickSample (int k) { return (float) (0.85 * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * k / 15.0))); }

TEST (BlockCallback, TestClickRepeatsEverySeventyOneBlocksAtFortyEightKilohertz)
{
    const auto out = clickOutput (512, 512 * 150, true, false);
    // Sample 7 lies near the top of the pulse, about 0.84, so a threshold of 0.5 finds a click
    // that starts on the first sample of its block.
    std::vector<int> clickBlocks;
    for (int block = 0; block < 150; ++block)
        if (out[(size_t) (block * 512 + 7)] > 0.5f)
            clickBlocks.push_back (block);
    EXPECT_EQ (clickBlocks, (std::vector<int> { 0, 71, 142 }));

    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR (out[(size_t) (71 * 512 + k)], clickSample (k), 1e-6f) << k;
    EXPECT_EQ (out[16], 0.0f);
}

TEST (BlockCallback, TestClickContinuesAcrossShortBlocks)
{
    // A pulse of 16 samples can't fit a block of 10, so samples 10 to 15 come from the second
    // call. The position in the pulse has to survive between calls, or sample 10 would not be
    // about 0.64.
    const auto out = clickOutput (10, 40, false, true); // a single click from the key's trigger
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR (out[(size_t) k], clickSample (k), 1e-6f) << k;
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_GT (out[10], 0.0f); // sample 10 of the pulse opens the second block
    for (int k = 16; k < 40; ++k)
        EXPECT_EQ (out[(size_t) k], 0.0f);
}

TEST (BlockCallback, InputPeakIsHeldCappedAndTakenOnce)
{
    CorvaneReverbAudioProcessor processor;
    prepare (processor, 48000.0, 64);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 64);

    block.clear();
    block.setSample (1, 3, -0.7f);
    processor.processBlock (block, midi);
    // The exchange reads the held peak and clears it in one step, so a second read with no block
    // in between gives 0. The peak is of absolute values, so -0.7 is held as 0.7.
    EXPECT_FLOAT_EQ (processor.panelLink().inputPeak.exchange (0.0f), 0.7f);
    EXPECT_EQ (processor.panelLink().inputPeak.exchange (0.0f), 0.0f);

    block.clear();
    block.setSample (0, 3, 3.0f);
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.panelLink().inputPeak.exchange (0.0f), 1.5f);
}

TEST (BlockCallback, NonFiniteInputDoesNotSilenceTheReverb)
{
    CorvaneReverbAudioProcessor processor;
    prepare (processor, 48000.0, 256);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 256);

    block.clear();
    block.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 20, -std::numeric_limits<float>::infinity());
    processor.processBlock (block, midi);
    // Samples that aren't finite don't count toward the input meter, which stays at its floor.
    EXPECT_EQ (processor.inputLevelDb.load(), -100.0f);

    block.clear();
    block.setSample (0, 0, 0.8f);
    block.setSample (1, 0, 0.8f);
    processor.processBlock (block, midi);
    // The block with the impulse isn't measured; the tail is the largest magnitude in the 40
    // blocks after it, about 0.21 s. A NaN caught in a feedback path would stay there and fail the
    // checks below.
    float tail = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                ASSERT_TRUE (std::isfinite (block.getSample (c, s)));
        tail = std::max (tail, block.getMagnitude (0, 256));
    }
    EXPECT_GT (tail, 1e-3f);
}

TEST (BlockCallback, ProcessBlockDoesNotAllocate)
{
    CorvaneReverbAudioProcessor processor;
    prepare (processor, 48000.0, 512);
    TempoPlayHead head;
    head.bpm = 128.0;
    processor.setPlayHead (&head);
    processor.buzzerOn = true;
    setRawValue (processor, Param::effectMode, 4.0f);
    setRawValue (processor, Param::vintageConv, 1.0f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    processor.processBlock (block, midi); // first block outside the count

    AllocationCounter counter;
    // The block isn't cleared inside the loop, so each call takes the output of the one before as
    // its input. With the buzzer on, a click returns every 71 blocks, so the 200 calls take in its
    // restarts too.
    for (int i = 0; i < 200; ++i)
        processor.processBlock (block, midi);
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
TEST (CircuitDna, SerialGivesAFixedRecordWithinRange)
{
    const auto dna = makeCircuitDna (circuitSerial);
    EXPECT_NEAR (dna.bandwidthDeviation, 0.12455591f, 1e-7f);
    EXPECT_NEAR (dna.modulationDeviation, 0.29782397f, 1e-7f); // skipping the second draw would give 0.38073
    // The constant must match a direct call exactly, so it can't drift from the serial or from the
    // way the record is derived.
    EXPECT_EQ (dna.bandwidthDeviation, kSerialDna.bandwidthDeviation);
    EXPECT_EQ (dna.modulationDeviation, kSerialDna.modulationDeviation);
    const auto again = makeCircuitDna (circuitSerial);
    EXPECT_EQ (std::memcmp (&dna, &again, sizeof (dna)), 0);

    const auto empty = makeCircuitDna ("");
    EXPECT_NEAR (empty.bandwidthDeviation, 0.04498637f, 1e-7f); // the suffix alone is hashed
    EXPECT_NEAR (empty.modulationDeviation, 0.23844975f, 1e-7f);

    // The fixed seed gives the same 2000 serials on each run, so a value outside the range can be
    // reproduced.
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
    {
        const auto serial = juce::String::toHexString (random.nextInt64());
        const auto d = makeCircuitDna (serial.toStdString());
        ASSERT_GE (d.bandwidthDeviation, -0.15f);
        ASSERT_LE (d.bandwidthDeviation, 0.15f);
        ASSERT_GE (d.modulationDeviation, 0.15f);
        ASSERT_LE (d.modulationDeviation, 0.40f);
    }
}

TEST (BlockCallback, ParametersTheEngineDoesNotReadLeaveTheOutputBitIdentical)
{
    // The noise comes from the same seed each time and every render has its own processor, so two
    // renders get equal input and differ in the parameter alone.
    auto renderWith = [] (std::optional<Param> id, float value)
    {
        CorvaneReverbAudioProcessor processor;
        if (id)
            setRawValue (processor, *id, value);
        prepare (processor, 48000.0, 256);
        juce::Random random (11);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int b = 0; b < 40; ++b)
        {
            juce::AudioBuffer<float> block (2, 256);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    block.setSample (c, i, random.nextFloat() - 0.5f);
            processor.processBlock (block, midi);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
            out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + 256);
        }
        return out;
    };

    const auto reference = renderWith (std::nullopt, 0.0f);
    const std::pair<Param, float> changes[] { { Param::width, 3.0f }, { Param::earlyDelay, 200.0f }, { Param::lowTilt, 2.0f },
                                              { Param::mix, 0.0f },   { Param::character, 5.0f },    { Param::highCut, 2000.0f } };
    // The comparison means something only for a value that differs from the parameter's default,
    // so a new row needs such a value.
    for (auto [id, value] : changes)
        EXPECT_EQ (renderWith (id, value), reference) << id;
    // Decay is a parameter the engine does read. This shows that the render is long enough for a
    // change in sound to be seen.
    EXPECT_NE (renderWith (Param::decay, 10.0f), reference);
}
