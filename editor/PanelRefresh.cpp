#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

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

    for (size_t i = 0; i < pageKeys.size(); ++i)
    {
        const juce::String id (corvane::parameterPages[i].paramId);
        pageKeys[i].setDimmed (isPageDimmed (id));
        pageKeys[i].setLit (dataEntry.selectedPage() == id);
    }

    const int preset = juce::roundToInt (rawValue ("preset"));
    const int mode = juce::roundToInt (rawValue ("effectMode"));

    for (size_t k = 0; k < 4; ++k)
    {
        reverbKeys[k].setLit (mode == 0 && preset == (int) k);
        echoKeys[k].setLit (mode == (int) k + 1);
    }

    buzzerKey.setLit (buzzerKey.getToggleState());
}

bool CorvaneReverbAudioProcessorEditor::isPageDimmed (const juce::String& id) const
{
    switch (juce::roundToInt (rawValue ("effectMode")))
    {
        case 0: return id == "k1" || id == "k2";
        case 1: return id == "k2" || id == "t2";
        case 3: return id == "k1" || id == "k2" || id == "t2";
        case 4: return id == "k1" || id == "k2";
        default: return false;
    }
}
