// Engine speed: 10 s of 48 kHz stereo noise in 512-sample blocks, the
// defaults in blocks of 16 to 2048 samples, and one or sixteen engines side
// by side. The realtime counter is audio seconds per CPU second.
// CORVANE_CODE_PATH=baseline|avx2|avx512 pins the engine's code path.

#include "BenchmarkInput.h"
#include "CircuitDna.h"
#include "ParameterSnapshot.h"
#include "ReverbEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

using namespace corvane;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kSeconds = 10;

const CircuitDna kDna = corvane::kSerialDna;

EngineSettings busySettings()
{
    EngineSettings s = corvane::defaultEngineSettings();
    s.effectMode = EffectMode::delay2;
    s.pingPong = true;
    s.k1 = 0.6f;
    s.routing = Routing::reverbIntoDelay;
    s.detune = 1.2f;
    s.vintageConv = true;
    s.modDepth = 100.0f;
    return s;
}

void runEngine (benchmark::State& state, const EngineSettings& settings, float amplitude, int blockSize = 512)
{
    const int totalSamples = (int) kRate * kSeconds;
    const auto source = benchmarkNoise (totalSamples, amplitude);

    ReverbEngine engine;
    engine.prepare (kRate);
    state.SetLabel (ReverbEngine::nameOf (engine.getCodePath()));
    juce::AudioBuffer<float> block (2, blockSize);

    // As in the plug-in's callback: denormals flushed to zero.
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= totalSamples; start += blockSize)
        {
            block.copyFrom (0, 0, source, 0, start, blockSize);
            block.copyFrom (1, 0, source, 1, start, blockSize);
            engine.process (block, settings, kDna);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }

    state.counters["realtime"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    // CPU nanoseconds per stereo sample: time / (samples / 1e9).
    state.counters["ns_per_sample"] = benchmark::Counter ((double) totalSamples * (double) state.iterations() / 1e9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Engines side by side in one process, each on its own copy of the input,
// block by block in turn as a host runs its instances. The time per instance
// against one engine's shows what sharing the caches costs.
void instances (benchmark::State& state)
{
    const int count = (int) state.range (0);
    constexpr int blockSize = 512;
    const int totalSamples = (int) kRate * kSeconds;
    const auto source = benchmarkNoise (totalSamples, 0.5f);
    const auto settings = corvane::defaultEngineSettings();

    std::vector<std::unique_ptr<ReverbEngine>> engines;
    for (int i = 0; i < count; ++i)
    {
        engines.push_back (std::make_unique<ReverbEngine>());
        engines.back()->prepare (kRate);
    }
    state.SetLabel (ReverbEngine::nameOf (engines.front()->getCodePath()));
    juce::AudioBuffer<float> block (2, blockSize);

    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= totalSamples; start += blockSize)
            for (auto& engine : engines)
            {
                block.copyFrom (0, 0, source, 0, start, blockSize);
                block.copyFrom (1, 0, source, 1, start, blockSize);
                engine->process (block, settings, kDna);
                benchmark::DoNotOptimize (block.getReadPointer (0));
            }
    }

    // CPU nanoseconds per stereo sample of one instance.
    state.counters["ns_per_sample"] = benchmark::Counter ((double) totalSamples * (double) count * (double) state.iterations() / 1e9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void defaults (benchmark::State& state) { runEngine (state, corvane::defaultEngineSettings(), 0.5f); }
void busy (benchmark::State& state) { runEngine (state, busySettings(), 0.5f); }
void busySilence (benchmark::State& state) { runEngine (state, busySettings(), 0.0f); }
void defaultsInBlocksOf (benchmark::State& state) { runEngine (state, corvane::defaultEngineSettings(), 0.5f, (int) state.range (0)); }
} // namespace

BENCHMARK (defaults)->Unit (benchmark::kMillisecond);
BENCHMARK (busy)->Unit (benchmark::kMillisecond);
BENCHMARK (busySilence)->Unit (benchmark::kMillisecond);
BENCHMARK (instances)->Arg (1)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (defaultsInBlocksOf)->RangeMultiplier (2)->Range (16, 2048)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
