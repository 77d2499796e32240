#pragma once

#include "CorvaneReverbAudioProcessor.h"
#include "Parameters.h"
#include "ParamText.h"

#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the preset tests.
namespace corvane::test
{
// A fresh, empty folder under the temporary folder, deleted with everything in it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

float rawValue (CorvaneReverbAudioProcessor& processor, Param param);
// Outside a change gesture, as a host's automation writes it.
void setValue (CorvaneReverbAudioProcessor& processor, Param param, float value);

// Two raw values that differ by less than a rounding error of the normalised form.
bool sameValue (float a, float b);

// What the host sees of parameter changes, in order.
class HostEventRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        change,
        end
    };

    struct Event
    {
        Kind kind;
        int parameterIndex;
        float normalisedValue;
    };

    explicit HostEventRecorder (juce::AudioProcessor& processorToWatch);
    ~HostEventRecorder() override;

    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

private:
    juce::AudioProcessor& processor;
};

// Counts change messages once they are delivered.
struct ChangeCounter : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};
} // namespace corvane::test
