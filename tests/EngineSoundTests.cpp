#include "DecayBands.h"
#include "DspPrimitives.h"
#include "EngineTestSupport.h"
#include "FastMath.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace
{
constexpr double kRate = 48000.0;

// Renders an impulse (or any input) through a fresh engine and returns both channels.
struct Render
{
    std::vector<float> left, right;
};

Render render (const EngineSettings& settings, double seconds, const juce::AudioBuffer<float>* input = nullptr, int blockSize = 512,
               double rate = kRate)
{
    ReverbEngine engine;
    engine.prepare (rate);
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    if (input != nullptr)
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, *input, c, 0, std::min (n, input->getNumSamples()));
    else
        buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);

    processInBlocks (engine, buffer, blockSize, settings);
    return { std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + n),
             std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + n) };
}

EngineSettings wetOnly()
{
    EngineSettings s = corvane::defaultEngineSettings();
    s.dryWet = 100.0f;
    return s;
}

// The wet signal of the tanks alone, or of the echo alone.
EngineSettings reverbOnly()
{
    EngineSettings s = wetOnly();
    s.earlyLevel = 0.0f;
    return s;
}

EngineSettings echoOnly (EffectMode mode)
{
    EngineSettings s = wetOnly();
    s.reverbTail = 0.0f;
    s.effectMode = mode;
    return s;
}

size_t peakIndex (const std::vector<float>& x, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

double area (const std::vector<float>& x, size_t centre, size_t halfWidth)
{
    double a = 0;
    for (size_t i = centre - halfWidth; i <= centre + halfWidth; ++i)
        a += x[i];
    return a;
}

double energy (const std::vector<float>& x, size_t centre, size_t halfWidth)
{
    double e = 0;
    for (size_t i = centre - halfWidth; i <= centre + halfWidth; ++i)
        e += (double) x[i] * x[i];
    return e;
}
} // namespace

//==============================================================================
TEST (EngineMath, ApproximationsStayWithinAMillionthOfTheLibrary)
{
    using namespace corvane::dsp;
    double sinError = 0, smallError = 0, tanhError = 0, exp2Error = 0;
    for (double x = -kSinInRangeLimit; x <= kSinInRangeLimit; x += 7.0e-3)
        sinError = std::max (sinError, std::abs (sinInRange ((float) x) - std::sin ((double) (float) x)));
    for (double x = -1.0; x <= 8.0; x += 1.0e-6) // LFO phases and their first steps
        sinError = std::max (sinError, std::abs (sinInRange ((float) x) - std::sin ((double) (float) x)));
    for (double x = -0.5; x <= 0.5; x += 1.0e-6)
        smallError = std::max ({ smallError, std::abs (sinSmall ((float) x) - std::sin ((double) (float) x)),
                                 std::abs (cosSmall ((float) x) - std::cos ((double) (float) x)) });
    for (double x = -40.0; x <= 40.0; x += 1.0e-5)
        tanhError = std::max (tanhError, std::abs (fastTanh ((float) x) - std::tanh ((double) (float) x)));
    for (double x = -kExp2SmallLimit; x <= kExp2SmallLimit; x += 1.0e-8)
        exp2Error = std::max (exp2Error, std::abs (exp2Small ((float) x) - std::exp2 ((double) (float) x)));

    EXPECT_LT (sinError, 1e-6);
    EXPECT_LT (smallError, 1e-6);
    EXPECT_LT (tanhError, 1e-6);
    EXPECT_LT (exp2Error, 1e-6);
    EXPECT_NEAR (fastTanh (1.0e30f), 1.0f, 1e-7f);
    EXPECT_NEAR (fastTanh (-1.0e30f), -1.0f, 1e-7f);
}

