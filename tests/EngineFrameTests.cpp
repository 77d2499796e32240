#include "AllocationCounter.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

TEST (EngineFrame, BufferLengthsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        size_t tank, shifter, image, spread, echo, firstDiffuserStage;
    };
    const Case cases[] {
        { 44100.0, 44100, 3969, 1940, 3087, 48510, 163 },  { 48000.0, 48000, 4320, 2112, 3360, 52800, 178 },
        { 96000.0, 96000, 8640, 4224, 6720, 105600, 355 }, { 0.0, 48000, 4320, 2112, 3360, 52800, 178 }, // no rate: 48 kHz
        { -44100.0, 48000, 4320, 2112, 3360, 52800, 178 },
    };

    for (const auto& c : cases)
    {
        ReverbEngine engine;
        engine.prepare (c.rate);
        const auto core = engine.getCore().inspect();
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (engine.getSampleRate(), c.rate > 0 ? c.rate : 48000.0);
        for (const auto* tank : { &core.tankA, &core.tankB })
        {
            EXPECT_EQ ((size_t) tank->positionSpan, c.tank);
        }
        EXPECT_EQ (core.preDelayLength, c.tank);
        EXPECT_EQ ((size_t) core.shifterLength, c.shifter);
        EXPECT_EQ (engine.getImageStages().inspect().imageLineLength, c.image);
        EXPECT_EQ (engine.getImageStages().inspect().spreadLineLength, c.spread);
        EXPECT_EQ ((size_t) engine.getEchoSection().inspect().lineLength, c.echo);
        EXPECT_EQ (core.firstInputDiffuserLength, c.firstDiffuserStage);
    }
}

