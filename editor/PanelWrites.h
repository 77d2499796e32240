#pragma once

#include "ChangeGesture.h"
#include "Parameters.h"

namespace corvane
{
// How the panel reads and writes the parameters. A press writes each
// parameter in a change gesture of its own, so a host records each press as a
// step it can undo; a turn of the wheel and a drag on a page key are one
// gesture each.
class PanelWrites
{
public:
    explicit PanelWrites (const juce::AudioProcessorValueTreeState& stateToWrite)
        : state (stateToWrite),
          raw (rawValueHolders (stateToWrite))
    {}

    float value (Param param) const { return load (raw, param); }

    void set (Param param, float value) { setInGesture (state, param, value); }
    // Pairs of a parameter and its value.
    template <typename Writes> void set (const Writes& writes)
    {
        for (const auto& [param, value] : writes)
            set (param, value);
    }

    void wheel (Param param, float value) { wheelGesture.set (parameterOf (state, param), value); }
    void drag (Param param, float value) { dragGesture.set (parameterOf (state, param), value); }
    void endDrag() { dragGesture.end(); }

private:
    const juce::AudioProcessorValueTreeState& state;
    const RawParameterValues raw;
    corvane_panel::WheelGesture wheelGesture;
    corvane_panel::ChangeGesture dragGesture; // from a page key's press to its release
};
} // namespace corvane