// The LFOs' sine skips the division of the general one; it must give the same bits.
TEST (EngineMath, SineOfAPhaseIsTheGeneralSineToTheBit)
{
    using namespace corvane::dsp;
    auto bits = [] (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    };
    std::vector<float> phases { 0.0f, 1.0e-30f, kTwoPi, std::nextafter (kTwoPi, 8.0f), 7.0f };
    for (double x = 0.0; x <= 7.0; x += 1.0e-6)
        phases.push_back ((float) x);
    // Every float within 2^-10 of pi, where the turns taken off change.
    for (float x = kPi - 1.0f / 1024.0f; x < kPi + 1.0f / 1024.0f; x = std::nextafter (x, 4.0f))
        phases.push_back (x);

    int differing = 0;
    for (const float x : phases)
        differing += bits (sinOfPhase (x)) != bits (sinInRange (x)) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

//==============================================================================
TEST (ReverbCore, PredelayIsAtLeastOneSampleAndAddsTheVoicingOffset)
{
    struct Case
    {
        float predelayMs;
        Voicing preset;
        int expectedSamples;
    };
    const Case cases[] {
        { 0.0f, Voicing::luxe, 1 }, { 10.0f, Voicing::luxe, 480 }, { 0.0f, Voicing::chamber, 2016 }, { 255.0f, Voicing::chamber, 14256 }
    };

    for (const auto& c : cases)
    {
        ReverbCore core;
        core.prepare (kRate);
        core.reset();
        EngineSettings s = reverbOnly();
        s.predelay = c.predelayMs;
        s.preset = c.preset;
        core.beginBlock (s, voicingFor (s.preset), productDna());

        // A single pulse into the send comes back from the pre-delay line after exactly d samples.
        int arrival = -1;
        const float silence = 0.0f;
        for (int i = 0; i <= c.expectedSamples + 2 && arrival < 0; ++i)
        {
            const float in = i == 0 ? 1.0f : 0.0f;
            core.processFront (&in, &in, &silence, &silence, 1);
            if (core.output().preDelayed[0] > 0.5f)
                arrival = i;
        }
        EXPECT_EQ (arrival, c.expectedSamples) << c.predelayMs << " ms, preset " << (int) c.preset;
    }
}

TEST (ReverbCore, DecayTimeMatchesTheFormulaInTheMidBand)
{
    for (float decay : { 10.0f, 30.0f, 58.0f })
    {
        EngineSettings s = reverbOnly();
        s.decay = decay;
        const double target = 0.4 + 9.5 * decay / 100.0;
        const auto out = render (s, target * 1.5 + 0.5);
        const double measured = reverbTime (bandPass (out.left, kRate, 1000.0, 1.4), kRate);
        std::printf ("decay %.0f: RT60 target %.2f s, measured %.2f s\n", decay, target, measured);
        EXPECT_NEAR (measured, target, 0.12 * target) << "decay " << decay;
    }
}

// The delivered decay per band, which the curve panel draws, is what an
// impulse through the engine measures: low at 60 Hz, mid at 1 kHz, high at
// 8 kHz. Below an rtLow of 1 the low band holds no single decay time: the
// gentle 200 Hz shelf shortens 60 Hz fully and 200 Hz by half, and a band
// measurement follows the longer part (0.83 of the mid band at rtLow 0.5,
// where the map says 0.52), so those settings are not compared here.
TEST (ReverbCore, DeliveredDecayPerBandIsWhatARenderedImpulseMeasures)
{
    struct Case
    {
        float rtLow, rtHigh;
    };
    const Case cases[] { { 1.0f, 1.0f }, { 2.0f, 0.25f }, { 1.5f, 0.75f }, { 1.25f, 0.5f } };

    for (const auto& c : cases)
    {
        EngineSettings s = reverbOnly();
        s.decay = 30.0f; // 3.25 s in the mid band
        s.rtLow = c.rtLow;
        s.rtHigh = c.rtHigh;
        const auto expected = corvane::deliveredDecay (s.decay, c.rtLow, c.rtHigh);
        const auto out = render (s, 2.0 * expected.low + 1.0);

        const double low = reverbTime (bandPass (out.left, kRate, 60.0, 1.4), kRate);
        const double mid = reverbTime (bandPass (out.left, kRate, 1000.0, 1.4), kRate);
        const double high = reverbTime (bandPass (out.left, kRate, 8000.0, 1.4), kRate);
        std::printf ("rtLow %.2f, rtHigh %.2f: low %.2f s (curve %.2f), mid %.2f s (%.2f), high %.2f s (%.2f)\n", c.rtLow, c.rtHigh, low,
                     expected.low, mid, expected.mid, high, expected.high);
        EXPECT_NEAR (low, expected.low, 0.1 * expected.low) << c.rtLow;
        EXPECT_NEAR (high, expected.high, 0.1 * expected.high) << c.rtHigh;
        // A strongly shortened high band pulls 1 kHz down with it (by 15 % at rtHigh 0.25).
        EXPECT_NEAR (mid, expected.mid, 0.2 * expected.mid);
    }
}

// The maps run straight between their breakpoints and on past the ends.
TEST (ReverbCore, DeliveredBandFactorsFollowTheirBreakpoints)
{
    struct Case
    {
        float value, low, high;
    };
    const Case breakpoints[] {
        { 0.25f, 0.52f - 0.25f * 0.98f, 0.36f },
        { 0.5f, 0.52f, 0.575f },
        { 0.75f, 0.765f, 0.7365f },
        { 1.0f, 1.01f, 0.898f },
        { 1.5f, 1.689f, 0.898f },
        { 2.0f, 2.252f, 0.898f },
    };
    for (const auto& c : breakpoints)
    {
        EXPECT_NEAR (corvane::deliveredLowFactor (c.value), c.low, 1.0e-5f) << c.value;
        EXPECT_NEAR (corvane::deliveredHighFactor (c.value), c.high, 1.0e-5f) << c.value;
    }
}

TEST (ReverbCore, LowAndHighDecayRangesStretchAndShortenTheirBands)
{
    EngineSettings flatBands = reverbOnly();
    flatBands.decay = 30.0f; // 3.25 s
    const auto flat = render (flatBands, 6.0);

    EngineSettings s = flatBands;
    s.rtLow = 2.0f;
    s.rtHigh = 0.25f;
    const auto shaped = render (s, 9.0);

    const double mid = reverbTime (bandPass (shaped.left, kRate, 1000.0, 1.4), kRate);
    const double low = reverbTime (bandPass (shaped.left, kRate, 60.0, 1.4), kRate);
    const double high = reverbTime (bandPass (shaped.left, kRate, 8000.0, 1.4), kRate);
    const double flatLow = reverbTime (bandPass (flat.left, kRate, 60.0, 1.4), kRate);
    const double flatHigh = reverbTime (bandPass (flat.left, kRate, 8000.0, 1.4), kRate);
    std::printf ("rtLow 2 / rtHigh 0.25: low %.2f s, mid %.2f s, high %.2f s (flat: low %.2f s, high %.2f s)\n", low, mid, high, flatLow,
                 flatHigh);

    // The one-pole shelves blend the bands, so the measured bands move toward
    // the factors without reaching them; the per-pass gains carry them exactly.
    EXPECT_GT (low / mid, 2.2);
    EXPECT_GT (mid / high, 2.0);
    EXPECT_NEAR (flatLow / flatHigh, 1.0, 0.25);

    ReverbEngine engine;
    engine.prepare (kRate);
    auto block = noiseBuffer (2, 64);
    engine.process (block, s, productDna());
    const auto& tank = engine.getCore().inspect().tankB;
    for (int i = 0; i < TankPair::kLines; ++i)
    {
        const double g = tank.feedbackGain[(size_t) i];
        EXPECT_NEAR (std::log (g) / std::log (g * tank.lowFactor[(size_t) i]), 2.9, 1e-4); // low band 2.9 times as long
        EXPECT_NEAR (std::log (g * tank.highFactor[(size_t) i]) / std::log (g), 4.0, 1e-4); // high band four times as fast
    }
}

TEST (ReverbCore, SubDelayOfZeroAddsTheCurrentSendSample)
{
    // With the sub tap at 0 ms its level adds the current send to the reverb input,
    // so the wet output changes with subLevel from the very first samples.
    EngineSettings withSub = reverbOnly(), without = reverbOnly();
    withSub.subLevel = 0.9f;
    withSub.subDelay = 0.0f;
    const auto a = render (withSub, 0.2), b = render (without, 0.2);
    EXPECT_GT (rms (a.left, 0, 9600), rms (b.left, 0, 9600) * 1.2);
}

//==============================================================================
TEST (EchoSection, RepeatsAtTheDelayTimesWithFeedbackLevels)
{
    struct Case
    {
        bool sync;
        float t1, t2;
        double expectedLeftMs, expectedRightMs;
    };
    const Case cases[] { { false, 180.0f, 240.0f, 180.0, 240.0 }, { true, 180.0f, 240.0f, 125.0, 250.0 } };

    for (const auto& c : cases)
    {
        EngineSettings s = echoOnly (EffectMode::echo2); // left line t1, right line t2
        s.delaySync = c.sync;
        s.bpm = 120.0f;
        s.t1 = c.t1;
        s.t2 = c.t2;
        s.k1 = 0.5f;
        s.k2 = 0.5f;
        const auto pulse = impulseBuffer (2, 4, 0.5f); // below the echo lines' soft knee
        const auto out = render (s, 1.2, &pulse);

        const auto d1 = (size_t) std::lround (c.expectedLeftMs * 48.0), d2 = (size_t) std::lround (c.expectedRightMs * 48.0);
        const size_t first = peakIndex (out.left, 100, d1 + 200), second = peakIndex (out.left, d1 + 200, 2 * d1 + 200);
        EXPECT_NEAR ((double) first, (double) d1, 4.0) << c.sync;
        EXPECT_NEAR ((double) second, (double) (2 * d1), 6.0) << c.sync;
        EXPECT_NEAR ((double) peakIndex (out.right, 100, d2 + 200), (double) d2, 4.0) << c.sync;

        // Each repeat carries k1 of the one before: the loop's low passes keep the area of a pulse.
        EXPECT_NEAR (area (out.left, second, 100) / area (out.left, first, 100), 0.5, 0.01);
        EXPECT_NEAR (area (out.left, first, 100), 0.5 * 0.78 * 1.2, 0.01); // tap level times output gain
    }
}

TEST (EchoSection, EchoAndDelayProgramsAreIdenticalAndSingleModesIgnoreLineTwo)
{
    const auto input = noiseBuffer (2, 24000, 5);
    auto run = [&] (EffectMode mode, float k2, bool pingPong)
    {
        EngineSettings s = corvane::defaultEngineSettings();
        s.effectMode = mode;
        s.k1 = 0.4f;
        s.k2 = k2;
        s.pingPong = pingPong;
        s.t1 = 90.0f;
        s.t2 = 130.0f;
        return render (s, 0.8, &input);
    };

    const auto echo1 = run (EffectMode::echo1, 0.3f, false), delay1 = run (EffectMode::delay1, 0.3f, false);
    EXPECT_EQ (echo1.left, delay1.left);
    EXPECT_EQ (echo1.right, delay1.right);
    const auto echo2 = run (EffectMode::echo2, 0.3f, true), delay2 = run (EffectMode::delay2, 0.3f, true);
    EXPECT_EQ (echo2.left, delay2.left);
    EXPECT_EQ (echo2.right, delay2.right);

    const auto single = run (EffectMode::echo1, 0.8f, true);
    EXPECT_EQ (single.left, echo1.left);
    EXPECT_EQ (single.right, echo1.right);
}

TEST (EchoSection, PingPongAlternatesBetweenTheLines)
{
    EngineSettings s = echoOnly (EffectMode::echo2);
    s.pingPong = true;
    s.t1 = s.t2 = 100.0f;
    s.k1 = s.k2 = 0.6f;
    juce::AudioBuffer<float> input (2, 4);
    input.clear();
    input.setSample (0, 0, 1.0f); // left only: the mono feed reaches line 1, the right line gets nothing
    const auto out = render (s, 0.5, &input);

    const size_t d = 4800;
    // Repeat 1 from line 1 (left), repeat 2 crosses into the right line, repeat 3 back to the left.
    EXPECT_GT (energy (out.left, d, 40), 10 * energy (out.right, d, 40));
    EXPECT_GT (energy (out.right, 2 * d, 40), 10 * energy (out.left, 2 * d, 40));
    EXPECT_GT (energy (out.left, 3 * d, 40), 10 * energy (out.right, 3 * d, 40));
}

TEST (EchoSection, ModeZeroLeavesTheLinesAndReactivationStartsEmpty)
{
    ReverbEngine engine;
    engine.prepare (kRate);
    EngineSettings s = echoOnly (EffectMode::echo1);
    s.k1 = 0.8f;
    auto noise = noiseBuffer (2, 4800);
    engine.process (noise, s, productDna());
    const auto linesBefore = engine.getEchoSection().inspect().lineContents;

    s.effectMode = EffectMode::reverb;
    auto block = noiseBuffer (2, 512, 9);
    engine.process (block, s, productDna());
    EXPECT_EQ (engine.getEchoSection().inspect().lineContents, linesBefore);
    EXPECT_EQ (engine.getEchoSection().lastOutputLeft(), 0.0f);

    // Back on: the old contents are gone, so silence in gives silence out of the echo.
    s.effectMode = EffectMode::echo1;
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    engine.process (silence, s, productDna());
    EXPECT_LT (silence.getMagnitude (0, 0, 4800), 1e-4f); // only the hiss
}

TEST (EchoSection, RoutingsChainTheEchoAndTheReverb)
{
    juce::AudioBuffer<float> input = impulseBuffer (2, 4);
    auto run = [&] (Routing routing, float tail, float delayMix, ReverbEngine& engine)
    {
        EngineSettings s = wetOnly();
        s.effectMode = EffectMode::echo1;
        s.t1 = 200.0f;
        s.reverbTail = tail;
        s.earlyLevel = 0.0f;
        s.delayMix = delayMix;
        s.routing = routing;
        engine.prepare (kRate);
        juce::AudioBuffer<float> buffer (2, 28800);
        buffer.clear();
        buffer.copyFrom (0, 0, input, 0, 0, 4);
        buffer.copyFrom (1, 0, input, 1, 0, 4);
        processInBlocks (engine, buffer, 512, s);
        return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    };
    // The chained signal arrives only with the first repeat, 200 ms (9600 samples) in.
    auto checkChained = [] (const std::vector<float>& chained, const std::vector<float>& parallel)
    {
        EXPECT_EQ (std::vector<float> (chained.begin(), chained.begin() + 9600),
                   std::vector<float> (parallel.begin(), parallel.begin() + 9600));
        std::vector<float> difference (chained.size());
        for (size_t i = 0; i < chained.size(); ++i)
            difference[i] = chained[i] - parallel[i];
        EXPECT_GT (rms (difference, 9600, 28800), 0.05 * rms (parallel, 9600, 28800));
    };

    ReverbEngine parallel, delayFirst, reverbFirst;
    // Delay -> Reverb: with the echo itself muted in the wet sum, its repeat still excites the tanks.
    checkChained (run (Routing::delayIntoReverb, 1.0f, 0.0f, delayFirst), run (Routing::parallel, 1.0f, 0.0f, parallel));
    // Reverb -> Delay: the echo lines take the reverb return, which repeats 200 ms later.
    checkChained (run (Routing::reverbIntoDelay, 1.0f, 1.0f, reverbFirst), run (Routing::parallel, 1.0f, 1.0f, parallel));

    // With the tail off the returns are silent, so the chain adds nothing.
    EXPECT_EQ (run (Routing::reverbIntoDelay, 0.0f, 1.0f, reverbFirst), run (Routing::parallel, 0.0f, 1.0f, parallel));
}

TEST (EchoSection, DelayFirstFeedsEachEchoSampleIntoTheReverbOneSampleLater)
{
    // A long pre-delay keeps the dry impulse out of the reverb input, so the
    // first thing the tanks' input diffusers see is the echo.
    EngineSettings s = wetOnly();
    s.predelay = 255.0f;
    s.effectMode = EffectMode::echo1;
    s.t1 = 5.0f;
    s.routing = Routing::delayIntoReverb;

    ReverbEngine engine;
    engine.prepare (kRate);
    int firstEcho = -1, firstReverbInput = -1;
    for (int i = 0; i < 2000 && firstReverbInput < 0; ++i)
    {
        const float in = i == 0 ? 1.0f : 0.0f;
        engine.processSample (in, in, s, voicingFor (s.preset), productDna());
        if (firstEcho < 0 && engine.getEchoSection().lastOutputLeft() != 0.0f)
            firstEcho = i;
        if (engine.getCore().output().tankInA[0] != 0.0f)
            firstReverbInput = i;
    }
    ASSERT_GT (firstEcho, 200);
    EXPECT_EQ (firstReverbInput, firstEcho + 1);
}

//==============================================================================
TEST (OutputStage, DryWetZeroIsTheDryInputThroughTheLimiter)
{
    const auto input = noiseBuffer (2, 9600, 3, 1.5f);
    EngineSettings s = corvane::defaultEngineSettings();
    s.dryWet = 0.0f;
    s.effectMode = EffectMode::delay2;
    s.k1 = 0.8f;
    s.vintageConv = true;
    const auto out = render (s, 0.2, &input);
    for (int i = 0; i < 9600; ++i)
        ASSERT_EQ (out.left[(size_t) i], outputLimiter (input.getSample (0, i))) << i;
}

TEST (OutputStage, LimiterCurve)
{
    const std::pair<float, float> cases[] { { 0.5f, 0.5f },
                                            { 0.985f, 0.985f },
                                            { -0.985f, -0.985f },
                                            { 1.0f, 0.985f + 0.015f * (float) std::tanh (1.0) },
                                            { 2.0f, 0.985f + 0.015f * (float) std::tanh (1.015 / 0.015) },
                                            { -1.2f, -0.985f - 0.015f * (float) std::tanh (0.215 / 0.015) } };
    for (auto [x, expected] : cases)
        EXPECT_NEAR (outputLimiter (x), expected, 2e-6f) << x;
    EXPECT_LE (outputLimiter (1.0e9f), 1.0f);
}

TEST (OutputStage, SilenceGivesOnlyTheNoiseFloor)
{
    for (bool vintage : { false, true })
    {
        EngineSettings s = corvane::defaultEngineSettings();
        s.vintageConv = vintage;
        juce::AudioBuffer<float> silence (2, 48000);
        silence.clear();
        const auto out = render (s, 1.0, &silence);
        const double level = rms (out.left, 4800, 48000);
        float peak = 0;
        for (float x : out.left)
            peak = std::max (peak, std::abs (x));
        std::printf ("silence, vintage %d: rms %.3g (%.1f dBFS), peak %.3g\n", vintage, level, 20 * std::log10 (level), peak);
        EXPECT_GT (level, 0.0);
        if (vintage)
            EXPECT_LT (peak, 0.5f * (3.5e-5f + 2.0f / 32768.0f)); // converter noise plus a quantisation step, times the wet weight
        else
            EXPECT_LT (peak, 0.5f * 2.8e-6f);
    }
}

//==============================================================================
TEST (EngineRobustness, AnyParametersRatesAndBlockSizesGiveBoundedFiniteOutput)
{
    std::mt19937 random (2026);
    auto uniform = [&] (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); };
    const double rates[] { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 };
    const int blocks[] { 1, 7, 64, 333, 8192 };

    for (int trial = 0; trial < 12; ++trial)
    {
        EngineSettings s;
        s.decay = uniform (0, 100), s.predelay = uniform (0, 255), s.size = uniform (0, 100);
        s.dryWet = uniform (0, 100), s.preset = (Voicing) (int) uniform (0, 3.99f);
        s.lfoRate = uniform (0.05f, 0.6f), s.detune = uniform (-1.5f, 1.5f), s.inputLink = uniform (0, 0.7f);
        s.modDepth = uniform (0, 100), s.reverbTail = uniform (0, 1), s.earlyLevel = uniform (0, 0.9f);
        s.subDelay = uniform (0, 255), s.subLevel = uniform (0, 0.9f), s.k1 = uniform (0, 0.9f), s.k2 = uniform (0, 0.9f);
        s.t1 = uniform (0, 999), s.t2 = uniform (0, 499), s.effectMode = (EffectMode) (int) uniform (0, 4.99f);
        s.lowCut = uniform (30, 200), s.rtLow = uniform (0.5f, 2), s.rtHigh = uniform (0.25f, 1), s.outputGain = uniform (0.5f, 3);
        s.vintageConv = trial % 2 == 0, s.delaySync = trial % 3 == 0, s.bpm = uniform (21, 399);
        s.delayMix = uniform (0, 1), s.pingPong = trial % 4 < 2, s.routing = (Routing) (trial % 3);

        const double rate = rates[(size_t) trial % 6];
        const int block = blocks[(size_t) trial % 5];
        const double seconds = 40000.0 / rate + 0.05;

        // Full-scale square wave, then silence.
        juce::AudioBuffer<float> input (2, (int) (seconds * rate));
        input.clear();
        for (int i = 0; i < input.getNumSamples() / 2; ++i)
            for (int c = 0; c < 2; ++c)
                input.setSample (c, i, (i / 40) % 2 == 0 ? 1.0f : -1.0f);

        const auto out = render (s, seconds, &input, block, rate);
        for (const auto* channel : { &out.left, &out.right })
            for (float x : *channel)
                ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 1.0f) << "trial " << trial << " rate " << rate;
    }
}
