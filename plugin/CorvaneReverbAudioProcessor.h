#pragma once

#include "CircuitDna.h"
#include "PanelLink.h"
#include "ParameterSnapshot.h"
#include "PresetManager.h"
#include "ReverbEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The object the host creates: owns the parameters and the engine, runs the
// audio callback, publishes meters and the test click, saves and restores state.
class CorvaneReverbAudioProcessor : public juce::AudioProcessor
{
public:
    CorvaneReverbAudioProcessor();
    ~CorvaneReverbAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The host's bypass: the input passes; the reverb fades out over 10 ms and
    // forgets its tail, so nothing from before plays when the bypass ends, and
    // fades back in the same way.
    using AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 12.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return valueTreeState; }
    corvane::PresetManager& getPresetManager() noexcept { return presetManager; }

    // What the panel reaches of the plug-in.
    corvane::PanelLink panelLink() noexcept;

    std::atomic<bool> buzzerTrigger { false };
    std::atomic<bool> buzzerOn { false };
    std::atomic<float> inputLevelDb { -100.0f };
    std::atomic<float> outputLevelDb { -100.0f };
    std::atomic<double> hostBpm { 120.0 };
    // The editor's width as the user last set it (its height is half); 0 until
    // then. Kept in the state, so the Standalone and a project reopen at it.
    std::atomic<int> editorWidth { 0 };

private:
    juce::AudioProcessorValueTreeState valueTreeState;
    corvane::PresetManager presetManager;
    corvane::ReverbEngine engine;

    int buzzerSamplesLeft = 0;
    int buzzerCountdown = 0;
    std::atomic<float> inputPeak { 0.0f };

    const corvane::CircuitDna circuitDna = corvane::makeCircuitDna (corvane::circuitSerial);
    corvane::RawParameterValues rawValues {};
    corvane::EngineSettings engineSettings;
    corvane::SnapshotSource engineSettingsSource;

    void updateHostTempo();
    // The whole signal path over one block, in place.
    void render (juce::AudioBuffer<float>& buffer);
    // Crossfades from what the buffer holds to what render makes of it (in) or back (out).
    void crossfade (juce::AudioBuffer<float>& buffer, bool towardsRendered);

    enum class Bypass
    {
        off,
        fadingOut,
        on,
        fadingIn
    };
    Bypass bypass = Bypass::off;
    int fadePosition = 0, fadeLength = 480;
    juce::AudioBuffer<float> dryCopy; // sized in prepareToPlay
    // Adds the test click where it falls in this block; true when it did.
    bool runTestClick (juce::AudioBuffer<float>& buffer, double sampleRate);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReverbAudioProcessor)
};
