// Writes the demo input: a short groove of synthesised drum hits and a chord,
// made here so the project ships no recorded audio.

#include "SingleArgument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double kRate = 48000.0;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;

void addKick (juce::AudioBuffer<float>& out, int start)
{
    // The pitch falls from 155 Hz towards 45 Hz, so the phase is summed sample by sample.
    // Multiplying the current frequency by the time would give a different, wrong sweep.
    float phase = 0.0f;
    // The second condition cuts a hit off at the end of the buffer instead of writing past it.
    for (int i = 0; i < (int) (0.4 * kRate) && start + i < out.getNumSamples(); ++i)
    {
        const float t = (float) i / (float) kRate;
        phase += kTwoPi * (45.0f + 110.0f * std::exp (-t * 30.0f)) / (float) kRate;
        const float s = 0.8f * std::sin (phase) * std::exp (-t * 9.0f);
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.addSample (c, start + i, s);
    }
}

// Writes channels 0 and 1 directly, so the buffer must have at least two. The tone is equal on
// both sides and the noise slightly weaker on the right, which keeps the two channels from being
// identical.
void addSnare (juce::AudioBuffer<float>& out, int start, juce::Random& random)
{
    for (int i = 0; i < (int) (0.25 * kRate) && start + i < out.getNumSamples(); ++i)
    {
        const float t = (float) i / (float) kRate;
        const float body = 0.3f * std::sin (kTwoPi * 190.0f * t) * std::exp (-t * 25.0f);
        const float noise = 0.45f * (random.nextFloat() * 2.0f - 1.0f) * std::exp (-t * 18.0f);
        out.addSample (0, start + i, body + noise);
        out.addSample (1, start + i, body + 0.9f * noise);
    }
}

void addHat (juce::AudioBuffer<float>& out, int start, juce::Random& random)
{
    float previous = 0.0f;
    for (int i = 0; i < (int) (0.05 * kRate) && start + i < out.getNumSamples(); ++i)
    {
        const float t = (float) i / (float) kRate;
        const float white = random.nextFloat() * 2.0f - 1.0f;
        const float s = 0.18f * (white - previous) * std::exp (-t * 90.0f); // differenced noise: bright
        previous = white;
        out.addSample (0, start + i, 0.8f * s);
        out.addSample (1, start + i, s);
    }
}

void addChord (juce::AudioBuffer<float>& out, int start, double seconds)
{
    // Each note sums four harmonics weighted 1, 1/4, 1/9 and 1/16. The envelope rises over the
    // first 25 ms (t * 40 reaches 1 at 0.025 s), which avoids a click at the start.
    const float notes[] { 220.0f, 261.63f, 329.63f, 392.0f }; // A minor seventh
    for (int i = 0; i < (int) (seconds * kRate) && start + i < out.getNumSamples(); ++i)
    {
        const float t = (float) i / (float) kRate;
        const float envelope = std::min (1.0f, t * 40.0f) * std::exp (-t * 1.6f);
        float s = 0.0f;
        for (auto f : notes)
            for (int h = 1; h <= 4; ++h)
                s += std::sin (kTwoPi * f * (float) h * t) / (float) (h * h);
        out.addSample (0, start + i, 0.09f * envelope * s);
        out.addSample (1, start + i, 0.09f * envelope * s);
    }
}
} // namespace

int main (int argc, char* argv[])
{
    // Past this point argc is 2, which the uses of argv[1] below rely on.
    if (const auto exitCode = corvane::usageExitCode (argc, argv, "usage: corvane-demo-input OUT.wav\n"))
        return *exitCode;

    juce::AudioBuffer<float> audio (2, (int) (4.0 * kRate));
    // The hits are added to what the buffer holds, and a new AudioBuffer is not zeroed.
    audio.clear();
    // A fixed seed gives the same noise on each run. Snare and hat draw from the one generator, so
    // adding or moving a hit changes the noise of those after it.
    juce::Random random (20261213);

    const int beat = (int) (0.5 * kRate); // 120 BPM
    // A beat is 24000 samples: kicks fall at 0, 24000, 48000 and 72000, snares on the second and
    // fourth, hats half a beat later.
    for (int b = 0; b < 4; ++b)
    {
        addKick (audio, b * beat);
        if (b % 2 == 1)
            addSnare (audio, b * beat, random);
        addHat (audio, b * beat + beat / 2, random);
    }
    // Starts at sample 54000 and lasts 57600, so it ends at 2.325 s and the rest of the four
    // seconds is silent.
    addChord (audio, 2 * beat + beat / 4, 1.2);

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // JUCE's file stream starts at the end of an existing file, so without this the new WAV would
    // be appended to the old one.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        std::cerr << "corvane-demo-input: error: cannot write '" << argv[1] << "'\n";
        return 1;
    }

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return 0;
}
