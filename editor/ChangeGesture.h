#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One turn of the mouse wheel as one change gesture: the first notch begins
// it, each notch sets the value, and a pause ends it, so a host records one
// undo step or automation segment, not one per notch.
namespace corvane_panel
{
class WheelGesture : private juce::Timer
{
public:
    ~WheelGesture() override { end(); }

    void set (juce::RangedAudioParameter& parameter, float rawValue)
    {
        if (active != &parameter)
        {
            end();
            parameter.beginChangeGesture();
            active = &parameter;
        }
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (rawValue));
        startTimer (kPauseMs);
    }

    void end()
    {
        stopTimer();
        if (active != nullptr)
            active->endChangeGesture();
        active = nullptr;
    }

    bool isActive() const noexcept { return active != nullptr; }

    // A pause this long ends the turn.
    static constexpr int kPauseMs = 300;

private:
    void timerCallback() override { end(); }

    juce::RangedAudioParameter* active = nullptr;
};
} // namespace corvane_panel
