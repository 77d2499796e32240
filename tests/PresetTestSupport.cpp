#include "PresetTestSupport.h"

namespace corvane::test
{
ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("corvane-preset-test-" + juce::Uuid().toString(), {}, false))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder() { folder.deleteRecursively(); }

float rawValue (CorvaneReverbAudioProcessor& processor, std::string_view id)
{
    return processor.getValueTreeState().getRawParameterValue (juce::String (id.data(), id.size()))->load();
}

void setValue (CorvaneReverbAudioProcessor& processor, std::string_view id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (juce::String (id.data(), id.size()));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool sameValue (float a, float b) { return std::abs (a - b) <= 1.0e-4f * std::max (1.0f, std::abs (b)); }

HostEventRecorder::HostEventRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    processor.addListener (this);
}

HostEventRecorder::~HostEventRecorder() { processor.removeListener (this); }

void HostEventRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    events.push_back ({ Kind::change, index, value });
}

void HostEventRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    events.push_back ({ Kind::begin, index, 0.0f });
}

void HostEventRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.push_back ({ Kind::end, index, 0.0f });
}
} // namespace corvane::test
