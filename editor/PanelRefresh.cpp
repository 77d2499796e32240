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

    refreshIndicators();
}

void CorvaneReverbAudioProcessorEditor::updateSwitchKey (PanelKey& switchKey, const char* name)
{
    const bool on = switchKey.getToggleState();
    switchKey.setLegends (juce::String (name) + (on ? " - ON" : " - OFF"), {});
    switchKey.setLit (on);
}

// Every key's LED from its row of the key table.
void CorvaneReverbAudioProcessorEditor::refreshIndicators()
{
    using corvane_panel::KeyLight;
    const auto voicing = (Voicing) juce::roundToInt (rawValue (corvane::Param::preset));
    const auto mode = (EffectMode) juce::roundToInt (rawValue (corvane::Param::effectMode));

    for (size_t i = 0; i < corvane_panel::kKeys.size(); ++i)
    {
        const auto& row = corvane_panel::kKeys[i];
        auto& panelKey = keys[i];

        switch (row.light)
        {
            case KeyLight::filterValue:
            {
                const auto& group = corvane::kFilterKeyGroups[(size_t) corvane_panel::filterSection (row.group)];
                panelKey.setLit (group.isLit (row.index, rawValue (group.paramId)));
                break;
            }
            case KeyLight::selectedPage:
            {
                const auto param = corvane::parameterPages[(size_t) row.index].paramId;
                panelKey.setDimmed (isPageDimmed (param));
                panelKey.setLit (dataEntry.selectedPage() == param);
                break;
            }
            // REVERB A to D stand for the voicings in order, ECHO 1 to DELAY 2 for the echo modes.
            case KeyLight::reverbProgram: panelKey.setLit (mode == EffectMode::reverb && voicing == (Voicing) row.index); break;
            case KeyLight::echoProgram: panelKey.setLit (mode == corvane::kEchoPrograms[(size_t) row.index].effectMode); break;
            case KeyLight::ownState:
                if (row.param)
                    updateSwitchKey (panelKey, row.upperLegend);
                else
                    panelKey.setLit (panelKey.getToggleState());
                break;
            case KeyLight::overlayOpen:
            case KeyLight::never: break;
        }
    }
}

bool CorvaneReverbAudioProcessorEditor::isPageDimmed (std::optional<corvane::Param> param) const
{
    return isPageDimmedIn ((EffectMode) juce::roundToInt (rawValue (corvane::Param::effectMode)), param);
}
