#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

namespace
{
// The echo pages a mode does not use.
bool isPageDimmedIn (EffectMode mode, const juce::String& id)
{
    switch (mode)
    {
        case EffectMode::reverb: return id == "k1" || id == "k2";
        case EffectMode::echo1: return id == "k2" || id == "t2";
        case EffectMode::echo2: return false;
        case EffectMode::delay1: return id == "k1" || id == "k2" || id == "t2";
        case EffectMode::delay2: return id == "k1" || id == "k2";
    }
    return false;
}
} // namespace

void CorvaneReverbAudioProcessorEditor::refreshPanel()
{
    const auto texts = dataEntry.displayTexts ([this] (const juce::String& id) { return rawValue (id); });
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
        const float value = rawValue (group.paramId);
        for (size_t k = 0; k < 4; ++k)
            (*filterRows[row])[k].setLit (group.isLit ((int) k, value));
    }

    const auto voicing = (Voicing) juce::roundToInt (rawValue ("preset"));
    const auto mode = (EffectMode) juce::roundToInt (rawValue ("effectMode"));

    for (size_t i = 0; i < pageKeys.size(); ++i)
    {
        const juce::String id (corvane::parameterPages[i].paramId);
        pageKeys[i].setDimmed (isPageDimmed (id));
        pageKeys[i].setLit (dataEntry.selectedPage() == id);
    }

    // REVERB A to D stand for the voicings in order, ECHO 1 to DELAY 2 for the echo modes.
    for (size_t k = 0; k < 4; ++k)
    {
        reverbKeys[k].setLit (mode == EffectMode::reverb && voicing == (Voicing) k);
        echoKeys[k].setLit (mode == corvane::kEchoPrograms[k].effectMode);
    }

    buzzerKey.setLit (buzzerKey.getToggleState());
}

bool CorvaneReverbAudioProcessorEditor::isPageDimmed (const juce::String& id) const
{
    return isPageDimmedIn ((EffectMode) juce::roundToInt (rawValue ("effectMode")), id);
}
