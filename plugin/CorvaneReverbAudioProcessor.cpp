#include "CorvaneReverbAudioProcessor.h"

#include "AudioLevels.h"
#include "BoundedXml.h"
#include "CorvaneReverbAudioProcessorEditor.h"
#include "Parameters.h"
#include "SavedState.h"

using namespace corvane;

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout CorvaneReverbAudioProcessor::createParameterLayout()
{
    return corvane::createParameterLayout();
}

//==============================================================================
CorvaneReverbAudioProcessor::CorvaneReverbAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (valueTreeState)
{
    for (const auto& row : kParameters)
        rawValues[(size_t) row.param] = valueTreeState.getRawParameterValue (paramId (row.param));
}

CorvaneReverbAudioProcessor::~CorvaneReverbAudioProcessor() = default;

const juce::String CorvaneReverbAudioProcessor::getName() const { return "Corvane"; }

// VST3 validators reject a program without a name.
const juce::String CorvaneReverbAudioProcessor::getProgramName (int) { return "Default"; }

bool CorvaneReverbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void CorvaneReverbAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    inputPeak.store (0.0f);
}

void CorvaneReverbAudioProcessor::releaseResources() { engine.reset(); }

//==============================================================================
void CorvaneReverbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    // One NaN from a host would otherwise live on in the tank filters until the next prepare.
    sanitise (buffer, false);

    updateMeter (inputLevelDb, buffer, rate);

    juce::ScopedNoDenormals noDenormals;

    updateHostTempo();

    for (int c = numInputs; c < numOutputs; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    runTestClick (buffer, rate);

    const float inputBlockPeak = peakMagnitude (buffer, std::min (buffer.getNumChannels(), numInputs));

    fillSnapshot (rawValues, hostBpm.load(), primaryParams, secondaryParams);
    engine.process (buffer, primaryParams, secondaryParams, circuitDna);

    sanitise (buffer, true);
    updateMeter (outputLevelDb, buffer, rate);

    if (inputBlockPeak > inputPeak.load())
        inputPeak.store (std::min (inputBlockPeak, 1.5f));
}

void CorvaneReverbAudioProcessor::updateHostTempo()
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (*bpm > 20.0 && *bpm < 400.0)
                    hostBpm.store (*bpm);
}

// A 16-sample raised-cosine click at a block start, repeated about every 0.75 s while the key is on.
void CorvaneReverbAudioProcessor::runTestClick (juce::AudioBuffer<float>& buffer, double sampleRate)
{
    constexpr int clickLength = 16;
    const int numSamples = buffer.getNumSamples();

    if (buzzerOn.load())
    {
        if (buzzerCountdown <= 0)
        {
            buzzerSamplesLeft = clickLength;
            buzzerCountdown = std::max (1, (int) std::nearbyint (sampleRate * 0.75));
        }
        buzzerCountdown -= numSamples;
    }
    else
    {
        buzzerCountdown = 0;
    }

    if (buzzerTrigger.exchange (false))
        buzzerSamplesLeft = clickLength;

    if (buzzerSamplesLeft <= 0)
        return;

    const int count = std::min (numSamples, buzzerSamplesLeft);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int k = 0; k < count; ++k)
        {
            const auto position = (double) (k - buzzerSamplesLeft + clickLength);
            data[k] += (float) (0.85 * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * position / 15.0)));
        }
    }
    buzzerSamplesLeft -= count;
}

//==============================================================================
// The host calls both from C or through COM: no exception may leave them.
void CorvaneReverbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        if (const auto xml = corvane::state::toXml (valueTreeState.copyState()))
            copyXmlToBinary (*xml, destData);
    }
    catch (const std::exception&)
    {
        destData.reset();
    }
}

void CorvaneReverbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        const auto xml = corvane::xml::parseStateBlock (data, sizeInBytes);
        if (xml != nullptr && xml->hasTagName (valueTreeState.state.getType()))
            valueTreeState.replaceState (corvane::state::restorable (*xml, valueTreeState));
    }
    catch (const std::exception&)
    {
        // A block that cannot be read is ignored, as a damaged one is.
    }
}

//==============================================================================
juce::AudioProcessorEditor* CorvaneReverbAudioProcessor::createEditor()
{
    return new CorvaneReverbAudioProcessorEditor (
        { *this, valueTreeState, presetManager, inputLevelDb, outputLevelDb, inputPeak, buzzerOn, buzzerTrigger });
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneReverbAudioProcessor(); }
