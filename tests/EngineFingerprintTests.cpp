// The engine's output, fingerprinted bit for bit. Every code path the engine
// is built with must give these samples; CORVANE_CODE_PATH pins the path a
// run uses, and the build runs these tests once per path.

#include "CircuitDna.h"
#include "ParameterSnapshot.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

using namespace corvane;

namespace
{
struct Setting
{
    const char* name;
    EngineSettings settings;
};

Setting defaults() { return { "defaults", corvane::defaultEngineSettings() }; }

Setting busy()
{
    Setting s = { "busy", corvane::defaultEngineSettings() };
    s.settings.size = 100.0f;
    s.settings.effectMode = EffectMode::delay2;
    s.settings.pingPong = true;
    s.settings.k1 = 0.6f;
    s.settings.routing = Routing::reverbIntoDelay;
    s.settings.detune = 1.2f;
    s.settings.vintageConv = true;
    s.settings.modDepth = 100.0f;
    return s;
}

// Echo into the reverb, a short dark room, the sub tap.
Setting echoIntoRoom()
{
    Setting s = { "echoIntoRoom", corvane::defaultEngineSettings() };
    s.settings.decay = 30.0f;
    s.settings.predelay = 5.0f;
    s.settings.size = 20.0f;
    s.settings.dryWet = 80.0f;
    s.settings.preset = Voicing::broadcast;
    s.settings.effectMode = EffectMode::echo1;
    s.settings.routing = Routing::delayIntoReverb;
    s.settings.k1 = 0.5f;
    s.settings.t1 = 90.0f;
    s.settings.subDelay = 40.0f;
    s.settings.subLevel = 0.5f;
    s.settings.rtLow = 1.8f;
    s.settings.rtHigh = 0.4f;
    return s;
}

// An echo about a chunk long, whose reads swing across the chunk's writes
// with the line's wobble, and a detune so faint that it switches on and off
// with the input level.
Setting shortEchoFaintDetune()
{
    Setting s = { "shortEchoFaintDetune", corvane::defaultEngineSettings() };
    s.settings.effectMode = EffectMode::delay2;
    s.settings.t1 = 1.36f;
    s.settings.t2 = 30.0f;
    s.settings.k1 = 0.5f;
    s.settings.k2 = 0.4f;
    s.settings.detune = 0.0045f;
    s.settings.inputLink = 0.7f;
    return s;
}

// FNV-1a over the bit patterns of every output sample, channel after channel.
uint64_t fingerprint (const std::vector<std::vector<float>>& channels)
{
    uint64_t hash = 14695981039346656037ull;
    for (const auto& channel : channels)
        for (const float x : channel)
        {
            uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

// One second of noise at the given peak, then a second of silence for the tail.
uint64_t renderFingerprint (const Setting& setting, double rate, int blockSize, int numChannels, float peak)
{
    const int half = (int) rate;
    std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) (2 * half), 0.0f));
    uint32_t seed = 7;
    for (int i = 0; i < half; ++i)
        for (auto& channel : channels)
        {
            seed = seed * 1664525u + 1013904223u;
            channel[(size_t) i] = peak * ((float) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f);
        }

    ReverbEngine engine;
    engine.prepare (rate);
    std::vector<float*> pointers (channels.size());
    for (int start = 0; start < 2 * half; start += blockSize)
    {
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;
        engine.process (pointers.data(), numChannels, std::min (blockSize, 2 * half - start), setting.settings, corvane::kSerialDna);
    }
    return fingerprint (channels);
}

struct Case
{
    Setting setting;
    double rate;
    int blockSize, numChannels;
    float peak;
    uint64_t expected;
};

TEST (EngineFingerprint, EveryCodePathGivesTheSamplesOfTheReference)
{
    ReverbEngine probe;
    probe.prepare (48000.0);
    const char* pinned = std::getenv ("CORVANE_CODE_PATH");
    if (pinned != nullptr && std::strcmp (pinned, ReverbEngine::nameOf (probe.getCodePath())) != 0)
        GTEST_SKIP() << "this processor has no " << pinned << " code path";
    std::cout << "code path: " << ReverbEngine::nameOf (probe.getCodePath()) << "\n";

    const Case cases[] = {
        { defaults(), 48000.0, 512, 2, 0.5f, 0x1359285ee738de43ull },
        { busy(), 48000.0, 512, 2, 0.5f, 0x21817affd49b6b5aull },
        { echoIntoRoom(), 48000.0, 512, 2, 0.5f, 0xd7ccdacddcdc7f41ull },
        { defaults(), 8000.0, 512, 2, 0.5f, 0xc951390f16e80352ull },
        { defaults(), 22050.0, 512, 2, 0.5f, 0xef19a8a17a5fcafeull },
        { busy(), 44100.0, 512, 2, 0.5f, 0xcc123ffe387fd515ull },
        { defaults(), 96000.0, 512, 2, 0.5f, 0xd90b16935537c43aull },
        // Below 4 kHz the longest read sets the lines' span, not the rate.
        { busy(), 3000.0, 37, 2, 0.5f, 0xa4f909bbed60515cull },
        { defaults(), 48000.0, 7, 2, 0.5f, 0x1359285ee738de43ull },
        { busy(), 48000.0, 32, 2, 0.5f, 0x21817affd49b6b5aull },
        { echoIntoRoom(), 48000.0, 32, 2, 0.5f, 0xd7ccdacddcdc7f41ull },
        { defaults(), 48000.0, 4096, 1, 0.5f, 0xde0ec7d330f8b8d1ull },
        // Loud enough to bend the tanks' knee and the output limiter.
        { busy(), 48000.0, 64, 2, 4.0f, 0xee50c04ab599907dull },
        { shortEchoFaintDetune(), 48000.0, 512, 2, 0.5f, 0xa55335c6c4dee11full },
    };

    for (const auto& c : cases)
    {
        const auto got = renderFingerprint (c.setting, c.rate, c.blockSize, c.numChannels, c.peak);
        EXPECT_EQ (got, c.expected) << c.setting.name << " at " << c.rate << " Hz in blocks of " << c.blockSize << ", " << c.numChannels
                                    << " channel(s), peak " << c.peak << ": 0x" << std::hex << got;
    }
}
} // namespace
