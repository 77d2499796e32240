#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

// The renderer is run as users run it: as a separate program with arguments.
namespace
{
struct RunResult
{
    int exitCode;
    juce::String output;
};

RunResult runRenderer (const juce::StringArray& args)
{
    juce::StringArray command { CORVANE_RENDER_PATH };
    command.addArray (args);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

class RendererTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeWav (const juce::String& name, int channels, double rate, int samples, float impulse = 0.5f)
    {
        auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> audio (channels, samples);
        audio.clear();
        for (int c = 0; c < channels; ++c)
            audio.setSample (c, 0, impulse);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, samples);
        return file;
    }

    static std::unique_ptr<juce::AudioFormatReader> read (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
    }
};
} // namespace

TEST_F (RendererTest, RendersStereoWithExactTailAnd24Bits)
{
    const auto in = writeWav ("in.wav", 2, 44100.0, 4410);
    const auto out = folder.getChildFile ("out.wav");
    const auto result = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--tail", "0.5", "--block", "100",
                                       "--set", "effectMode=Delay-2", "--set", "k1=0.4", "--set", "pingPong=on" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto reader = read (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 4410 + 22050);

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_GT (audio.getMagnitude (0, 4410, 22050), 1e-3f); // the tail sounds after the input
    EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 1.0f);
}

TEST_F (RendererTest, MonoAndFlacInputsAndTheAutomaticTail)
{
    const auto wav = writeWav ("mono.wav", 1, 48000.0, 4800);
    juce::AudioBuffer<float> audio (1, 4800);
    read (wav)->read (&audio, 0, 4800, 0, true, false);

    const auto flac = folder.getChildFile ("mono.flac");
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::FlacAudioFormat().createWriterFor (flac.createOutputStream().release(), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, 4800);
    }

    for (const auto& input : { wav, flac })
    {
        const auto out = folder.getChildFile ("out-" + input.getFileExtension().substring (1) + ".wav");
        const auto result = runRenderer ({ input.getFullPathName(), out.getFullPathName(), "--set", "decay=10" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto reader = read (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, 1u);
        // Decay 10 is about 1.35 s: the tail stops well before the 12 s limit but lasts over half a second.
        const double tailSeconds = (double) (reader->lengthInSamples - 4800) / 48000.0;
        EXPECT_GT (tailSeconds, 1.0);
        EXPECT_LT (tailSeconds, 11.0);
    }
}

TEST_F (RendererTest, OutOfRangeValuesAreClampedWithAWarning)
{
    const auto in = writeWav ("in.wav", 2, 48000.0, 480);
    const auto out = folder.getChildFile ("out.wav");
    const auto result = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--tail", "0", "--set", "predelay=900" });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("warning")) << result.output;
    EXPECT_TRUE (result.output.contains ("255")) << result.output;
    EXPECT_TRUE (out.existsAsFile());
}

TEST_F (RendererTest, BadInputsFailWithAClearMessageAndNoOutput)
{
    const auto good = writeWav ("good.wav", 2, 48000.0, 480);
    const auto threeChannels = writeWav ("three.wav", 3, 48000.0, 480);
    const auto text = folder.getChildFile ("text.wav");
    text.replaceWithText ("this is not audio");
    const auto out = folder.getChildFile ("out.wav");

    struct Case
    {
        juce::StringArray args;
        const char* message;
        juce::File output;
    };
    const Case cases[] {
        { { folder.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "no such file", out },
        { { text.getFullPathName(), out.getFullPathName() }, "not a readable", out },
        { { threeChannels.getFullPathName(), out.getFullPathName() }, "3 channels", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "roomSize=3" }, "valid IDs: decay, predelay", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "decay=loud" }, "'loud' is not a number", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "effectMode=Delay-9" }, "is not a choice of effectMode", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "decay" }, "ID=VALUE", out },
        { { good.getFullPathName(), out.getFullPathName(), "--block", "0" }, "--block", out },
        { { good.getFullPathName() }, "expected an input and an output", out },
        { { good.getFullPathName(), folder.getChildFile ("no/such/dir/out.wav").getFullPathName() }, "cannot write output",
          folder.getChildFile ("no/such/dir/out.wav") },
        { { good.getFullPathName(), folder.getFullPathName() }, "cannot write output", out },
    };

    for (const auto& c : cases)
    {
        const auto result = runRenderer (c.args);
        SCOPED_TRACE (c.args.joinIntoString (" "));
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_TRUE (result.output.contains ("corvane-render: error:")) << result.output;
        EXPECT_FALSE (c.output.exists());
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
    }
}

TEST_F (RendererTest, ListsParametersWithRangesAndChoices)
{
    const auto result = runRenderer ({ "--list-params" });
    EXPECT_EQ (result.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    ASSERT_EQ (lines.size(), 33);
    EXPECT_TRUE (lines[0].startsWith ("decay\t\"Decay\"\t0 .. 100 step 1\tdefault 58"));
    EXPECT_TRUE (lines[19].contains ("4 \"Delay-2\""));
    EXPECT_TRUE (lines[32].startsWith ("routing"));
}
