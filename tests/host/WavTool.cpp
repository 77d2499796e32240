// Test files for the LV2 checks.
//   corvane-wav-tool make OUT.wav            2 s, 48 kHz, stereo 32-bit float: 0.5 s of noise, then silence
//   corvane-wav-tool check OUT.wav           finite, within [-1, 1], not silent, tail after the input stopped
//   corvane-wav-tool lv2-render URI IN OUT   IN through the LV2 plug-in found under ~/.lv2, by JUCE's
//                                            lilv-based LV2 host, in 512-sample blocks
//   corvane-wav-tool vst3-render BUNDLE IN OUT  the same through the VST3 bundle, by JUCE's VST3 host

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <random>

namespace
{
// make and check share these three values, so a change to one alters the file written and the
// length expected. At 48000 Hz, 2 seconds is 96000 samples per channel, of which the first 24000
// hold noise.
constexpr double kRate = 48000.0;
constexpr double kBurstSeconds = 0.5;
constexpr double kSeconds = 2.0;

// Returns 0, or 2 when the file cannot be written. The fixed seed gives the same samples on every
// run, so results of two renders can be compared.
int make (const juce::File& file)
{
    juce::AudioBuffer<float> audio (2, (int) (kSeconds * kRate));
    audio.clear();
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < (int) (kBurstSeconds * kRate); ++i)
            audio.setSample (c, i, noise (random));

    // FileOutputStream opens an existing file at its end, so without this the new WAV data would
    // follow the old.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), kRate, 2, 32, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 2;
    }
    return 0;
}

enum class Format
{
    lv2,
    vst3
};

// Reads the whole input into memory, lets the plug-in overwrite it block by block, then writes it
// at the input's sample rate and length. Whatever the plug-in would still sound after the last
// input sample is not captured, so the input must carry its own silence. Returns 0, or 2 on any
// failure it detects.
int render (Format kind, const juce::String& identifier, const juce::File& in, const juce::File& out)
{
    // Without an application factory JUCE's X error handler ends the process.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    // Declared before the formats and the plug-in so that it is destroyed after them; hosting
    // needs JUCE's message manager alive throughout.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (in), true));
    if (reader == nullptr)
    {
        std::cerr << "cannot read " << in.getFullPathName() << "\n";
        return 2;
    }
    juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    // The cast gives both arms of the conditional one type; the reference then names one of the
    // two locals, and the rest of the function does not depend on the format.
    juce::AudioPluginFormat& format = kind == Format::vst3 ? static_cast<juce::AudioPluginFormat&> (vst3) : lv2;

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    // An identifier can yield several descriptions, and the first one is used below.
    if (types.isEmpty())
    {
        std::cerr << "no " << format.getName() << " plug-in " << identifier << "\n";
        return 2;
    }

    constexpr int blockSize = 512;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], reader->sampleRate, blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "cannot instantiate " << identifier << ": " << error << "\n";
        return 2;
    }

    plugin->prepareToPlay (reader->sampleRate, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // This buffer refers to the memory of audio instead of copying it, so the output lands in
        // place. The last block may be short: with 96000 samples, block 188 starts at 95744 and
        // has 256 samples, which is within the maximum promised to prepareToPlay.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (blockSize, audio.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }
    plugin->releaseResources();
    plugin.reset();

    out.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (out), reader->sampleRate, 2, 32, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 2;
    }
    return 0;
}

// Returns 0 when the file passes, 1 when it was read but fails a condition, and 2 when it cannot
// be read. The printed line shows the measured values in both of the first two cases.
int check (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        return 2;
    }

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    // Measuring begins half a second after the noise ends, at sample 48000 for a 48 kHz file, so
    // sound that merely trails the input briefly does not count as a tail.
    const int tailStart = (int) ((kBurstSeconds + 0.5) * reader->sampleRate);
    int nonFinite = 0;
    float peak = 0.0f;
    double tailSquares = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float x = audio.getSample (c, i);
            // One NaN or infinity would spoil the sum, so such samples are counted and left out of
            // both measurements. The count alone fails the file later.
            if (! std::isfinite (x))
            {
                ++nonFinite;
                continue;
            }
            peak = std::max (peak, std::abs (x));
            if (i >= tailStart)
                tailSquares += (double) x * x;
        }

    // A file that ends before tailStart would give a zero or negative count; the lower limit of 1
    // keeps the division valid and the result at 0. For a full stereo file the divisor is 48000 *
    // 2 = 96000.
    const double tailRms = std::sqrt (tailSquares / std::max (1.0, (double) (audio.getNumSamples() - tailStart) * audio.getNumChannels()));
    std::cout << file.getFileName() << ": " << audio.getNumChannels() << " channels, " << audio.getNumSamples() << " samples, " << nonFinite
              << " non-finite, peak " << peak << ", tail RMS " << tailRms << "\n";

    // A file straight from make does not pass: its tail is pure zeros, so tailRms is 0. It has to
    // go through a plug-in that adds a tail.
    const bool ok = audio.getNumChannels() == 2 && audio.getNumSamples() == (int) (kSeconds * kRate) && nonFinite == 0 && peak <= 1.0f
        && peak > 1.0e-3f && tailRms > 1.0e-4;
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "make")
        return make (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (argc == 3 && juce::String (argv[1]) == "check")
        return check (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // The URI is passed on unchanged because it is not a path, while the VST3 bundle below is made
    // absolute first.
    if (argc == 5 && juce::String (argv[1]) == "lv2-render")
        return render (Format::lv2, argv[2], juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]),
                       juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
    if (argc == 5 && juce::String (argv[1]) == "vst3-render")
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        return render (Format::vst3, cwd.getChildFile (argv[2]).getFullPathName(), cwd.getChildFile (argv[3]), cwd.getChildFile (argv[4]));
    }

    std::cerr << "usage: corvane-wav-tool make|check FILE.wav | lv2-render URI IN.wav OUT.wav | vst3-render BUNDLE IN.wav OUT.wav\n";
    return 2;
}
