// What the panel model says of the keys, held against the engine where it
// makes a claim about the sound.

#include "EngineTestSupport.h"
#include "KeyLooks.h"
#include "MeterScale.h"
#include "PanelTips.h"
#include "ValueForms.h"

#include <gtest/gtest.h>

#include <optional>

using corvane::EffectMode;
using corvane::Param;
using corvane::ReverbEngine;

namespace
{
// Whether setting the page's parameter to another value changes what the engine puts out in the mode.
bool changesTheOutput (EffectMode mode, Param page)
{
    // Each call builds its own engine, so no tail or other state from the first render can reach
    // the second. The two renders share every setting except the page's own.
    const auto render = [mode, page] (bool other)
    {
        auto settings = corvane::defaultEngineSettings();
        settings.effectMode = mode;
        settings.t1 = 90.0f;
        settings.t2 = 140.0f;
        settings.k1 = settings.k2 = 0.3f;
        // A k page compares 0 with 0.7 in place of the 0.3 above, and the t2 page compares 140
        // with 310. Any other page leaves both renders with equal settings, so this function can
        // only answer for k1, k2 and t2.
        if (page == Param::k1)
            settings.k1 = other ? 0.7f : 0.0f;
        if (page == Param::k2)
            settings.k2 = other ? 0.7f : 0.0f;
        if (page == Param::t2)
            settings.t2 = other ? 310.0f : 140.0f;

        ReverbEngine engine;
        engine.prepare (48000.0);
        // 24000 samples at 48 kHz are half a second of sound.
        auto buffer = corvane::test::impulseBuffer (2, 24000);
        buffer.setSample (1, 0, 0.3f); // unlike channels, so a line of its own shows
        corvane::test::processInBlocks (engine, buffer, 256, settings);
        return buffer;
    };

    // The comparison is exact, so a single differing sample counts as a change. That relies on the
    // engine giving equal output for equal settings; otherwise a page without effect would seem to
    // act.
    const auto first = render (false), second = render (true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            if (first.getSample (c, i) != second.getSample (c, i))
                return true;
    return false;
}
} // namespace

// Holds the model to the table below and then, for dimmed pages, to two engine renders, so that
// what it says about a value still acting must be true of the sound.
TEST (PanelModel, ADimmedPageSaysWhetherItsValueStillActsAsTheEngineHearsIt)
{
    struct Case
    {
        EffectMode mode;
        Param page;
        std::optional<bool> stillActs; // nothing: not dimmed
    };
    // Five modes times the three pages k1, k2 and t2 make fifteen rows. The last row adds a page
    // that stays undimmed although the mode is reverb, where all the echo rows but t2 are dimmed.
    const Case cases[] {
        { EffectMode::reverb, Param::k1, false }, { EffectMode::reverb, Param::k2, false }, { EffectMode::reverb, Param::t2, {} },
        { EffectMode::echo1, Param::k1, {} },     { EffectMode::echo1, Param::k2, false },  { EffectMode::echo1, Param::t2, false },
        { EffectMode::echo2, Param::k1, {} },     { EffectMode::echo2, Param::k2, {} },     { EffectMode::echo2, Param::t2, {} },
        { EffectMode::delay1, Param::k1, true },  { EffectMode::delay1, Param::k2, false }, { EffectMode::delay1, Param::t2, false },
        { EffectMode::delay2, Param::k1, true },  { EffectMode::delay2, Param::k2, true },  { EffectMode::delay2, Param::t2, {} },
        { EffectMode::reverb, Param::decay, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string ((int) c.mode) + ", page " + std::to_string ((int) c.page));
        const auto dimming = corvane_panel::pageDimming (c.mode, c.page);
        // This has to be an ASSERT because c.stillActs is dereferenced below as soon as dimming
        // holds a value. A mismatch ends the whole test, not just this case.
        ASSERT_EQ (dimming.has_value(), c.stillActs.has_value());
        if (dimming)
        {
            EXPECT_EQ (dimming->stillActs, *c.stillActs);
            // Undimmed pages are not rendered, which also keeps the decay row away from a helper
            // that cannot vary decay.
            EXPECT_EQ (changesTheOutput (c.mode, c.page), dimming->stillActs);
        }
    }
}

TEST (PanelModel, ADimmedPagesTipSaysWhy)
{
    const auto pageKey = [] (Param param)
    {
        // The group is tested first because index is taken as a place in parameterPages for page
        // keys only.
        for (const auto& row : corvane_panel::kKeys)
            if (row.group == corvane_panel::KeyGroup::pageKeys && corvane::parameterPages[(size_t) row.index].paramId == param)
                return row;
        return corvane_panel::kKeys[0];
    };
    const auto tipIn = [&] (EffectMode mode, Param page)
    {
        // The tip learns the mode through the first source, as a float like any parameter value.
        // Every other parameter reads 0, and the second source gives empty text.
        const corvane::TipSources sources { [mode] (Param p) { return p == Param::effectMode ? (float) mode : 0.0f; },
                                            [] (int) { return juce::String(); } };
        return corvane::keyTip (pageKey (page), sources);
    };

    // Only the ending is compared, so the wording before the dimming note may change freely. The
    // three cases cover the three reasons: a value that still acts, no echo at all, and a single
    // running line.
    EXPECT_TRUE (tipIn (EffectMode::delay1, Param::k1).endsWith ("; dimmed in Delay-1 mode: it still sets the feedback"));
    EXPECT_TRUE (tipIn (EffectMode::reverb, Param::k2).endsWith ("; dimmed in Reverb mode: no echo runs, so it does not act"));
    EXPECT_TRUE (tipIn (EffectMode::echo1, Param::t2).endsWith ("; dimmed in Echo-1 mode: only one line runs, so it does not act"));
    EXPECT_FALSE (tipIn (EffectMode::echo2, Param::k2).contains ("dimmed"));
}

TEST (PanelModel, AWheelTurnOverAFilterGroupLandsOnTheKeyThatWay)
{
    const auto& lowCut = corvane::kFilterKeyGroups[0]; // 30, 50, 100, 200 Hz
    struct Case
    {
        float value;
        int notches, key;
    };
    // 100 Hz is key 2, so 5 notches up would be key 7 and is held at 3, and 3 down would be -1 and
    // is held at 0. 75 Hz lies between keys 1 and 2, so the first notch lands on the neighbour in
    // that direction and a second goes one further, to key 3.
    const Case cases[] {
        { 100.0f, 1, 3 }, { 100.0f, 5, 3 }, { 100.0f, -1, 1 }, { 100.0f, -3, 0 }, // from the lit key, held at the ends
        { 75.0f, 1, 2 },  { 75.0f, -1, 1 }, { 75.0f, 2, 3 }, // from between keys
        { 20.0f, 1, 0 },  { 20.0f, -1, 0 }, { 250.0f, -1, 3 }, { 250.0f, 1, 3 }, // from beyond them
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::filterKeyAfter (lowCut, c.value, c.notches), c.key) << c.value << " Hz, " << c.notches << " notches";
}

TEST (ValueForms, EachKindOfValueHasOneWrittenForm)
{
    using namespace corvane::valueForms;
    // The explicit return type keeps this a reference to the spec; a plain auto return would copy
    // it.
    const auto& spec = [] (Param p) -> const corvane::ParameterSpec& { return corvane::specOf (p); };
    // The decimals follow the step: none for 1, one for 0.1 and two for 0.01.
    const std::pair<std::string, std::string> cases[] {
        { shortest (0.65f), "0.65" },
        { shortest (180.0f), "180" },
        { shortest (-1.0f), "-1" },
        { fixed (1.5f, 2), "1.50" },
        { stepped (18.4f, 1.0f), "18" },
        { stepped (2.5f, 1.0f), "2" }, // halves to even
        { stepped (1.25f, 0.1f), "1.2" },
        { stepped (0.654f, 0.01f), "0.65" },
        { withUnit (spec (Param::predelay), 18.0f), "18 ms" },
        { withUnit (spec (Param::outputGain), 1.5f), "x1.50" },
        { withUnit (spec (Param::lowCut), 100.0f), "100 Hz" },
        { withUnit (spec (Param::k1), 0.3f), "0.30" },
        { factorPattern(), "x%.2f" },
        { corvane::meterScale::levelText (-12.34f).toStdString(), "-12.3 dB" },
        { corvane::meterScale::levelText (-80.0f).toStdString(), "below -54 dB" },
        { corvane::meterTip ("IN", -3.0f).toStdString(),
          "IN level: -3.0 dB (the meter spans -54 to +6 dB; amber above -6 dB, red above -1.5 dB)" },
        { corvane::headroomLampTip (1).toStdString(), "HEADROOM: lights when the input peak comes within about -20 dB of full scale" },
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ (written, expected);
}

// The panel wrote its numbers with the framework's own conversions; the
// shared forms must give the same texts.
TEST (ValueForms, NumbersReadAsTheFrameworkWroteThem)
{
    using namespace corvane::valueForms;
    // The stride is 0.023125, about 260 values in all, which mixes signs and many fractions. Exact
    // halves get their own loop below.
    for (float v = -3.0f; v <= 3.0f; v += 0.0625f * 0.37f)
    {
        EXPECT_EQ (fixed (v, 1), juce::String (v, 1).toStdString()) << v;
        EXPECT_EQ (fixed (v, 2), juce::String (v, 2).toStdString()) << v;
        EXPECT_EQ (stepped (v * 10.0f, 1.0f), juce::String (juce::roundToInt (v * 10.0f)).toStdString()) << v;
    }
    // Ties go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. The integer
    // side has no negative zero, so -0.5 must be written "0" and not "-0".
    for (float half : { 0.5f, 1.5f, 2.5f, -0.5f, -2.5f })
        EXPECT_EQ (stepped (half, 1.0f), juce::String (juce::roundToInt (half)).toStdString()) << half;
}

TEST (ValueForms, UserTextReadsAsItsKindAllows)
{
    using namespace corvane::valueForms;
    struct Case
    {
        Param param;
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be a finite number, so "42x" and "nan" are refused. A mode may be given
    // by name or by number, and a switch by a word in either case.
    const Case cases[] {
        { Param::decay, "42.5", 42.5 },        { Param::decay, "1e1", 10.0 },
        { Param::decay, "42x", std::nullopt }, { Param::decay, "", std::nullopt },
        { Param::decay, "nan", std::nullopt }, { Param::effectMode, "delay-2", 4.0 },
        { Param::effectMode, "3", 3.0 },       { Param::pingPong, "ON", 1.0 },
        { Param::pingPong, "no", 0.0 },        { Param::pingPong, "maybe", std::nullopt },
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop so that each case starts with an empty error. The check below
        // then shows that a message is left exactly when the text is refused.
        std::string error;
        EXPECT_EQ (parse (corvane::specOf (c.param), c.text, error), c.value) << c.text;
        EXPECT_EQ (error.empty(), c.value.has_value()) << c.text;
    }
}