// The tank delays are fixed in samples, so at low rates they outgrow the
// one-second span; the span must still hold the longest read, and the lines'
// memory holds it at every rate without growing with the rate.
TEST (EngineFrame, TankLinesHoldTheirLongestDelayAtAnyRate)
{
    EngineSettings largestAndDeepest = corvane::defaultEngineSettings();
    largestAndDeepest.size = 100.0f;
    largestAndDeepest.modDepth = 100.0f;
    auto densest = kCharacterVoicings[0];
    densest.density = 1.0f;

    for (const double rate : { 1000.0, 1234.5678, 2000.0, 4000.0, 8000.0, 12345.678, 48000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        ReverbEngine engine;
        engine.prepare (rate);
        engine.processSample (0.5f, 0.5f, largestAndDeepest, densest, productDna());
        const auto& core = engine.getCore();
        const auto inspection = core.inspect();

        EXPECT_GT (core.longestTankDelay(), 3987.0f);
        EXPECT_LE (core.longestTankDelay(), (float) ReverbCore::kLongestTankDelay);
        for (const auto* tank : { &inspection.tankA, &inspection.tankB })
        {
            EXPECT_GE (tank->positionSpan, ReverbCore::kLongestTankDelay + TankPair::kReadMargin);
            EXPECT_GE ((float) tank->memoryLength, core.longestTankDelay() + (float) TankPair::kReadMargin);
            EXPECT_EQ (tank->memoryLength, 4096);
        }
        // From 8 kHz up the reads keep their one-second span, and the sound its every bit.
        if (rate >= 8000.0)
        {
            EXPECT_EQ (inspection.tankA.positionSpan, juce::roundToInt (rate));
        }
    }
}

// At 1 kHz, the lowest rate a host offers, the largest room with the deepest
// modulation runs clean (under AddressSanitizer too), keeps its dry signal and
// rings on.
TEST (EngineFrame, RunsAtOneKilohertz)
{
    constexpr double rate = 1000.0;
    EngineSettings settings = corvane::defaultEngineSettings();
    settings.size = 100.0f;
    settings.decay = 100.0f;
    settings.modDepth = 100.0f;
    settings.detune = 1.5f;
    settings.effectMode = EffectMode::delay2;
    settings.subLevel = 0.9f;

    ReverbEngine engine;
    engine.prepare (rate);
    auto buffer = noiseBuffer (2, 3000);
    for (int i = 1000; i < 3000; ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.0f);
    const auto input = buffer;
    processInBlocks (engine, buffer, 64, settings);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << i;
    // The dry half of the mix still sounds late in the burst ...
    EXPECT_GT (buffer.getRMSLevel (0, 800, 200), 0.5f * input.getRMSLevel (0, 800, 200) * 0.5f);
    // ... and the tail after it.
    EXPECT_GT (buffer.getRMSLevel (0, 2000, 500), 1.0e-3f);
}

TEST (EngineFrame, MonoBufferIsTakenAsBothInputsAndOnlyChannelZeroIsWritten)
{
    ReverbEngine mono, stereo;
    mono.prepare (48000.0);
    stereo.prepare (48000.0);

    auto monoBuffer = noiseBuffer (1, 4096);
    juce::AudioBuffer<float> stereoBuffer (2, 4096);
    stereoBuffer.copyFrom (0, 0, monoBuffer, 0, 0, 4096);
    stereoBuffer.copyFrom (1, 0, monoBuffer, 0, 0, 4096);

    processInBlocks (mono, monoBuffer, 512, corvane::defaultEngineSettings());
    processInBlocks (stereo, stereoBuffer, 512, corvane::defaultEngineSettings());

    EXPECT_EQ (0, std::memcmp (monoBuffer.getReadPointer (0), stereoBuffer.getReadPointer (0), 4096 * sizeof (float)));

    // A third channel is left alone.
    ReverbEngine engine;
    engine.prepare (48000.0);
    auto wide = noiseBuffer (3, 256);
    const auto original = wide;
    engine.process (wide, corvane::defaultEngineSettings(), productDna());
    EXPECT_EQ (0, std::memcmp (wide.getReadPointer (2), original.getReadPointer (2), 256 * sizeof (float)));
}

TEST (EngineFrame, ProcessWithoutPrepareOrSamplesDoesNothing)
{
    ReverbEngine engine;
    auto buffer = noiseBuffer (2, 64);
    const auto original = buffer;
    engine.process (buffer, corvane::defaultEngineSettings(), productDna());
    EXPECT_TRUE (bitIdentical (buffer, original));

    engine.prepare (48000.0);
    juce::AudioBuffer<float> empty (2, 0);
    engine.process (empty, corvane::defaultEngineSettings(), productDna());
}

// process() runs each stage over a stretch of samples before the next; one
// sample at a time must give the same samples, whatever the hand-offs between
// the stages (echo into the reverb, reverb into the echo, detune switching on
// and off, early reflections and lines wrapping mid-block).
TEST (EngineFrame, ProcessSampleGivesTheSameResultAsProcess)
{
    struct Case
    {
        const char* name;
        double rate;
        int samples, blockSize;
        EngineSettings settings;
        int burst; // samples of noise, then as many of silence
    };
    // Short echo times, so the echoes arrive within the run.
    EngineSettings echoIntoReverb = corvane::defaultEngineSettings();
    echoIntoReverb.effectMode = EffectMode::delay2;
    echoIntoReverb.t1 = 5.0f;
    echoIntoReverb.t2 = 7.5f;
    echoIntoReverb.k1 = 0.5f;
    echoIntoReverb.detune = 1.0f;
    echoIntoReverb.routing = Routing::delayIntoReverb;
    EngineSettings reverbIntoEcho = corvane::defaultEngineSettings();
    reverbIntoEcho.effectMode = EffectMode::delay2;
    reverbIntoEcho.t1 = 3.0f;
    reverbIntoEcho.t2 = 4.5f;
    reverbIntoEcho.pingPong = true;
    reverbIntoEcho.k1 = 0.6f;
    reverbIntoEcho.routing = Routing::reverbIntoDelay;
    reverbIntoEcho.vintageConv = true;
    EngineSettings detuneAtItsThreshold = corvane::defaultEngineSettings(); // the level moves the amount across 0.001 and back
    detuneAtItsThreshold.detune = 0.0045f;
    detuneAtItsThreshold.inputLink = 0.7f;
    EngineSettings withSub = corvane::defaultEngineSettings();
    withSub.subLevel = 0.7f;
    const Case cases[] {
        { "echo into reverb", 44100.0, 3000, 300, echoIntoReverb, 700 },
        { "reverb into echo", 48000.0, 3000, 100, reverbIntoEcho, 700 },
        { "detune switching", 48000.0, 24000, 512, detuneAtItsThreshold, 6000 },
        { "lines wrapping", 8000.0, 20000, 333, withSub, 700 },
        { "tank delays longer than a second", 1000.0, 6000, 64, withSub, 700 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReverbEngine blockEngine, sampleEngine;
        blockEngine.prepare (c.rate);
        sampleEngine.prepare (c.rate);

        // Bursts of noise, so the level and everything it drives keep moving.
        auto buffer = noiseBuffer (2, c.samples);
        for (int i = 0; i < c.samples; ++i)
            if ((i / c.burst) % 2 == 1)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, 0.0f);
        auto expected = buffer;
        processInBlocks (blockEngine, expected, c.blockSize, c.settings);

        int detuneSwitches = 0;
        bool detuneWasOn = false;
        for (int i = 0; i < c.samples; ++i)
        {
            const auto out = sampleEngine.processSample (buffer.getSample (0, i), buffer.getSample (1, i), c.settings,
                                                         voicingFor (c.settings.preset), productDna());
            ASSERT_EQ (out.left, expected.getSample (0, i)) << i;
            ASSERT_EQ (out.right, expected.getSample (1, i)) << i;
            const bool detuneOn = std::abs (sampleEngine.getCore().output().detuneAmount[0]) >= 0.001f;
            detuneSwitches += i > 0 && detuneOn != detuneWasOn ? 1 : 0;
            detuneWasOn = detuneOn;
        }
        if (c.settings.detune > 0.0f && c.settings.detune < 0.01f)
        {
            EXPECT_GE (detuneSwitches, 3);
        }
    }
}

// The per-block values are kept while the settings stay the same: a change
// still takes effect at the next block, and a single sample's own voicing
// does not outlive it.
TEST (EngineFrame, MovedSettingsTakeEffectAtTheNextBlock)
{
    const auto input = noiseBuffer (2, 512);
    const EngineSettings defaults = corvane::defaultEngineSettings();
    EngineSettings dry = defaults;
    dry.dryWet = 0.0f;

    ReverbEngine engine;
    engine.prepare (48000.0);
    auto first = input, second = input;
    engine.process (first, defaults, productDna());
    engine.process (second, dry, productDna());
    for (int i = 0; i < second.getNumSamples(); ++i)
        ASSERT_EQ (second.getSample (0, i), outputLimiter (input.getSample (0, i))) << i;

    // After a sample in another voicing, a block in the settings' own goes as
    // sample after sample in it would.
    const auto otherVoicing = voicingFor (Voicing::chamber);
    ASSERT_NE (defaults.preset, Voicing::chamber);
    ReverbEngine blockEngine, sampleEngine;
    blockEngine.prepare (48000.0);
    sampleEngine.prepare (48000.0);
    auto before = input, block = input;
    blockEngine.process (before, defaults, productDna());
    blockEngine.processSample (0.5f, -0.5f, defaults, otherVoicing, productDna());
    blockEngine.process (block, defaults, productDna());
    for (int round = 0; round < 2; ++round)
    {
        if (round == 1)
            sampleEngine.processSample (0.5f, -0.5f, defaults, otherVoicing, productDna());
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto out = sampleEngine.processSample (input.getSample (0, i), input.getSample (1, i), defaults,
                                                         voicingFor (defaults.preset), productDna());
            if (round == 1)
            {
                ASSERT_EQ (out.left, block.getSample (0, i)) << i;
                ASSERT_EQ (out.right, block.getSample (1, i)) << i;
            }
        }
    }
}

