// Times LV2 reverbs side by side through JUCE's lilv-based LV2 host, as a
// JUCE-based DAW runs them: each at its defaults, 48 kHz stereo noise in
// 512-sample blocks, the plug-ins taking turns round by round so that a busy
// moment of the machine falls on all of them alike.
//
//   corvane-peer-bench [--rounds N] [--seconds S] NAME=URI...
//
// Prints, per plug-in, the median CPU time per 10 s of audio, the realtime
// factor, and the speed relative to the first plug-in named.

#include "BenchmarkInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

struct Peer
{
    std::string name, uri;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<double> secondsPerRound;
};

int usage (const char* message)
{
    if (message != nullptr)
        std::fprintf (stderr, "corvane-peer-bench: %s\n", message);
    std::fprintf (message != nullptr ? stderr : stdout,
                  "usage: corvane-peer-bench [--rounds N] [--seconds S] NAME=URI...\n"
                  "Times LV2 plug-ins found on LV2_PATH at their defaults, 48 kHz stereo noise in 512-sample blocks,\n"
                  "in interleaved rounds (default 7 rounds of 10 s each).\n");
    return message != nullptr ? 2 : 0;
}

// One pass of the input through the plug-in, in blocks; the CPU seconds it took.
double timeOnePass (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> block (std::max (2, plugin.getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer midi;
    double seconds = 0.0;
    for (int start = 0; start + kBlock <= input.getNumSamples(); start += kBlock)
    {
        block.clear();
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, kBlock);
        const auto begin = std::chrono::steady_clock::now();
        plugin.processBlock (block, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
    }
    return seconds;
}
} // namespace

int main (int argc, char** argv)
{
    int rounds = 7;
    double audioSeconds = 10.0;
    std::vector<Peer> peers;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage (nullptr);
        if ((arg == "--rounds" || arg == "--seconds") && i + 1 < argc)
        {
            const double value = std::atof (argv[++i]);
            if (! (value >= 1.0 && value <= 1000.0))
                return usage ("--rounds and --seconds take a number from 1 to 1000");
            (arg == "--rounds" ? rounds = (int) value : audioSeconds = value);
            continue;
        }
        const auto equals = arg.find ('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == arg.size())
            return usage (("not NAME=URI: " + arg).c_str());
        peers.push_back ({ arg.substr (0, equals), arg.substr (equals + 1), nullptr, {} });
    }
    if (peers.empty())
        return usage ("name at least one plug-in");

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::LV2PluginFormat format;
    for (auto& peer : peers)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, peer.uri);
        juce::String error = "not found on LV2_PATH";
        if (! types.isEmpty())
            peer.instance = format.createInstanceFromDescription (*types[0], kRate, kBlock, error);
        if (peer.instance == nullptr)
        {
            std::fprintf (stderr, "corvane-peer-bench: cannot load %s (%s): %s\n", peer.name.c_str(), peer.uri.c_str(), error.toRawUTF8());
            return 1;
        }
        peer.instance->enableAllBuses();
        peer.instance->setPlayConfigDetails (2, 2, kRate, kBlock);
        peer.instance->prepareToPlay (kRate, kBlock);
    }

    const auto input = benchmarkNoise ((int) (audioSeconds * kRate), 0.5f);

    // One unmeasured pass each, so every plug-in starts warm.
    for (auto& peer : peers)
        timeOnePass (*peer.instance, input);
    for (int round = 0; round < rounds; ++round)
        for (auto& peer : peers)
            peer.secondsPerRound.push_back (timeOnePass (*peer.instance, input));

    auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    };
    const double reference = median (peers.front().secondsPerRound);
    std::printf ("| plug-in | ms per 10 s | realtime | speed vs %s |\n|---|---|---|---|\n", peers.front().name.c_str());
    for (auto& peer : peers)
    {
        const double seconds = median (peer.secondsPerRound);
        std::printf ("| %s | %.1f | %.0fx | %.2fx |\n", peer.name.c_str(), 1000.0 * seconds * 10.0 / audioSeconds, audioSeconds / seconds,
                     reference / seconds);
        peer.instance->releaseResources();
    }
    return 0;
}
