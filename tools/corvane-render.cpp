// Offline renderer: runs an audio file through the plug-in's processor and
// writes the result, reverb tail included, as a 24-bit WAV.

#include "RenderOptions.h"
#include "plugin/AudioLevels.h"
#include "plugin/CorvaneReverbAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <unistd.h>

using namespace corvane;

namespace
{
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

int fail (const std::string& message, int code = kExitFailure)
{
    std::cerr << "corvane-render: error: " << message << std::endl;
    return code;
}

class ProgressBar
{
public:
    explicit ProgressBar (bool shouldShow) : enabled (shouldShow) {}

    void show (double fraction)
    {
        if (! enabled)
            return;
        const int percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int filled = percent * 40 / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (40 - filled), ' ') << "] " << percent << "%" << std::flush;
    }

    void finish()
    {
        if (enabled && lastPercent >= 0)
            std::cerr << "\n";
    }

private:
    bool enabled;
    int lastPercent = -1;
};

// Applies the preset of that exact name (factory presets first); an error text otherwise.
std::string applyPreset (CorvaneReverbAudioProcessor& processor, const std::string& name)
{
    auto& manager = processor.getPresetManager();
    const auto& presets = manager.getPresets();

    std::vector<std::string> names;
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& entry = presets.getReference (i);
        if (entry.name == juce::String::fromUTF8 (name.c_str()))
        {
            if (manager.loadPreset (i))
                return {};
            return "cannot read preset '" + name + "' from " + entry.file.getFullPathName().toStdString();
        }
        names.push_back (entry.name.toStdString());
    }

    const auto near = render::closeNames (name, names);
    std::string message = "unknown preset '" + name + "'";
    if (near.empty())
        return message + "; see --list-presets";

    message += "; close matches:";
    for (size_t i = 0; i < near.size(); ++i)
        message += (i > 0 ? ", \"" : " \"") + near[i] + "\"";
    return message;
}

void listPresets()
{
    CorvaneReverbAudioProcessor processor;
    const auto& presets = processor.getPresetManager().getPresets();
    for (int i = 0; i < presets.size(); ++i)
        std::cout << i << "\t\"" << presets[i].name << "\"\t" << presets[i].category << "\n";
}

void applySettings (CorvaneReverbAudioProcessor& processor, const std::vector<render::ParameterSetting>& settings)
{
    for (const auto& setting : settings)
    {
        const auto& spec = kParameters[(size_t) setting.parameterIndex];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (
            processor.getValueTreeState().getParameter (juce::String (spec.id.data(), spec.id.size())));

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
        parameter->endChangeGesture();

        const float applied = parameter->convertFrom0to1 (parameter->getValue());
        if (setting.value < spec.minimum || setting.value > spec.maximum)
            std::cerr << "corvane-render: warning: " << spec.id << "=" << setting.value << " is outside "
                      << spec.minimum << " .. " << spec.maximum << "; using " << applied << std::endl;
    }
}

int renderFile (const render::Options& options)
{
    // Resolved first, so a mistyped name leaves no output file behind.
    CorvaneReverbAudioProcessor processor;
    if (options.presetName)
        if (const auto error = applyPreset (processor, *options.presetName); ! error.empty())
            return fail (error, kExitUsage);

    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);

    if (! inputFile.existsAsFile())
        return fail ("cannot read input '" + options.input + "': no such file");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inputFile));
    if (reader == nullptr)
        return fail ("cannot read input '" + options.input + "': not a readable WAV, AIFF or FLAC file");

    const int channels = (int) reader->numChannels;
    const double sampleRate = reader->sampleRate;
    if (channels < 1 || channels > 2)
        return fail ("input '" + options.input + "' has " + std::to_string (channels) + " channels; only mono and stereo are supported");
    if (sampleRate < 8000.0 || sampleRate > 384000.0)
        return fail ("input '" + options.input + "' has an unsupported sample rate of " + std::to_string ((int) sampleRate) + " Hz");

    if (outputFile.isDirectory() || ! outputFile.getParentDirectory().isDirectory())
        return fail ("cannot write output '" + options.output + "': no such folder");

    // Written beside the target and renamed at the end, so OUT is never half-written.
    juce::TemporaryFile temporary (outputFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return fail ("cannot write output '" + options.output + "': permission denied or disk full");
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 24, {}, 0));
        if (writer == nullptr)
            return fail ("cannot write output '" + options.output + "'");
        stream.release(); // now owned by the writer
    }

    processor.setPlayConfigDetails (channels, channels, sampleRate, options.blockSize);
    applySettings (processor, options.settings);
    processor.prepareToPlay (sampleRate, options.blockSize);

    juce::AudioBuffer<float> buffer (channels, options.blockSize);
    juce::MidiBuffer midi;
    const juce::int64 inputLength = reader->lengthInSamples;
    ProgressBar progress (inputLength > (juce::int64) (10.0 * sampleRate) && isatty (STDERR_FILENO));

    const auto tailLimit = (juce::int64) std::llround (options.tailSeconds.value_or (processor.getTailLengthSeconds()) * sampleRate);
    const auto quietNeeded = (juce::int64) std::llround (0.5 * sampleRate);
    const float quietThreshold = juce::Decibels::decibelsToGain (-90.0f);
    juce::int64 position = 0, tailDone = 0, quietRun = 0;

    while (position < inputLength || tailDone < tailLimit)
    {
        const bool inTail = position >= inputLength;
        const int n = (int) (inTail ? std::min ((juce::int64) options.blockSize, tailLimit - tailDone)
                                    : std::min ((juce::int64) options.blockSize, inputLength - position));
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        if (! inTail && ! reader->read (&buffer, 0, n, position, true, channels > 1))
            return fail ("reading '" + options.input + "' failed");

        processor.processBlock (buffer, midi);
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return fail ("writing '" + options.output + "' failed (disk full?)");

        if (inTail)
        {
            tailDone += n;
            if (! options.tailSeconds)
            {
                quietRun = peakMagnitude (buffer, channels) < quietThreshold ? quietRun + n : 0;
                if (quietRun >= quietNeeded)
                    break;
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

    writer.reset(); // flushes and closes the file
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot write output '" + options.output + "': could not replace the file");

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const std::vector<std::string> args (argv + 1, argv + argc);
    const auto parsed = render::parseArguments (args);
    if (! parsed.ok())
    {
        fail (parsed.error, kExitUsage);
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
        std::cout << render::parameterList();
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    if (parsed.options.listPresets)
    {
        listPresets();
        return 0;
    }
    return renderFile (parsed.options);
}
