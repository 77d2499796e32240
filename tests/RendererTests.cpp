/*
 * Checks the renderer from the outside: its exit codes, its messages and the audio files it
 * leaves. The fixture gives a test its own temporary folder; writeWav puts an input there,
 * runRenderer starts the program and collects its text, and read opens the result for its format,
 * length and samples. Failure cases also check that no output file appears and that the user's
 * source survives. The last test needs no folder and compares the printed parameter table with the
 * README.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <unistd.h>

// The renderer is run as users run it: as a separate program with arguments.
namespace
{
struct RunResult
{
    int exitCode;
    juce::String output;
};

// Blocks until the child closes its output, then waits up to 60 s for it to exit. Errors and
// warnings arrive in the same string as normal text, so tests search for phrases in it. An
// exitCode of -1 means that the program did not start.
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
    // Supplies a unique path, at which SetUp creates a folder instead of a file. TearDown has to
    // remove the whole tree, because the holder's destructor deletes a single path and cannot
    // remove a folder that still has files in it.
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        folder.createDirectory();
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Each channel holds one impulse at sample 0 and silence after it, so anything heard later
    // comes from the effect. The writer owns the released stream and completes the WAV header when
    // it is destroyed on return, so the caller gets a finished file.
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

    // Null when no registered format can open the file. The reader owns its stream, so it stays
    // usable after the local format manager is gone.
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
    // A block of 100 does not divide the 26460 samples of the result, so the length has to come
    // out exact without being a multiple of it. The settings also show that a choice can be given
    // by its name and a switch by the word on.
    const auto result = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--tail", "0.5", "--block", "100", "--set",
                                       "effectMode=Delay-2", "--set", "k1=0.4", "--set", "pingPong=on" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    auto reader = read (out);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    // Half a second at 44100 Hz is 22050 samples, added to the 4410 of the input.
    EXPECT_EQ (reader->lengthInSamples, 4410 + 22050);

    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    EXPECT_GT (audio.getMagnitude (0, 4410, 22050), 1e-3f); // the tail sounds after the input
    EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 1.0f);
}

TEST_F (RendererTest, MonoAndFlacInputsGiveAStereoReverbUnlessAskedForMono)
{
    const auto wav = writeWav ("mono.wav", 1, 48000.0, 4800);
    juce::AudioBuffer<float> audio (1, 4800);
    // The samples are read back from the WAV so that the FLAC carries the same audio and the two
    // inputs differ in format only.
    read (wav)->read (&audio, 0, 4800, 0, true, false);

    const auto flac = folder.getChildFile ("mono.flac");
    {
        // The inner scope destroys the writer, and so finishes the FLAC file, before the renderer
        // opens it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::FlacAudioFormat().createWriterFor (flac.createOutputStream().release(), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, 4800);
    }

    for (const auto& [input, mono] : { std::pair { wav, false }, std::pair { flac, false }, std::pair { wav, true } })
    {
        // Gives out-wav.wav, out-flac.wav and out-wav-mono.wav, so no run can pass on a file left
        // by another.
        const auto out = folder.getChildFile ("out-" + input.getFileExtension().substring (1) + (mono ? "-mono" : "") + ".wav");
        // No --tail here: the renderer itself decides where the sound has died away, and the
        // length checks below bound that decision.
        juce::StringArray args { input.getFullPathName(), out.getFullPathName(), "--set", "decay=10", "--set", "pingPong=on" };
        if (mono)
            args.add ("--mono");
        const auto result = runRenderer (args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        auto reader = read (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->numChannels, mono ? 1u : 2u);
        if (! mono)
        {
            // The two channels of the reverb differ: the image stages work on a stereo pair.
            juce::AudioBuffer<float> stereo (2, (int) reader->lengthInSamples);
            reader->read (&stereo, 0, stereo.getNumSamples(), 0, true, true);
            // Leaves left minus right in channel 0. Equal channels would cancel to silence, and
            // measuring from sample 4800 keeps to the part after the input.
            stereo.addFrom (0, 0, stereo, 1, 0, stereo.getNumSamples(), -1.0f);
            EXPECT_GT (stereo.getMagnitude (0, 4800, stereo.getNumSamples() - 4800), 1.0e-3f);
        }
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
    // A number outside the range is no error: 900 is brought to the upper limit of 255, the exit
    // code stays 0 and the file is written.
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

    // The output field is the path that must not exist after the run. It is kept apart from the
    // arguments because some cases name no output, or name a folder that does exist.
    struct Case
    {
        juce::StringArray args;
        const char* message;
        juce::File output;
    };
    // Most rows start from the good input, so that a single fault is left to report. They can
    // share one output path because none of them may create it.
    const Case cases[] {
        { { folder.getChildFile ("missing.wav").getFullPathName(), out.getFullPathName() }, "no such file", out },
        { { text.getFullPathName(), out.getFullPathName() }, "not a readable", out },
        { { threeChannels.getFullPathName(), out.getFullPathName() }, "3 channels", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "roomSize=3" }, "unknown parameter 'roomSize'", out },
        { { folder.getFullPathName(), out.getFullPathName() }, "it is a folder", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "decay=loud" }, "'loud' is not a number", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "effectMode=Delay-9" }, "is not a choice of effectMode", out },
        { { good.getFullPathName(), out.getFullPathName(), "--set", "decay" }, "ID=VALUE", out },
        { { good.getFullPathName(), out.getFullPathName(), "--block", "0" }, "--block", out },
        { { good.getFullPathName() }, "expected an input and an output", out },
        { { good.getFullPathName(), folder.getChildFile ("no/such/dir/out.wav").getFullPathName() },
          "cannot write output",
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
        // The renderer works in a file beside the output and renames it at the end, so a failed
        // run must not leave that file behind either.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
    }
}

// An OUT that is IN under another name must not replace the user's source.
TEST_F (RendererTest, AnOutputThatIsTheInputIsRefusedAndLeftAlone)
{
    const auto in = writeWav ("source.wav", 2, 48000.0, 4800);
    juce::MemoryBlock original;
    in.loadFileAsData (original);
    const auto symlink = folder.getChildFile ("link.wav");
    ASSERT_TRUE (in.createSymbolicLink (symlink, true));
    const auto hardLink = folder.getChildFile ("hard.wav");
    // A hard link is a second name for the same data with no target to resolve. Comparing paths
    // cannot reveal it; the check has to recognise the file itself.
    ASSERT_EQ (::link (in.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);

    for (const auto& out : { in.getFullPathName(), symlink.getFullPathName(), hardLink.getFullPathName(),
                             folder.getChildFile ("./source.wav").getFullPathName() })
    {
        const auto result = runRenderer ({ in.getFullPathName(), out });
        SCOPED_TRACE (out);
        EXPECT_EQ (result.exitCode, 2);
        EXPECT_TRUE (result.output.contains ("is the input file itself")) << result.output;
        juce::MemoryBlock after;
        in.loadFileAsData (after);
        EXPECT_TRUE (after == original);
        // A rename onto the link would put a plain file in its place and leave the source bytes as
        // they were, which the comparison above would not notice.
        EXPECT_TRUE (symlink.isSymbolicLink());
    }
}

// A header that claims ten hours over 200 bytes of samples: only what the file holds is rendered.
// A run killed between putting the file beside the output and renaming it
// leaves that file behind; the next run must not trip over it.
TEST_F (RendererTest, AFileLeftBesideTheOutputDoesNotStopTheNextRender)
{
    const auto in = writeWav ("in.wav", 2, 44100.0, 441);
    const auto out = folder.getChildFile ("out.wav");
    for (const auto* leftover : { ".out.wav.tmp", ".out.tmp" })
        ASSERT_TRUE (folder.getChildFile (leftover).replaceWithText ("left over"));

    const auto result = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--tail", "0.1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_NE (read (out), nullptr);
    // The old text must still be there: the run has to pick another name for its own working file,
    // and neither overwrite nor delete one it did not make.
    EXPECT_EQ (folder.getChildFile (".out.wav.tmp").loadFileAsString(), "left over");
}

// Builds the WAV by hand, since a normal writer would record the true size. The data chunk and the
// RIFF size both claim far more than the 50 frames that follow, and the renderer has to say so and
// carry on.
TEST_F (RendererTest, RendersWhatTheFileHoldsNotWhatItsHeaderClaims)
{
    juce::MemoryOutputStream wav;
    const int frames = 50, dataBytes = frames * 4; // 16-bit stereo
    const juce::uint32 claimed = 48000u * 3600u * 10u * 4u;
    wav.write ("RIFF", 4);
    // The casts to int keep the 32 bits as they are, and writeInt stores them low byte first, as
    // WAV expects.
    wav.writeInt ((int) (36 + claimed));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (2);
    wav.writeInt (48000);
    wav.writeInt (48000 * 4);
    wav.writeShort (4);
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt ((int) claimed);
    // Two bytes a sample make 100 values, left and right in turn. Only the first, on the left, is
    // not zero.
    for (int i = 0; i < dataBytes / 2; ++i)
        wav.writeShort ((short) (i == 0 ? 16000 : 0));
    const auto in = folder.getChildFile ("liar.wav");
    ASSERT_TRUE (in.replaceWithData (wav.getData(), wav.getDataSize()));

    const auto out = folder.getChildFile ("out.wav");
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--tail", "0.1" });
    // A renderer that trusted the header would work through hours of silence; the limit turns that
    // into a failure. The time includes starting the program.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 20000.0);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("claims")) << result.output;
    auto reader = read (out);
    ASSERT_NE (reader, nullptr);
    // 50 frames from the file and 0.1 s at 48000 Hz, 4800 frames, of tail: 4850.
    EXPECT_EQ (reader->lengthInSamples, frames + 4800);
}

TEST_F (RendererTest, SaysWhatItRenderedAndWarnsWhenTheTailIsCutShort)
{
    const auto in = writeWav ("in.wav", 2, 48000.0, 4800);
    const auto out = folder.getChildFile ("out.wav");

    // A short decay dies away before the limit.
    const auto quiet = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--set", "decay=5" });
    ASSERT_EQ (quiet.exitCode, 0) << quiet.output;
    EXPECT_TRUE (quiet.output.contains ("rendered " + in.getFullPathName() + " -> " + out.getFullPathName())) << quiet.output;
    EXPECT_TRUE (quiet.output.contains ("dBFS")) << quiet.output;
    EXPECT_FALSE (quiet.output.contains ("warning")) << quiet.output;

    // Half a second of loud noise into the longest decay is still sounding at 12 s.
    const auto noise = folder.getChildFile ("noise.wav");
    {
        juce::AudioBuffer<float> audio (2, 24000);
        // The fixed seed repeats the same noise in each run. Subtracting 0.5 moves the range from
        // 0 .. 1 to -0.5 .. 0.5.
        juce::Random random (3);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, random.nextFloat() - 0.5f);
        audio.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (noise.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    // By the formula in the parameter list, decay 100 is 0.4 + 9.5 = 9.9 s of reverb time, against
    // 0.875 s for the decay of 5 above. The output path is used again, so this run also has to
    // replace an existing file.
    const auto cut = runRenderer ({ noise.getFullPathName(), out.getFullPathName(), "--set", "decay=100" });
    ASSERT_EQ (cut.exitCode, 0) << cut.output;
    EXPECT_TRUE (cut.output.contains ("(tail 12.00 s)")) << cut.output;
    EXPECT_TRUE (cut.output.contains ("warning: the tail was cut")) << cut.output;
    EXPECT_TRUE (cut.output.contains ("--tail")) << cut.output;
}

TEST_F (RendererTest, ErrorsAndWarningsSayWhatIsWrongOnce)
{
    const auto in = writeWav ("in.wav", 2, 48000.0, 480);
    const auto out = folder.getChildFile ("out.wav");
    // The case's arguments follow a valid input, output and zero tail. The usage field says
    // whether the usage text must appear; of these cases only the unknown option asks for it.
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* says;
        bool usage;
    };
    // Ids are case-sensitive, so Decay is refused with a hint. Values halfway between steps go up,
    // 2.5 to 3 and 50.5 to 51. 1e40 is beyond what a float can hold, yet the warning has to show
    // it as a number and not as infinity.
    const Case cases[] {
        { { "--set", "Decay=40" }, 2, "unknown parameter 'Decay'; did you mean decay?", false },
        { { "--set", "effectMode=2.5" }, 0, "warning: effectMode=2.5 is not a whole choice; using 3 (Delay-1)", false },
        { { "--set", "width=50.5" }, 0, "warning: width=50.5 is not on the parameter's step of 1; using 51", false },
        { { "--set", "decay=1e40" }, 0, "warning: decay=1e+40 is outside 0 .. 100; using 100", false },
        { { "--frobnicate" }, 2, "unknown option '--frobnicate'", true },
    };
    for (const auto& c : cases)
    {
        juce::StringArray args { in.getFullPathName(), out.getFullPathName(), "--tail", "0" };
        args.addArray (c.args);
        const auto result = runRenderer (args);
        SCOPED_TRACE (c.args.joinIntoString (" "));
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (c.says)) << result.output;
        EXPECT_EQ (result.output.indexOf ("usage:") >= 0, c.usage) << result.output;
        // First and last position agree when the word occurs once, and also when it is absent, as
        // both are then -1. A second warning would separate them.
        EXPECT_EQ (result.output.indexOf ("warning") == result.output.lastIndexOf ("warning"), true) << result.output;
        // This is how a list of the ids would begin; a message about one mistake must not print
        // them all.
        EXPECT_FALSE (result.output.contains ("decay, predelay, size")) << result.output;
    }
}

TEST_F (RendererTest, ListsParametersWithRangesAndChoices)
{
    const auto result = runRenderer ({ "--list-params" });
    EXPECT_EQ (result.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (result.output.trim());
    // One line for each parameter, in a fixed order with tabs between the fields. The indexes
    // below depend on that order: 19 is effectMode, 29 is highCut and 32 is routing.
    ASSERT_EQ (lines.size(), 33);
    EXPECT_TRUE (lines[0].startsWith ("decay\t\"Decay\"\t0 .. 100 step 1\tdefault 58\treverb time: 0.4 + 0.095 x value seconds"));
    EXPECT_TRUE (lines[1].startsWith ("predelay\t\"Pre Delay\"\t0 .. 255 ms step 1\tdefault 18 ms"));
    EXPECT_TRUE (lines[29].contains ("-1 means the character's own high cut")) << lines[29];
    EXPECT_TRUE (lines[19].contains ("4 \"Delay-2\""));
    EXPECT_TRUE (lines[32].startsWith ("routing"));
}

// The README's parameter table is the renderer's, so the two cannot drift apart.
TEST (Readme, CarriesTheParameterTableAsTheRendererPrintsIt)
{
    const auto result = runRenderer ({ "--list-params", "--markdown" });
    ASSERT_EQ (result.exitCode, 0);
    const auto readme = juce::File (CORVANE_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
    // Only blank space around the table is ignored. Within it a single changed character fails, so
    // a new range, default or description needs a new table in the README.
    EXPECT_TRUE (readme.contains (result.output.trim())) << "regenerate the table with: corvane-render --list-params --markdown";
}
