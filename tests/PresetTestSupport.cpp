/*
 * Gives the preset tests a throwaway folder, raw parameter reads and writes, and a log of host
 * notifications. The folder and the listener registration both last as long as the objects that
 * hold them.
 */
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

float rawValue (CorvaneReverbAudioProcessor& processor, Param param) { return rawValueOf (processor.getValueTreeState(), param); }

void setValue (CorvaneReverbAudioProcessor& processor, Param param, float value)
{
    auto& parameter = parameterOf (processor.getValueTreeState(), param);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// The tolerance is relative above 1 and absolute below it: against b = 4000 a difference of about
// 0.4 passes, against b = 0.5 only 0.0001.
bool sameValue (float a, float b) { return std::abs (a - b) <= 1.0e-4f * std::max (1.0f, std::abs (b)); }

HostEventRecorder::HostEventRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    processor.addListener (this);
}

// The recorder must be destroyed before the processor it watches, because this call uses the
// stored reference.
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
