/*
 * Checks the factory preset table first as plain data, then by loading presets through
 * PresetManager into a real processor. A preset's values carry no ids: index i belongs to
 * factoryPresetOrder[i], so lookups by parameter go through position(). The values common to all
 * presets sit in one map, and the row test fills that map up with its own columns to get a
 * complete expected state. The loading tests first scramble the processor, so a parameter the load
 * failed to write tends to show up as a leftover.
 */
#include "FactoryPresets.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using corvane::Param;

using namespace corvane;
using namespace corvane::test;

namespace
{
size_t position (Param id)
{
    // An id missing from the order yields factoryPresetOrder.size(), one past the last valid
    // index.
    return (size_t) (std::find (factoryPresetOrder.begin(), factoryPresetOrder.end(), id) - factoryPresetOrder.begin());
}

// The checked at() throws when the index lies outside the row, so a missing id fails the test
// instead of reading stray memory.
float tableValue (const FactoryPreset& preset, Param id) { return preset.values.at (position (id)); }

int tableIndex (std::string_view name)
{
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        if (factoryPresets[i].name == name)
            return (int) i;
    // Callers must test for -1 before casting to size_t, where it would become a huge index.
    return -1;
}

// Thirteen of the 33 parameters. The row test supplies the other 20, so an id moved out of this
// map needs a column there.
const std::map<Param, float> kSharedValues {
    { Param::subDelay, 0.0f }, { Param::mix, 100.0f },      { Param::outputGain, 1.2f },  { Param::detune, 0.0f },
    { Param::lfoRate, 0.1f },  { Param::inputLink, 0.6f },  { Param::preset, 3.0f },      { Param::lowTilt, -1.0f },
    { Param::highCut, -1.0f }, { Param::reverbTail, 1.0f }, { Param::vintageConv, 0.0f }, { Param::delaySync, 0.0f },
    { Param::pingPong, 0.0f },
};

// Moves every parameter away from anything a preset would leave alone by chance.
void scramble (CorvaneReverbAudioProcessor& processor)
{
    // Floating parameters go to their maximum and the other kinds to 1.
    for (const auto& spec : kParameters)
        setValue (processor, spec.param, spec.kind == ParameterKind::floating ? spec.maximum : 1.0f);
}
} // namespace

TEST (FactoryPresetTable, ParameterIdsCoverTheParameterSetInApplyingOrder)
{
    // Spelled out in full because the values are positional: swapping two ids in the order without
    // swapping the values would give both parameters the wrong setting.
    const std::vector<Param> expected { Param::decay,      Param::predelay,   Param::size,       Param::character, Param::earlyLevel,
                                        Param::earlyDelay, Param::subLevel,   Param::subDelay,   Param::mix,       Param::dryWet,
                                        Param::outputGain, Param::width,      Param::detune,     Param::lfoRate,   Param::inputLink,
                                        Param::lowTilt,    Param::lowCut,     Param::highCut,    Param::rtLow,     Param::rtHigh,
                                        Param::modDepth,   Param::reverbTail, Param::effectMode, Param::t1,        Param::t2,
                                        Param::k1,         Param::k2,         Param::delayMix,   Param::routing,   Param::vintageConv,
                                        Param::delaySync,  Param::pingPong,   Param::preset };
    EXPECT_EQ (std::vector<Param> (factoryPresetOrder.begin(), factoryPresetOrder.end()), expected);
}

TEST (FactoryPresetTable, CategoriesStandTogetherInOrderWithTheirCounts)
{
    // Holds one entry per unbroken stretch of a category, not per category, so that order and
    // grouping are checked along with the counts.
    std::vector<std::pair<std::string, int>> runs;
    std::set<std::string> names;
    for (const auto& preset : factoryPresets)
    {
        // Compares with the last run only. A Drums preset placed after Guitars would open a second
        // Drums run and break the final equality.
        if (runs.empty() || runs.back().first != preset.category)
            runs.emplace_back (preset.category, 0);
        ++runs.back().second;
        // insert() reports false in second when the name is already present. Names must be unique
        // because tableIndex() returns the first match.
        EXPECT_TRUE (names.insert (preset.name).second) << "duplicate name " << preset.name;
    }

    // The counts add up to 46 presets.
    const std::vector<std::pair<std::string, int>> expected {
        { "Drums", 10 },  { "Guitars", 5 },    { "Bass", 3 },      { "Keys", 6 },    { "Vocals", 7 },
        { "Strings", 5 }, { "Percussion", 3 }, { "Rev+Delay", 4 }, { "Utility", 3 },
    };
    EXPECT_EQ (runs, expected);
}

