#include "CorvaneReverbAudioProcessor.h"

#include "AudioLevels.h"
#include "BoundedXml.h"
#include "editor/CorvaneReverbAudioProcessorEditor.h"
#include "presets/MemorySlots.h"

#include <map>

using namespace corvane;

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout CorvaneReverbAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : kParameters)
    {
        const juce::ParameterID id { juce::String (spec.id.data(), spec.id.size()) };
        const juce::String name (spec.name.data(), spec.name.size());

        switch (spec.kind)
        {
            case ParameterKind::floating:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step), spec.defaultValue));
                break;

            case ParameterKind::choice:
            {
                juce::StringArray items;
                for (int i = 0; i < spec.numChoices; ++i)
                    items.add (juce::String (spec.choices[i].data(), spec.choices[i].size()));
                layout.add (std::make_unique<juce::AudioParameterChoice> (id, name, items, (int) spec.defaultValue));
                break;
            }

            case ParameterKind::toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (id, name, spec.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

//==============================================================================
CorvaneReverbAudioProcessor::CorvaneReverbAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager (valueTreeState)
{
    for (size_t i = 0; i < kParameters.size(); ++i)
        rawValues[i] = valueTreeState.getRawParameterValue (juce::String (kParameters[i].id.data(), kParameters[i].id.size()));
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
void CorvaneReverbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = valueTreeState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void CorvaneReverbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = corvane::xml::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
        return;

    valueTreeState.replaceState (restorableState (juce::ValueTree::fromXml (*xml)));
}

namespace
{
bool isFiniteNumber (const juce::var& value) { return std::isfinite ((double) value); }
} // namespace

// The tree to hand the framework: one PARAM child per parameter, in the
// current order, with a finite value inside its range, and the memory
// properties. The framework applies every child whose id names a parameter,
// the last one winning, and would let a "nan" through; here only PARAM
// children count, a value that is not a finite number is passed over, a
// parameter the block does not mention keeps its current value, and anything
// else in the block is dropped rather than saved again.
juce::ValueTree CorvaneReverbAudioProcessor::restorableState (const juce::ValueTree& incoming) const
{
    std::map<juce::String, float> values;
    for (const auto& child : incoming)
    {
        if (! child.hasType ("PARAM"))
            continue;
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (valueTreeState.getParameter (child.getProperty ("id").toString()));
        if (parameter == nullptr)
            continue;

        const auto* value = child.getPropertyPointer ("value");
        if (value == nullptr)
            values[parameter->getParameterID()] = parameter->convertFrom0to1 (parameter->getDefaultValue());
        else if (isFiniteNumber (*value))
            values[parameter->getParameterID()] = (float) juce::jlimit<double> (parameter->getNormalisableRange().start,
                                                                             parameter->getNormalisableRange().end, (double) *value);
    }

    juce::ValueTree restored (valueTreeState.state.getType());
    for (int i = 0; i < incoming.getNumProperties(); ++i)
    {
        const auto name = incoming.getPropertyName (i);
        const auto& value = incoming.getProperty (name);
        if (! memories::isMemoryProperty (name.toString()))
            continue;
        if (! memories::isValueProperty (name.toString()))
            restored.setProperty (name, value, nullptr);
        else if (isFiniteNumber (value))
            restored.setProperty (name, (double) value, nullptr);
    }

    for (const auto& current : valueTreeState.state)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (valueTreeState.getParameter (current.getProperty ("id").toString()));
        if (parameter == nullptr || ! current.hasType ("PARAM"))
            continue;

        const auto found = values.find (parameter->getParameterID());
        // Snapped as the parameter will snap it, so the tree says what the parameter holds.
        const float value = found != values.end() ? parameter->convertFrom0to1 (parameter->convertTo0to1 (found->second))
                                                  : parameter->convertFrom0to1 (parameter->getValue());
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", parameter->getParameterID(), nullptr);
        child.setProperty ("value", value, nullptr);
        restored.appendChild (child, nullptr);
    }
    return restored;
}

//==============================================================================
juce::AudioProcessorEditor* CorvaneReverbAudioProcessor::createEditor()
{
    return new CorvaneReverbAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneReverbAudioProcessor(); }
