// Files saved by version 2.3.0 before parameters had names in the code: a host
// project's state block with a memory in it, and a user preset. They load
// as they did, value for value.

#include "MemorySlots.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using corvane::Param;
using namespace corvane::test;

namespace
{
const juce::File fixtures (CORVANE_FIXTURE_DIR);

// What the plug-in held when it saved both files, as it printed them: the
// values a parameter snaps to are not always the nearest float to the decimal.
const std::map<Param, float> savedValues {
    { Param::decay, 40.0f },
    { Param::predelay, 33.0f },
    { Param::size, 90.0f },
    { Param::character, 66.0f },
    { Param::mix, 34.0f },
    { Param::dryWet, 50.0f },
    { Param::vintageConv, 1.0f },
    { Param::delaySync, 0.0f },
    { Param::preset, 1.0f },
    { Param::reverbTail, 0.37f },
    { Param::modDepth, 42.0f },
    { Param::earlyLevel, 0.65f },
    { Param::subLevel, 0.0f },
    { Param::earlyDelay, 28.0f },
    { Param::subDelay, 0.0f },
    { Param::k1, 0.35f },
    { Param::k2, 0.0f },
    { Param::t1, 375.0f },
    { Param::t2, 240.0f },
    { Param::effectMode, 2.0f },
    { Param::lowCut, 100.0f },
    { Param::rtLow, 1.0f },
    { Param::rtHigh, 0.329999983f },
    { Param::outputGain, 2.05f },
    { Param::width, 42.0f },
    { Param::lfoRate, 0.229999989f },
    { Param::detune, -0.7f },
    { Param::inputLink, 0.599999964f },
    { Param::lowTilt, 1.25f },
    { Param::highCut, 8600.0f },
    { Param::delayMix, 1.0f },
    { Param::pingPong, 1.0f },
    { Param::routing, 1.0f },
};

// Compares floats exactly, with no tolerance, so a value that moves by one rounding step fails.
// The size check comes first because the loop sees only the parameters in the map, and one missing
// there would go unnoticed.
void expectValues (CorvaneReverbAudioProcessor& processor, const std::map<Param, float>& expected)
{
    ASSERT_EQ (expected.size(), corvane::kNumParameters);
    for (const auto& [param, value] : expected)
        EXPECT_EQ (rawValue (processor, param), value) << param;
}
} // namespace

TEST (SavedFiles, AStateBlockFromBeforeRestoresEveryValueAndTheMemory)
{
    juce::MemoryBlock block;
    // Stops here if the fixture cannot be read, so an empty block is not taken for a saved state.
    ASSERT_TRUE (fixtures.getChildFile ("state-2.3.0.bin").loadFileAsData (block));

    CorvaneReverbAudioProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    expectValues (processor, savedValues);

    // Memory 3 holds the setting before the last changes.
    auto& state = processor.getValueTreeState();
    EXPECT_EQ (corvane::memories::name (state, 3), "Verse Plate");
    auto memory = savedValues;
    // The memory differs from the current values in these nine parameters; the other 24 are equal
    // in both. Output gain, for example, is 1.2 in the memory and 2.05 now, so reading the wrong
    // set shows.
    for (const auto& [param, value] : { std::pair { Param::decay, 72.0f },
                                        { Param::predelay, 18.0f },
                                        { Param::size, 68.0f },
                                        { Param::outputGain, 1.2f },
                                        { Param::preset, 3.0f },
                                        { Param::pingPong, 0.0f },
                                        { Param::highCut, -1.0f },
                                        { Param::reverbTail, 1.0f },
                                        { Param::lfoRate, 0.0999999940f } })
        memory[param] = value;
    const auto stored = corvane::memories::storedValues (state, 3);
    // As in expectValues, the count has to be right before the loop means anything, because it
    // visits only what was stored.
    ASSERT_EQ (stored.size(), corvane::kNumParameters);
    for (const auto& [param, value] : stored)
        EXPECT_EQ (value, memory.at (param)) << param;

    // Saved again and restored, nothing moves.
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    // A new processor, so the values can come only from the block just written and not from what
    // the first one still holds.
    CorvaneReverbAudioProcessor reopened;
    reopened.setStateInformation (again.getData(), (int) again.getSize());
    expectValues (reopened, savedValues);
    EXPECT_EQ (corvane::memories::name (reopened.getValueTreeState(), 3), "Verse Plate");
}

TEST (SavedFiles, AUserPresetFromBeforeLoadsEveryValue)
{
    ScratchFolder folder;
    // The copy keeps the manager away from the fixture folder, and is made before the manager is
    // built so that the preset is there when it looks for files.
    ASSERT_TRUE (
        fixtures.getChildFile ("Saved Before.corvanepreset").copyFileTo (folder.get().getChildFile ("Saved Before.corvanepreset")));

    CorvaneReverbAudioProcessor processor;
    corvane::PresetManager manager (processor.getValueTreeState(), folder.get());
    const auto& presets = manager.getPresets();
    // The preset is looked up by name because its place depends on what else the list holds. If it
    // is missing, -1 remains and the assertion stops the test before loadPreset is given that
    // index.
    int index = -1;
    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference (i).name == "Saved Before")
            index = i;
    ASSERT_GE (index, 0);
    EXPECT_EQ (presets.getReference (index).category, "Mine");

    ASSERT_TRUE (manager.loadPreset (index));
    // The same table as for the state block: both files were saved from one setting, so the two
    // ways of loading must agree on all 33 values.
    expectValues (processor, savedValues);
}
