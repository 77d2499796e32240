#include "CorvaneReverbAudioProcessor.h"

#include "AudioLevels.h"
#include "BoundedXml.h"
#include "CorvaneReverbAudioProcessorEditor.h"
#include "PanelLayout.h"
#include "Parameters.h"
#include "SavedState.h"

using namespace corvane;

namespace
{
// Part of the saved state: under another name, the width in states already saved would no longer
// be found.
const juce::Identifier kEditorWidthAttribute ("editorWidth");
}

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
    // Fetched once the parameters exist, then read by fillSnapshot for every rendered block.
    rawValues = rawValueHolders (valueTreeState);
}

CorvaneReverbAudioProcessor::~CorvaneReverbAudioProcessor() = default;

const juce::String CorvaneReverbAudioProcessor::getName() const { return "Corvane"; }

// VST3 validators reject a program without a name.
const juce::String CorvaneReverbAudioProcessor::getProgramName (int) { return "Default"; }

// Accepts mono to mono and stereo to stereo. Mono in with stereo out is refused because both sides
// must be equal.
bool CorvaneReverbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void CorvaneReverbAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate);
    inputPeak.store (0.0f);
    // Sized here so that crossfade need not allocate on the audio thread. The size is held to 1 to
    // 65536 samples; crossfade deals with larger blocks itself.
    dryCopy.setSize (2, juce::jlimit (1, 1 << 16, maximumExpectedSamplesPerBlock));
    // Ten milliseconds, 480 samples at 48 kHz. At least 1, because crossfade divides by it.
    fadeLength = juce::jmax (1, juce::roundToInt (0.01 * sampleRate));
    bypass = Bypass::off;
}

void CorvaneReverbAudioProcessor::releaseResources() { engine.reset(); }

//==============================================================================
void CorvaneReverbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The first block after a bypassed one starts a fade from the dry input. Later blocks carry it
    // on until crossfade sets the state to off.
    if (bypass == Bypass::on || bypass == Bypass::fadingOut)
    {
        bypass = Bypass::fadingIn;
        fadePosition = 0;
    }
    if (bypass == Bypass::fadingIn)
        crossfade (buffer, true);
    else
        render (buffer);
}

void CorvaneReverbAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (bypass == Bypass::off || bypass == Bypass::fadingIn)
    {
        bypass = Bypass::fadingOut;
        fadePosition = 0;
    }
    // Once the state is on, the buffer is not touched here, so the input passes through as it
    // came.
    if (bypass == Bypass::fadingOut)
        crossfade (buffer, false);

    for (int c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

// Renders the block and blends it with its own dry input, carrying fadePosition from block to
// block until fadeLength is reached. The engine is rendered in both directions, so its tail is
// still heard while fading out.
void CorvaneReverbAudioProcessor::crossfade (juce::AudioBuffer<float>& buffer, bool towardsRendered)
{
    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), dryCopy.getNumChannels());
    // A block larger than prepared for switches at once rather than allocate.
    if (numSamples > dryCopy.getNumSamples())
    {
        // Counts the fade as finished, so the end of this method changes the state in the same
        // block. Towards bypass the buffer is left alone and already holds the dry input.
        fadePosition = fadeLength;
        if (towardsRendered)
            render (buffer);
    }
    else
    {
        // The dry input must be copied first, since render overwrites the buffer.
        for (int c = 0; c < channels; ++c)
            dryCopy.copyFrom (c, 0, buffer, c, 0, numSamples);
        render (buffer);

        const int start = fadePosition;
        for (int c = 0; c < channels; ++c)
        {
            const float* dry = dryCopy.getReadPointer (c);
            float* out = buffer.getWritePointer (c);
            for (int i = 0; i < numSamples; ++i)
            {
                // With a 480-sample fade and 256-sample blocks, the second block starts at 256:
                // its sample 100 has 356 / 480, about 0.74, and from sample 224 on the share stays
                // at 1.
                const float rendered = std::min (1.0f, (float) (start + i) / (float) fadeLength);
                const float gain = towardsRendered ? rendered : 1.0f - rendered;
                out[i] = dry[i] + gain * (out[i] - dry[i]);
            }
        }
        fadePosition = start + numSamples;
    }

    if (fadePosition < fadeLength)
        return;
    if (towardsRendered)
        bypass = Bypass::off;
    else
    {
        // Faded out: the tail is forgotten, and the bypass passes the input alone.
        bypass = Bypass::on;
        engine.reset();
    }
}