TEST (EngineFrame, ProcessDoesNotAllocate)
{
    ReverbEngine engine;
    engine.prepare (48000.0);
    auto buffer = noiseBuffer (2, 512);
    EngineSettings busy = corvane::defaultEngineSettings();
    busy.effectMode = EffectMode::delay2;
    busy.vintageConv = true;
    busy.detune = 1.2f;

    AllocationCounter counter;
    for (int block = 0; block < 50; ++block)
        engine.process (buffer, busy, productDna());
    EXPECT_EQ (counter.count(), 0u);
}

TEST (EngineFrame, ResetClearsHistoryAndKeepsTankFiltersPhasesCachesAndConverterSeed)
{
    ReverbEngine engine;
    engine.prepare (48000.0);
    EngineSettings settings = corvane::defaultEngineSettings();
    settings.vintageConv = true;
    settings.effectMode = EffectMode::echo2;
    settings.detune = 1.0f;
    auto buffer = noiseBuffer (2, 9600);
    processInBlocks (engine, buffer, 512, settings);

    const auto before = engine.getCore().inspect().tankA;
    const auto seedBefore = engine.getVintageConverter().noiseSeed();
    ASSERT_NE (seedBefore, 0x2545F491u);

    engine.reset();
    const auto core = engine.getCore().inspect();
    const auto& tank = core.tankA;
    EXPECT_TRUE (tank.silent);
    EXPECT_EQ (tank.writeIndex, 0);
    EXPECT_EQ (tank.lfoPhase, before.lfoPhase);
    EXPECT_EQ (tank.lowShelfLastOut, before.lowShelfLastOut);
    EXPECT_EQ (tank.feedbackGain, before.feedbackGain);
    EXPECT_EQ (tank.cachedLength, before.cachedLength);
    EXPECT_EQ (core.secondShifterHead, 2160.0f);
    EXPECT_EQ (core.secondWanderPhase, 1.7f);
    EXPECT_EQ (engine.getVintageConverter().noiseSeed(), seedBefore);
    EXPECT_EQ (engine.getReturnRider().inspect().gain, 1.0f);
    EXPECT_EQ (engine.getReturnRider().inspect().hissSeed, 0x9E3779B9u);
    EXPECT_FALSE (engine.getEchoSection().inspect().running);
    EXPECT_TRUE (core.preDelaySilent);
}

TEST (EngineFrame, TankGainCacheHoldsTheDecayOfTheDefaults)
{
    ReverbEngine engine;
    engine.prepare (48000.0);
    auto buffer = noiseBuffer (2, 64);
    engine.process (buffer, corvane::defaultEngineSettings(), productDna()); // size 68, decay 58

    const auto& tank = engine.getCore().inspect().tankA;
    EXPECT_EQ (tank.cachedLength[0], 1423);
    EXPECT_FLOAT_EQ (tank.cachedDecay[0], 5.91f);
    EXPECT_NEAR (tank.feedbackGain[0], 0.96594f, 1e-5f);
    EXPECT_EQ (tank.lowFactor[0], 1.0f);
}
