// What the panel model says of the keys, held against the engine where it
// makes a claim about the sound.

#include "EngineTestSupport.h"
#include "KeyLooks.h"
#include "PanelTips.h"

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
    const auto render = [mode, page] (bool other)
    {
        auto settings = corvane::defaultEngineSettings();
        settings.effectMode = mode;
        settings.t1 = 90.0f;
        settings.t2 = 140.0f;
        settings.k1 = settings.k2 = 0.3f;
        if (page == Param::k1)
            settings.k1 = other ? 0.7f : 0.0f;
        if (page == Param::k2)
            settings.k2 = other ? 0.7f : 0.0f;
        if (page == Param::t2)
            settings.t2 = other ? 310.0f : 140.0f;

        ReverbEngine engine;
        engine.prepare (48000.0);
        auto buffer = corvane::test::impulseBuffer (2, 24000);
        buffer.setSample (1, 0, 0.3f); // unlike channels, so a line of its own shows
        corvane::test::processInBlocks (engine, buffer, 256, settings);
        return buffer;
    };

    const auto first = render (false), second = render (true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            if (first.getSample (c, i) != second.getSample (c, i))
                return true;
    return false;
}
} // namespace

TEST (PanelModel, ADimmedPageSaysWhetherItsValueStillActsAsTheEngineHearsIt)
{
    struct Case
    {
        EffectMode mode;
        Param page;
        std::optional<bool> stillActs; // nothing: not dimmed
    };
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
        ASSERT_EQ (dimming.has_value(), c.stillActs.has_value());
        if (dimming)
        {
            EXPECT_EQ (dimming->stillActs, *c.stillActs);
            EXPECT_EQ (changesTheOutput (c.mode, c.page), dimming->stillActs);
        }
    }
}

TEST (PanelModel, ADimmedPagesTipSaysWhy)
{
    const auto pageKey = [] (Param param)
    {
        for (const auto& row : corvane_panel::kKeys)
            if (row.group == corvane_panel::KeyGroup::pageKeys && corvane::parameterPages[(size_t) row.index].paramId == param)
                return row;
        return corvane_panel::kKeys[0];
    };
    const auto tipIn = [&] (EffectMode mode, Param page)
    {
        const corvane::TipSources sources { [mode] (Param p) { return p == Param::effectMode ? (float) mode : 0.0f; },
                                            [] (int) { return juce::String(); } };
        return corvane::keyTip (pageKey (page), sources);
    };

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
    const Case cases[] {
        { 100.0f, 1, 3 }, { 100.0f, 5, 3 }, { 100.0f, -1, 1 }, { 100.0f, -3, 0 }, // from the lit key, held at the ends
        { 75.0f, 1, 2 },  { 75.0f, -1, 1 }, { 75.0f, 2, 3 }, // from between keys
        { 20.0f, 1, 0 },  { 20.0f, -1, 0 }, { 250.0f, -1, 3 }, { 250.0f, 1, 3 }, // from beyond them
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::filterKeyAfter (lowCut, c.value, c.notches), c.key) << c.value << " Hz, " << c.notches << " notches";
}