TEST (FactoryPresetTable, ThirteenParametersAreTheSameInEveryPreset)
{
    for (const auto& preset : factoryPresets)
        for (const auto& [id, value] : kSharedValues)
            EXPECT_EQ (tableValue (preset, id), value) << preset.name << " " << id;
}

TEST (FactoryPresetTable, DecaySpanAndEchoPresetsAreAsDocumented)
{
    // Orders by the raw decay setting, which the lines below turn into 0.4 + 0.095 * decay.
    const auto byDecay
        = [] (const FactoryPreset& a, const FactoryPreset& b) { return tableValue (a, Param::decay) < tableValue (b, Param::decay); };
    const auto& shortest = *std::min_element (factoryPresets.begin(), factoryPresets.end(), byDecay);
    const auto& longest = *std::max_element (factoryPresets.begin(), factoryPresets.end(), byDecay);

    EXPECT_STREQ (shortest.name, "Kick Weight");
    EXPECT_STREQ (longest.name, "Long Tail");
    // Kick Weight has decay 1, giving 0.4 + 0.095 = 0.495. Long Tail has 59, giving 0.4 + 5.605 =
    // 6.005.
    EXPECT_NEAR (0.4 + 0.095 * tableValue (shortest, Param::decay), 0.495, 1.0e-9);
    EXPECT_NEAR (0.4 + 0.095 * tableValue (longest, Param::decay), 6.005, 1.0e-9);

    std::set<std::string> echoPresets, delayThenReverb, reverbThenDelay;
    for (const auto& preset : factoryPresets)
    {
        // Mode and routing are collected separately, since a preset can have an echo mode and
        // still keep routing 0: Guitar Slap has mode 1 and routing 0, while Guitar Dub has mode 2
        // and routing 1.
        const float mode = tableValue (preset, Param::effectMode);
        EXPECT_TRUE (mode == 0.0f || mode == 1.0f || mode == 2.0f) << preset.name;
        if (mode != 0.0f)
            echoPresets.insert (preset.name);
        if (tableValue (preset, Param::routing) == 1.0f)
            delayThenReverb.insert (preset.name);
        if (tableValue (preset, Param::routing) == 2.0f)
            reverbThenDelay.insert (preset.name);
    }
    // Sets compare in sorted order, so neither the order of the table nor that of these literals
    // matters.
    EXPECT_EQ (echoPresets, (std::set<std::string> { "Guitar Slap", "Vocal Slap", "Guitar Dub", "Drum Echo", "Ambient Wash" }));
    EXPECT_EQ (delayThenReverb, std::set<std::string> { "Guitar Dub" });
    EXPECT_EQ (reverbThenDelay, std::set<std::string> { "Ambient Wash" });
}

//==============================================================================
class FactoryPresetApply : public ::testing::Test
{
protected:
    // Declaration order matters: manager is built from the processor's state and the scratch
    // folder, so both must come before it. Destruction runs in reverse and removes manager first.
    CorvaneReverbAudioProcessor processor;
    ScratchFolder scratch;
    PresetManager manager { processor.getValueTreeState(), scratch.get().getChildFile ("Presets") };
};

