// Times LV2 reverbs side by side through JUCE's lilv-based LV2 host, as a
// JUCE-based DAW runs them: each at its defaults, 48 kHz stereo noise in
// 512-sample blocks, the plug-ins taking turns round by round so that a busy
// moment of the machine falls on all of them alike. A plug-in with one input
// gets the left channel; its layout is named beside it in the table.
//
//   corvane-peer-bench [--rounds N] [--seconds S] NAME=URI...
//
// Prints, per plug-in, the median CPU time per 10 s of audio, the realtime
// factor, and the speed relative to the first plug-in named. A plug-in after
// the first that cannot be loaded is left out with a message; the first is
// the reference, so the run stops without it.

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
    int inputs = 0, outputs = 0;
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
double timeOnePass (Peer& peer, const juce::AudioBuffer<float>& input)
{
    // The host runs the plug-in in place: the block holds its inputs and its outputs.
    juce::AudioBuffer<float> block (std::max ({ 2, peer.inputs, peer.outputs }), kBlock);
    juce::MidiBuffer midi;
    double seconds = 0.0;
    for (int start = 0; start + kBlock <= input.getNumSamples(); start += kBlock)
    {
        block.clear();
        for (int c = 0; c < std::min (2, peer.inputs); ++c)
            block.copyFrom (c, 0, input, c, start, kBlock);
        const auto begin = std::chrono::steady_clock::now();
        peer.instance->processBlock (block, midi);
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
    for (auto peer = peers.begin(); peer != peers.end();)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, peer->uri);
        juce::String error = "not found on LV2_PATH";
        if (! types.isEmpty())
            peer->instance = format.createInstanceFromDescription (*types[0], kRate, kBlock, error);
        if (peer->instance != nullptr)
        {
            peer->instance->enableAllBuses();
            // A plug-in that is not stereo keeps its own layout: the host refuses any other.
            peer->instance->setPlayConfigDetails (2, 2, kRate, kBlock);
            peer->inputs = peer->instance->getTotalNumInputChannels();
            peer->outputs = peer->instance->getTotalNumOutputChannels();
            if (peer->inputs < 1 || peer->outputs < 1)
            {
                error = "no audio input or no audio output";
                peer->instance.reset();
            }
        }
        if (peer->instance == nullptr)
        {
            const bool reference = peer == peers.begin();
            std::fprintf (stderr, "corvane-peer-bench: cannot load %s (%s): %s%s\n", peer->name.c_str(), peer->uri.c_str(),
                          error.toRawUTF8(), reference ? "" : "; left out");
            if (reference)
                return 1;
            peer = peers.erase (peer);
            continue;
        }
        if (peer->inputs != 2 || peer->outputs != 2)
            peer->name += " (" + std::to_string (peer->inputs) + " in, " + std::to_string (peer->outputs) + " out)";
        peer->instance->prepareToPlay (kRate, kBlock);
        ++peer;
    }

    const auto input = benchmarkNoise ((int) (audioSeconds * kRate), 0.5f);

    // One unmeasured pass each, so every plug-in starts warm.
    for (auto& peer : peers)
        timeOnePass (peer, input);
    for (int round = 0; round < rounds; ++round)
        for (auto& peer : peers)
            peer.secondsPerRound.push_back (timeOnePass (peer, input));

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
