// Offline renderer: runs an audio file through the plug-in's processor and
// writes the result, reverb tail included, as a 24-bit WAV.

#include "AudioLevels.h"
#include "CorvaneReverbAudioProcessor.h"
#include "Parameters.h"
#include "RenderFiles.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace corvane;

namespace
{
// For mistakes in what was asked for: bad arguments, an unknown preset name, or an output that is
// the input. Files that can't be read or written give kExitFailure.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// Returns the code it is given, so a caller can report an error and leave in one statement.
int fail (const std::string& message, int code = kExitFailure)
{
    std::cerr << "corvane-render: error: " << message << std::endl;
    return code;
}

// Draws over its own line on standard error by starting each update with a carriage return, which
// leaves standard output to the summary.
class ProgressBar
{
public:
    explicit ProgressBar (bool shouldShow)
        : enabled (shouldShow)
    {}

    void show (double fraction)
    {
        if (! enabled)
            return;
        const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        // Redraws only when the whole percentage changes, however small the blocks are. Starting
        // from -1 lets 0% be drawn too.
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent * 40 / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (40 - filled), ' ') << "] " << percent << "%"
                  << std::flush;
    }

    void finish()
    {
        // If nothing was drawn there is no line to end.
        if (enabled && lastPercent >= 0)
            std::cerr << "\n";
    }

private:
    bool enabled;
    int lastPercent = -1;
};

// The result of a step that can fail: an error text and its exit code.
struct Failure
{
    std::string message;
    int code = kExitFailure;
};

// Applies the preset of that exact name: a factory preset before a user
// preset of the same name, which is reported.
std::optional<Failure> applyPreset (CorvaneReverbAudioProcessor& processor, const std::string& name)
{
    auto& manager = processor.getPresetManager();
    const auto& presets = manager.getPresets();
    const auto wanted = juce::String::fromUTF8 (name.c_str());

    std::vector<std::string> names;
    // Indices into presets, -1 for none. The names are collected alongside for the suggestions
    // when nothing matches.
    int found = -1, alsoUser = -1;
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& entry = presets.getReference (i);
        names.push_back (entry.name.toStdString());
        if (entry.name != wanted)
            continue;
        // The first match in list order wins, so a factory preset is taken because it stands
        // earlier in the list. A later user preset of that name is only remembered for the
        // warning.
        if (found < 0)
            found = i;
        else if (entry.factoryIndex < 0 && presets.getReference (found).factoryIndex >= 0)
            alsoUser = i;
    }

    if (found >= 0)
    {
        if (alsoUser >= 0)
            std::cerr << "corvane-render: warning: a user preset is also named '" << name << "' ("
                      << presets.getReference (alsoUser).file.getFullPathName() << "); --preset takes the factory preset" << std::endl;
        if (manager.loadPreset (found))
            return std::nullopt;
        // The name was right but loading failed, so this keeps the default exit code; the unknown
        // names below count as usage errors.
        return Failure { "cannot read preset '" + name + "' from " + presets.getReference (found).file.getFullPathName().toStdString() };
    }

    // The match above is exact while closeNames ignores case, so "hall" doesn't load "Hall" but
    // does suggest it.
    const auto near = render::closeNames (name, names);
    std::string message = "unknown preset '" + name + "'";
    if (near.empty())
        return Failure { message + "; see --list-presets", kExitUsage };

    message += "; close matches:";
    for (size_t i = 0; i < near.size(); ++i)
        message += (i > 0 ? ", \"" : " \"") + near[i] + "\"";
    return Failure { message, kExitUsage };
}

void listPresets()
{
    CorvaneReverbAudioProcessor processor;
    const auto& presets = processor.getPresetManager().getPresets();
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& entry = presets.getReference (i);
        // Escaping keeps a tab or line break inside a name from splitting the columns or the line.
        std::cout << i << "\t\"" << render::escapeControlCharacters (entry.name.toStdString()) << "\"\t"
                  << render::escapeControlCharacters (entry.category.toStdString());
        // Looks back for the factory preset that applyPreset would choose for this name, since the
        // user preset can't be reached by --preset then.
        if (entry.factoryIndex < 0)
            for (int j = 0; j < i; ++j)
                if (presets.getReference (j).factoryIndex >= 0 && presets.getReference (j).name == entry.name)
                {
                    std::cout << "\t(user preset; --preset takes the factory preset " << j << " of the same name)";
                    break;
                }
        std::cout << "\n";
    }
}

