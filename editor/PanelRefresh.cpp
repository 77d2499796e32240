#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

namespace
{
// The echo pages a mode does not use.
bool isPageDimmedIn (EffectMode mode, std::optional<corvane::Param> param)
{
    using corvane::Param;
    switch (mode)
    {
        case EffectMode::reverb: return param == Param::k1 || param == Param::k2;
        case EffectMode::echo1: return param == Param::k2 || param == Param::t2;
        case EffectMode::echo2: return false;
        case EffectMode::delay1: return param == Param::k1 || param == Param::k2 || param == Param::t2;
        case EffectMode::delay2: return param == Param::k1 || param == Param::k2;
    }
    return false;
}
} // namespace

void CorvaneReverbAudioProcessorEditor::refreshPanel()
{
    const auto texts = dataEntry.displayTexts ([this] (corvane::Param param) { return rawValue (param); });
    for (size_t i = 0; i < displays.size(); ++i)
        displays[i].setText (texts[i]);

    updateSwitchKey (vintageKey, "VINTAGE OUT");
    updateSwitchKey (delaySyncKey, "DELAY SYNC");
    updateSwitchKey (pingPongKey, "PING-PONG");

    refreshIndicators();
}

void CorvaneReverbAudioProcessorEditor::updateSwitchKey (PanelKey& key, const juce::String& name)
{
    const bool on = key.getToggleState();
    key.setLegends (name + (on ? " - ON" : " - OFF"), {});
    key.setLit (on);
}

void CorvaneReverbAudioProcessorEditor::refreshIndicators()
{
    const auto filterRows = filterKeyRows();
    for (size_t row = 0; row < 4; ++row)
    {
        const auto& group = corvane::kFilterKeyGroups[row];
        const float value = rawValue (group.param);
        for (size_t k = 0; k < 4; ++k)
            (*filterRows[row])[k].setLit (group.isLit ((int) k, value));
    }

    const auto voicing = (Voicing) juce::roundToInt (rawValue (corvane::Param::preset));
    const auto mode = (EffectMode) juce::roundToInt (rawValue (corvane::Param::effectMode));

    for (size_t i = 0; i < pageKeys.size(); ++i)
    {
        const auto param = corvane::parameterPages[i].param;
        pageKeys[i].setDimmed (isPageDimmed (param));
        pageKeys[i].setLit (dataEntry.selectedPage() == param);
    }

    // REVERB A to D stand for the voicings in order, ECHO 1 to DELAY 2 for the echo modes.
    for (size_t k = 0; k < 4; ++k)
    {
        reverbKeys[k].setLit (mode == EffectMode::reverb && voicing == (Voicing) k);
        echoKeys[k].setLit (mode == corvane::kEchoPrograms[k].effectMode);
    }

    buzzerKey.setLit (buzzerKey.getToggleState());
}

bool CorvaneReverbAudioProcessorEditor::isPageDimmed (std::optional<corvane::Param> param) const
{
    return isPageDimmedIn ((EffectMode) juce::roundToInt (rawValue (corvane::Param::effectMode)), param);
}
