#include "CorvaneReverbAudioProcessorEditor.h"

#include "PanelPrograms.h"
#include "ParameterPages.h"

#include <cmath>

void CorvaneReverbAudioProcessorEditor::refreshPanel()
{
    using namespace corvane;

    const float decay = rawValue ("decay");
    const float outputGain = rawValue ("outputGain");
    const float predelay = rawValue ("predelay");
    const float dryWet = rawValue ("dryWet");

    const auto* page = findPage (selectedPage);
    const int slot = page != nullptr ? page->displaySlot : 1;
    const float pageValue = rawValue (selectedPage);
    const auto pageText = entryText.isNotEmpty() ? entryText
                                                 : (pageStep < 0.1f ? withDecimals (pageValue, 2) : defaultForm (pageValue));

    displays[0].setText (slot == 0 && entryText.isNotEmpty() ? entryText : withDecimals (decayToSeconds (decay), 1));
    displays[1].setText (slot == 1 ? pageText : withDecimals (outputGain, 2));
    displays[2].setText (paddedTo3 (slot == 2 ? pageText : roundedText (predelay)));
    displays[3].setText (slot == 3 && entryText.isNotEmpty() ? entryText : roundedText (dryWet));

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
    std::array<PanelKey, 4>* filterRows[] { &lowCutKeys, &highCutKeys, &rtLowKeys, &rtHighKeys };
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
        pageKeys[i].setLit (selectedPage == id);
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
