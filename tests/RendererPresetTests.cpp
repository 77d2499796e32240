/*
 * Runs the renderer program as a child process and checks how it lists, finds and applies presets.
 * SetUp writes a short click into a scratch home folder; a test then adds the user presets it
 * needs, starts the program through run() or render(), and judges the exit code, the printed text
 * or the bytes of the output file. Sound is judged by comparison: a preset counts as applied when
 * its file equals, byte for byte, one made from the same values given as --set options.
 */
#include "FactoryPresets.h"
#include "PresetTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace
{
// An exitCode of -1 comes from run() itself when the child does not start; output then holds the
// command line that was tried.
struct RunResult
{
    int exitCode;
    juce::String output; // stdout and stderr
};

// The renderer with HOME in a scratch folder, so it sees only the presets a test puts there.
class RendererPresetTest : public ::testing::Test
{
protected:
    // Has to stay ahead of userFolder and input: both are built from it, and members are
    // initialised in the order they are declared.
    ScratchFolder home;
    const juce::File userFolder = home.get().getChildFile (".config/BRENMOOR/Corvane/Presets");
    const juce::File input = home.get().getChildFile ("click.wav");

    void SetUp() override
    {
        juce::AudioBuffer<float> click (2, 2400);
        click.clear();
        click.setSample (0, 10, 0.8f);
        click.setSample (1, 10, 0.5f);

        auto stream = input.createOutputStream();
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream once createWriterFor has succeeded, so the pointer is let go
        // only after that check. Letting go earlier would leak it on failure; not letting go would
        // delete it twice.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (click, 0, click.getNumSamples()));
    }

    // HOME is set through env, so the child alone sees the scratch folder and this process keeps
    // its own environment.
    RunResult run (const juce::StringArray& args) const
    {
        juce::StringArray command { "/usr/bin/env", "HOME=" + home.get().getFullPathName(), CORVANE_RENDER_PATH };
        command.addArray (args);

        juce::ChildProcess child;
        if (! child.start (command))
            return { -1, "could not start " + command.joinIntoString (" ") };
        // The output is read to its end before the wait: a child that fills the pipe while nobody
        // reads would block and not finish.
        auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        return { (int) child.getExitCode(), output };
    }

    // Renders the click with these options; the output file's bytes, empty on failure.
    juce::MemoryBlock render (const juce::StringArray& options, const juce::String& outputName) const
    {
        // The fixed tail gives these renders one length, so a difference in bytes comes from the
        // options. A failed run is recorded but does not stop the test, and two empty blocks
        // compare equal, which is why callers check the size first.
        const auto output = home.get().getChildFile (outputName);
        juce::StringArray args { input.getFullPathName(), output.getFullPathName(), "--tail", "0.5" };
        args.addArray (options);
        const auto result = run (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;

        juce::MemoryBlock bytes;
        output.loadFileAsData (bytes);
        return bytes;
    }

    void writeUserPreset (const juce::String& name, const juce::String& text) const
    {
        userFolder.createDirectory();
        ASSERT_TRUE (userFolder.getChildFile (name + ".corvanepreset").replaceWithText (text));
    }
};

juce::StringArray settingsOf (const FactoryPreset& preset)
{
    juce::StringArray args;
    for (size_t i = 0; i < factoryPresetOrder.size(); ++i)
        args.addArray ({ "--set", paramId (factoryPresetOrder[i]) + "=" + juce::String (preset.values[i], 6) });
    return args;
}
} // namespace

TEST_F (RendererPresetTest, ListPresetsShowsIndexNameAndCategory)
{
    auto expected = []
    {
        juce::StringArray lines;
        for (size_t i = 0; i < factoryPresets.size(); ++i)
            lines.add (juce::String ((int) i) + "\t\"" + factoryPresets[i].name + "\"\t" + factoryPresets[i].category);
        return lines;
    }();

    auto result = run ({ "--list-presets" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trimEnd()), expected);

    writeUserPreset ("My Space", R"(<CorvanePreset category="Mine"/>)");
    // User presets are numbered after the factory ones, 0 to 45 here. Adding a factory preset
    // moves this number and the ones expected in the last test.
    expected.add ("46\t\"My Space\"\tMine");
    result = run ({ "--list-presets" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trimEnd()), expected);
}

TEST_F (RendererPresetTest, UnknownPresetIsOneLineWithCloseMatchesAndNoOutput)
{
    writeUserPreset ("Broken", "not xml <");

    struct Case
    {
        const char* name;
        const char* mentions;
    };
    // In turn: a missing letter, a difference in case only, the start of a longer name, a name
    // close to nothing, and a file that exists but does not parse. The first three get a
    // suggestion and are still refused.
    const Case cases[] {
        { "Kit Rom", "\"Kit Room\"" },
        { "long tail", "\"Long Tail\"" },
        { "Snare", "\"Snare Plate\"" },
        { "qqqqqqqqqqqq", "--list-presets" },
        { "Broken", "cannot read preset 'Broken'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto output = home.get().getChildFile ("never.wav");
        const auto result = run ({ input.getFullPathName(), output.getFullPathName(), "--preset", c.name });
        // A name nobody has is a usage error; a preset file that cannot be read, an input error.
        EXPECT_EQ (result.exitCode, juce::String (c.name) == "Broken" ? 1 : 2);
        EXPECT_TRUE (result.output.contains (c.mentions)) << result.output;
        EXPECT_EQ (result.output.trimEnd().indexOfChar ('\n'), -1) << result.output;
        EXPECT_FALSE (output.exists());
    }
}

TEST_F (RendererPresetTest, PresetIsAppliedBeforeAnySetting)
{
    const auto& dub = factoryPresets[40];
    ASSERT_STREQ (dub.name, "Guitar Dub");

    const auto plain = render ({}, "plain.wav");
    const auto preset = render ({ "--preset", "Guitar Dub" }, "preset.wav");
    const auto spelledOut = render (settingsOf (dub), "spelled.wav");
    ASSERT_GT (preset.getSize(), 0u);
    EXPECT_TRUE (preset == spelledOut);
    EXPECT_FALSE (preset == plain);

    auto spelledOutShorter = settingsOf (dub);
    // Comes after the preset's own values, as the last setting has to win. This is the reference
    // for both orders of options below.
    spelledOutShorter.addArray ({ "--set", "decay=3" });
    const auto expected = render (spelledOutShorter, "expected.wav");
    EXPECT_FALSE (expected == preset);
    EXPECT_TRUE (render ({ "--preset", "Guitar Dub", "--set", "decay=3" }, "after.wav") == expected);
    EXPECT_TRUE (render ({ "--set", "decay=3", "--preset", "Guitar Dub" }, "before.wav") == expected);
}

TEST_F (RendererPresetTest, UserPresetIsFoundByName)
{
    writeUserPreset (
        "Slow Echo",
        R"(<CorvanePreset category="User"><P id="effectMode" v="2"/><P id="t1" v="250"/><P id="k1" v="0.5"/></CorvanePreset>)");

    const auto user = render ({ "--preset", "Slow Echo" }, "user.wav");
    ASSERT_GT (user.getSize(), 0u);
    // Three settings are enough to match, so whatever the preset file leaves out has to stay at
    // its default.
    EXPECT_TRUE (user == render ({ "--set", "effectMode=2", "--set", "t1=250", "--set", "k1=0.5" }, "spelled.wav"));
    EXPECT_FALSE (user == render ({}, "plain.wav"));
}

// A user preset named like a factory preset is reported, and names with
// control characters stay on their own line.
TEST_F (RendererPresetTest, ShadowedAndOddlyNamedUserPresetsAreListedPlainly)
{
    writeUserPreset ("Kit Room", R"(<CorvanePreset category="Mine"><P id="decay" v="3"/></CorvanePreset>)");
    writeUserPreset ("Two\nLines", "<CorvanePreset category=\"Tab\tbed\"/>");

    const auto listing = run ({ "--list-presets" });
    ASSERT_EQ (listing.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (listing.output.trimEnd());
    // 46 factory presets and two user ones. A raw line break in a name would make it 49.
    ASSERT_EQ (lines.size(), 48);
    // Either number will do, because the test does not fix the order of the two user presets.
    EXPECT_TRUE (lines.contains ("46\t\"Kit Room\"\tMine\t(user preset; --preset takes the factory preset 0 of the same name)")
                 || lines.contains ("47\t\"Kit Room\"\tMine\t(user preset; --preset takes the factory preset 0 of the same name)"))
        << listing.output;
    EXPECT_TRUE (listing.output.contains ("\"Two\\nLines\"\tTab\\tbed")) << listing.output;

    const auto used = run ({ input.getFullPathName(), home.get().getChildFile ("out.wav").getFullPathName(), "--preset", "Kit Room" });
    EXPECT_EQ (used.exitCode, 0) << used.output;
    EXPECT_TRUE (used.output.contains ("a user preset is also named 'Kit Room'")) << used.output;
}
