#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane_panel
{
// A run of changes to one parameter as one change gesture: the first change
// begins it and end() closes it, so a host records one undo step or
// automation segment for the run, not one per change.
class ChangeGesture
{
public:
    ~ChangeGesture() { end(); }

    void set (juce::RangedAudioParameter& parameter, float rawValue)
    {
        if (active != &parameter)
        {
            end();
            parameter.beginChangeGesture();
            active = &parameter;
        }
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (rawValue));
    }

    void end()
    {
        if (active != nullptr)
            active->endChangeGesture();
        active = nullptr;
    }

private:
    juce::RangedAudioParameter* active = nullptr;
};

// One turn of the mouse wheel: the notches of a turn are one gesture, and a
// pause ends it.
class WheelGesture : private juce::Timer
{
public:
    void set (juce::RangedAudioParameter& parameter, float rawValue)
    {
        gesture.set (parameter, rawValue);
        startTimer (kPauseMs);
    }

    // A pause this long ends the turn.
    static constexpr int kPauseMs = 300;

private:
    void timerCallback() override
    {
        stopTimer();
        gesture.end();
    }

    ChangeGesture gesture;
};
} // namespace corvane_panel