void CorvaneReverbAudioProcessor::render (juce::AudioBuffer<float>& buffer)
{
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    // One NaN from a host would otherwise live on in the tank filters until the next prepare.
    const float inputLevel = sanitise (buffer, false);
    updateMeter (inputLevelDb, inputLevel, buffer.getNumSamples(), rate);

    juce::ScopedNoDenormals noDenormals;

    updateHostTempo();

    for (int c = numInputs; c < numOutputs; ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    const bool clicked = runTestClick (buffer, rate);

    // What the input meter measured, unless the click or the cleared channels changed it since.
    const float inputBlockPeak = clicked || numInputs < buffer.getNumChannels()
        ? peakMagnitude (buffer, std::min (buffer.getNumChannels(), numInputs))
        : inputLevel;

    fillSnapshot (rawValues, hostBpm.load(), engineSettings, engineSettingsSource);
    engine.process (buffer, engineSettings, circuitDna);

    updateMeter (outputLevelDb, sanitise (buffer, true), buffer.getNumSamples(), rate);

    // Plain stores, as the meters': the panel reads each value on its own.
    if (inputBlockPeak > inputPeak.load())
        inputPeak.store (std::min (inputBlockPeak, 1.5f), std::memory_order_relaxed);
}

void CorvaneReverbAudioProcessor::updateHostTempo()
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (*bpm > 20.0 && *bpm < 400.0)
                    hostBpm.store (*bpm, std::memory_order_relaxed);
}

// A 16-sample raised-cosine click at a block start, repeated about every 0.75 s while the key is on.
bool CorvaneReverbAudioProcessor::runTestClick (juce::AudioBuffer<float>& buffer, double sampleRate)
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

    // Looked at before it is taken: the locked exchange costs more than the load of a key seldom pressed.
    if (buzzerTrigger.load() && buzzerTrigger.exchange (false))
        buzzerSamplesLeft = clickLength;

    if (buzzerSamplesLeft <= 0)
        return false;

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
    return true;
}

//==============================================================================
// The host calls both from C or through COM: no exception may leave them.
void CorvaneReverbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        if (const auto xml = corvane::state::toXml (valueTreeState.copyState()))
        {
            if (const int width = editorWidth.load(); width > 0)
                xml->setAttribute (kEditorWidthAttribute, width);
            copyXmlToBinary (*xml, destData);
        }
    }
    catch (const std::exception&)
    {
        // Leaves the host an empty block instead of a half-written one.
        destData.reset();
    }
}

void CorvaneReverbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        const auto xml = corvane::xml::parseStateBlock (data, sizeInBytes);
        // Text that cannot be parsed, or whose root has another name, leaves the current state as
        // it is.
        if (xml != nullptr && xml->hasTagName (valueTreeState.state.getType()))
        {
            valueTreeState.replaceState (corvane::state::restorable (*xml, valueTreeState));
            // A width the editor cannot take is passed over.
            const int width = xml->getIntAttribute (kEditorWidthAttribute);
            if (width >= corvane_panel::layout::smallestWidth && width <= corvane_panel::layout::largestWidth)
                editorWidth.store (width);
        }
    }
    catch (const std::exception&)
    {
        // A block that cannot be read is ignored, as a damaged one is.
    }
}

//==============================================================================
corvane::PanelLink CorvaneReverbAudioProcessor::panelLink() noexcept
{
    // Filled by position: the two level meters have the same type, so swapping them would compile
    // unnoticed.
    return { *this, valueTreeState, presetManager, inputLevelDb, outputLevelDb, inputPeak, buzzerOn, buzzerTrigger, editorWidth };
}

juce::AudioProcessorEditor* CorvaneReverbAudioProcessor::createEditor() { return new CorvaneReverbAudioProcessorEditor (panelLink()); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneReverbAudioProcessor(); }