TEST_F (FactoryPresetApply, SelectedPresetsSetEveryParameterToTheirRow)
{
    // Names the meaning of each position in Row::values. It skips the shared parameters, so it
    // differs from factoryPresetOrder: dryWet is the eighth column here but the tenth id there,
    // after subDelay and mix.
    const std::vector<Param> columns { Param::decay,      Param::predelay, Param::size,     Param::character,  Param::earlyLevel,
                                       Param::earlyDelay, Param::subLevel, Param::dryWet,   Param::width,      Param::lowCut,
                                       Param::rtLow,      Param::rtHigh,   Param::modDepth, Param::effectMode, Param::t1,
                                       Param::t2,         Param::k1,       Param::k2,       Param::delayMix,   Param::routing };
    struct Row
    {
        const char* name;
        const char* category;
        // One value per entry of columns, in the same order; in Kit Room the 48 is dryWet.
        std::vector<float> values;
    };
    const Row rows[] {
        { "Kit Room", "Drums", { 5, 8, 55, 60, 0.55f, 22, 0, 48, 52, 90, 0.8f, 0.8f, 35, 0, 180, 240, 0, 0, 1, 0 } },
        { "Kick Weight", "Drums", { 1, 0, 38, 45, 0.35f, 10, 0.2f, 40, 34, 60, 1.2f, 0.4f, 20, 0, 180, 240, 0, 0, 1, 0 } },
        { "Guitar Slap", "Guitars", { 4, 8, 48, 62, 0.45f, 14, 0, 46, 52, 120, 0.8f, 0.85f, 30, 1, 120, 240, 0.25f, 0, 0.45f, 0 } },
        { "Female Lead", "Vocals", { 15, 28, 66, 74, 0.5f, 28, 0, 41, 56, 130, 0.95f, 0.95f, 38, 0, 180, 240, 0, 0, 1, 0 } },
        { "Vocal Slap", "Rev+Delay", { 12, 22, 62, 72, 0.45f, 22, 0, 46, 56, 130, 0.95f, 0.92f, 36, 1, 110, 0, 0.18f, 0, 0.55f, 0 } },
        { "Guitar Dub", "Rev+Delay", { 19, 18, 70, 70, 0.45f, 26, 0, 51, 60, 120, 0.9f, 0.85f, 44, 2, 375, 480, 0.55f, 0.42f, 0.7f, 1 } },
        { "Ambient Wash", "Rev+Delay", { 40, 24, 90, 72, 0.45f, 34, 0, 55, 68, 80, 1.2f, 0.88f, 58, 2, 333, 499, 0.62f, 0.5f, 0.65f, 2 } },
        { "Init Flat", "Utility", { 50, 18, 68, 66, 0.65f, 28, 0, 31, 42, 100, 1, 1, 42, 0, 180, 240, 0, 0, 1, 0 } },
        { "Long Tail", "Utility", { 59, 20, 95, 70, 0.5f, 34, 0, 49, 66, 80, 1.1f, 0.85f, 52, 0, 180, 240, 0, 0, 1, 0 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const int index = tableIndex (row.name);
        // Must stop the test here, because the index is cast to size_t and used on the table next.
        ASSERT_GE (index, 0);
        EXPECT_STREQ (factoryPresets[(size_t) index].category, row.category);

        // A fresh copy per row, so that nothing carries over from the row before.
        auto expected = kSharedValues;
        for (size_t c = 0; c < columns.size(); ++c)
            expected[columns[c]] = row.values[c];
        // 13 shared values plus 20 columns make 33. A column that repeated a shared id would
        // overwrite its entry and leave the map too small, so the sizes prove that no parameter is
        // skipped.
        ASSERT_EQ (expected.size(), kParameters.size());

        scramble (processor);
        ASSERT_TRUE (manager.loadPreset (index));
        for (const auto& [id, value] : expected)
        {
            // The table must match exactly. The processor's value is compared through sameValue
            // instead, after its trip through the parameter.
            EXPECT_EQ (tableValue (factoryPresets[(size_t) index], id), value) << id;
            EXPECT_PRED2 (sameValue, rawValue (processor, id), value) << id;
        }
    }
}

TEST_F (FactoryPresetApply, EveryPresetSetsAllParametersWithOneGestureEach)
{
    for (size_t k = 0; k < factoryPresets.size(); ++k)
    {
        const auto& preset = factoryPresets[k];
        SCOPED_TRACE (preset.name);
        scramble (processor);

        // Created after scramble(), so the recorded events come from the load and not from the
        // scrambling.
        HostEventRecorder host (processor);
        ASSERT_TRUE (manager.loadPreset ((int) k));
        // Holds only while the manager lists the factory presets first and in table order.
        EXPECT_EQ (manager.getCurrentIndex(), (int) k);
        EXPECT_EQ (manager.getCurrentPresetName(), juce::String (preset.name));

        // begin, change, end for each parameter, in the preset's order.
        ASSERT_EQ (host.events.size(), 3 * kParameters.size());
        // Parameter i owns events 3i to 3i + 2. For dryWet, at position 9, these are 27 (begin),
        // 28 (change) and 29 (end). The size check above keeps the indexing in range.
        for (size_t i = 0; i < factoryPresetOrder.size(); ++i)
        {
            const auto id = factoryPresetOrder[i];
            // The host's parameter index is the enum value, which is separate from the position i
            // in the preset's order.
            const int parameter = (int) id;
            EXPECT_EQ (host.events[3 * i].kind, HostEventRecorder::Kind::begin) << id;
            EXPECT_EQ (host.events[3 * i + 1].kind, HostEventRecorder::Kind::change) << id;
            EXPECT_EQ (host.events[3 * i + 2].kind, HostEventRecorder::Kind::end) << id;
            for (int e = 0; e < 3; ++e)
                EXPECT_EQ (host.events[3 * i + (size_t) e].parameterIndex, parameter) << id;

            EXPECT_PRED2 (sameValue, rawValue (processor, id), preset.values[i]) << id;
        }

        // The bottom of a range reaches the host as exactly 0.
        for (auto id : { Param::lowTilt, Param::highCut })
            EXPECT_EQ (host.events[3 * position (id) + 1].normalisedValue, 0.0f) << id;
    }
}