// Warnings don't stop the render: the adjusted value is set and the reason goes to standard error.
void applySettings (CorvaneReverbAudioProcessor& processor, const std::vector<render::ParameterSetting>& settings)
{
    for (const auto& setting : settings)
    {
        const auto applied = render::applyValue (specOf (setting.param), setting.value);
        setInGesture (processor.getValueTreeState(), setting.param, applied.value);

        if (! applied.warning.empty())
            std::cerr << "corvane-render: warning: " << applied.warning << std::endl;
    }
}

std::string seconds (double value)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision (2) << value << " s";
    return out.str();
}

// Checks everything it can before the output is created, then renders block by block into a
// pending file. Each failure before commit() returns with the target not yet replaced, so an
// existing output survives a failed run.
int renderFile (const render::Options& options)
{
    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);

    // Resolved first, so a mistyped name leaves no output file behind.
    CorvaneReverbAudioProcessor processor;
    if (options.presetName)
        if (const auto failure = applyPreset (processor, *options.presetName))
            return fail (failure->message, failure->code);

    if (inputFile.isDirectory())
        return fail ("cannot read input '" + options.input + "': it is a folder");
    if (! inputFile.existsAsFile())
        return fail ("cannot read input '" + options.input + "': no such file");
    if (outputFile.isDirectory())
        return fail ("cannot write output '" + options.output + "': it is a folder");
    if (! outputFile.getParentDirectory().isDirectory())
        return fail ("cannot write output '" + options.output + "': no such folder");
    if (render::sameFile (inputFile, outputFile))
        return fail ("output '" + options.output + "' is the input file itself; choose another output", kExitUsage);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));
    if (reader == nullptr)
        return fail ("cannot read input '" + options.input + "': not a readable WAV, AIFF or FLAC file");

    const auto fileChannels = render::channelCount (*reader);
    const double sampleRate = reader->sampleRate;
    // Checked before the count is cast to int and used to size the buffer.
    if (fileChannels < 1 || fileChannels > 2)
        return fail ("input '" + options.input + "' has " + std::to_string (fileChannels)
                     + " channels; only mono and stereo are supported");
    if (sampleRate < 8000.0 || sampleRate > 384000.0)
        return fail ("input '" + options.input + "' has an unsupported sample rate of " + std::to_string ((int) sampleRate) + " Hz");

    // The frames the file really holds, whatever its header says.
    const juce::int64 inputLength = render::framesHeld (inputFile, *reader);
    if (inputLength < reader->lengthInSamples)
        std::cerr << "corvane-render: warning: the header of '" << options.input << "' claims " << reader->lengthInSamples
                  << " frames but the file holds " << inputLength << "; rendering those" << std::endl;

    // A mono file feeds both inputs of the stereo reverb, unless asked to stay mono.
    const int inChannels = (int) fileChannels;
    // For a stereo file both branches give 2, so --mono never mixes down.
    const int channels = options.mono ? inChannels : 2;

    // Declared before the writer, so on an early return the writer is destroyed first and is done
    // with its stream before the pending file goes.
    render::PendingOutput pending (outputFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = pending.createStream();
        if (stream == nullptr)
            return fail ("cannot write output '" + options.output + "': permission denied or disk full");
        // The stream stays owned by the unique_ptr until a writer exists, so it is freed if none
        // can be made.
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 24, {}, 0));
        if (writer == nullptr)
            return fail ("cannot write output '" + options.output + "'");
        stream.release(); // now owned by the writer
    }

    processor.setPlayConfigDetails (channels, channels, sampleRate, options.blockSize);
    // After the preset, so that --set overrides it, and before prepareToPlay, so that the
    // processor is prepared with its final values.
    applySettings (processor, options.settings);
    processor.prepareToPlay (sampleRate, options.blockSize);

    juce::AudioBuffer<float> buffer (channels, options.blockSize);
    juce::MidiBuffer midi;
    // Shown only for inputs longer than ten seconds and when standard error is a terminal, so a
    // log file doesn't fill with carriage returns.
    ProgressBar progress (inputLength > (juce::int64) (10.0 * sampleRate) && isatty (STDERR_FILENO));

    // With --tail this is the exact length: 1.5 s at 44100 Hz gives 66150 frames. Without it, it
    // is only a ceiling, and the loop may stop sooner.
    const auto tailLimit = (juce::int64) std::llround (options.tailSeconds.value_or (processor.getTailLengthSeconds()) * sampleRate);
    const auto quietNeeded = (juce::int64) std::llround (0.5 * sampleRate);
    // About 0.0000316. JUCE treats -100 dB and below as zero gain by default, so this level still
    // gives a usable threshold.
    const float quietThreshold = juce::Decibels::decibelsToGain (-90.0f);
    juce::int64 position = 0, tailDone = 0, quietRun = 0;
    float outputPeak = 0.0f, lastTailPeak = 0.0f;
    bool tailDiedAway = false;

    // Input first, then tail, never both in one block: 1000 frames in blocks of 512 run as 512,
    // 488, then the tail. An empty input goes straight to the tail.
    while (position < inputLength || tailDone < tailLimit)
    {
        const bool inTail = position >= inputLength;
        const int n = (int) (inTail ? std::min ((juce::int64) options.blockSize, tailLimit - tailDone)
                                    : std::min ((juce::int64) options.blockSize, inputLength - position));
        // Block lengths vary, but n never exceeds the size first allocated, and the last argument
        // lets the buffer shrink without allocating again.
        buffer.setSize (channels, n, false, false, true);
        // The buffer still holds the last block's output. In the tail the processor must be fed
        // silence, or the reverb would be fed its own output.
        buffer.clear();
        if (! inTail)
        {
            if (! reader->read (&buffer, 0, n, position, true, inChannels > 1 && channels > 1))
                return fail ("reading '" + options.input + "' failed");
            if (inChannels == 1 && channels == 2)
                buffer.copyFrom (1, 0, buffer, 0, 0, n);
        }

        processor.processBlock (buffer, midi);
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return fail ("writing '" + options.output + "' failed (disk full?)");
        const float blockPeak = peakMagnitude (buffer, channels);
        outputPeak = std::max (outputPeak, blockPeak);

        if (inTail)
        {
            tailDone += n;
            lastTailPeak = blockPeak;
            if (! options.tailSeconds)
            {
                // Only an unbroken run of quiet blocks counts; one louder block starts it again.
                // At 48 kHz the run needs 24000 frames, which blocks of 512 reach after 47 of
                // them, at 24064. Those quiet frames are already written and count towards the
                // tail.
                quietRun = blockPeak < quietThreshold ? quietRun + n : 0;
                if (quietRun >= quietNeeded)
                {
                    tailDiedAway = true;
                    break;
                }
            }
        }
        else
        {
            position += n;
            progress.show ((double) position / (double) inputLength);
        }
    }
    progress.finish();
    processor.releaseResources();

    // Has to happen before commit(), or an unfinished file would be put in place.
    writer.reset(); // flushes the header and the data
    if (! pending.commit())
        return fail ("cannot write output '" + options.output + "': could not put the finished file in place");

    // Zero gain has no finite level in decibels, so it is worded instead. A peak of 0.5 prints as
    // -6.0 dBFS.
    const auto peakDb
        = outputPeak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (outputPeak), 1) + " dBFS" : juce::String ("silent");
    std::cout << "corvane-render: rendered " << options.input << " -> " << options.output
              << (options.presetName ? " with preset \"" + *options.presetName + "\"" : std::string()) << ": "
              << seconds ((double) (position + tailDone) / sampleRate) << " (tail " << seconds ((double) tailDone / sampleRate) << "), "
              << channels << (channels == 1 ? " channel" : " channels") << ", peak " << peakDb << std::endl;

    // Looks at the last block only, so a tail that fell below the threshold less than half a
    // second before the limit gives no warning. A length set by --tail never warns, as the cut was
    // asked for.
    if (! options.tailSeconds && ! tailDiedAway && tailLimit > 0 && lastTailPeak >= quietThreshold)
        std::cerr << "corvane-render: warning: the tail was cut at the " << seconds ((double) tailLimit / sampleRate)
                  << " limit while still at " << juce::String (juce::Decibels::gainToDecibels (lastTailPeak), 1)
                  << " dBFS; ask for more with --tail SECONDS" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const std::vector<std::string> args (argv + 1, argv + argc);
    const auto parsed = render::parseArguments (args);
    if (! parsed.ok())
    {
        // The returned code is dropped here because the usage text may still have to follow the
        // error.
        fail (parsed.error, kExitUsage);
        if (parsed.showUsage)
            std::cerr << render::usage();
        return kExitUsage;
    }

    if (parsed.options.showHelp)
    {
        std::cout << render::usage();
        return 0;
    }
    if (parsed.options.listParameters)
    {
        std::cout << (parsed.options.markdown ? render::parameterTableMarkdown() : render::parameterList());
        return 0;
    }

    // Has to outlive the processors that listPresets and renderFile create. The texts above need
    // no JUCE, so they are printed before it starts.
    juce::ScopedJuceInitialiser_GUI juce;
    if (parsed.options.listPresets)
    {
        listPresets();
        return 0;
    }
    return renderFile (parsed.options);
}
