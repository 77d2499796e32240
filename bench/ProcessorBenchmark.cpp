// The plug-in's whole block callback (parameter snapshot, engine, meters) at
// the defaults, in blocks of 16 to 2048 samples of 48 kHz stereo noise. The
// per-sample figure shows what each block costs on top of its samples.

#include "BenchmarkInput.h"
#include "CorvaneReverbAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kSeconds = 5;

void processorInBlocksOf (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int totalSamples = (int) kRate * kSeconds;
    const auto source = benchmarkNoise (totalSamples, 0.5f);

    CorvaneReverbAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, kRate, blockSize);
    processor.prepareToPlay (kRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= totalSamples; start += blockSize)
        {
            block.copyFrom (0, 0, source, 0, start, blockSize);
            block.copyFrom (1, 0, source, 1, start, blockSize);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }
    }
    processor.releaseResources();

    state.counters["ns_per_sample"] = benchmark::Counter ((double) totalSamples * (double) state.iterations() / 1e9,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (processorInBlocksOf)->RangeMultiplier (2)->Range (16, 2048)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
