/*
 * Brings the displays and keys in line with the parameter values and the data entry model.
 * refreshPanel sets the texts and then calls refreshIndicators, which can also run alone and hands
 * switch keys to updateSwitchKey.
 */
#include "CorvaneReverbAudioProcessorEditor.h"

#include "KeyLooks.h"

void CorvaneReverbAudioProcessorEditor::refreshPanel()
{
    const auto texts = dataEntry.displayTexts ([this] (corvane::Param param) { return rawValue (param); });
    for (size_t i = 0; i < displays.size(); ++i)
        displays[i].setText (texts[i]);

    refreshIndicators();
}

void CorvaneReverbAudioProcessorEditor::updateSwitchKey (PanelKey& switchKey, const corvane_panel::KeyRow& row)
{
    const bool on = switchKey.getToggleState();
    switchKey.setLegends (corvane_panel::switchLegend (row, on), {});
    switchKey.setLit (on);
}

// Every key's LED and dimming as the model gives them.
void CorvaneReverbAudioProcessorEditor::refreshIndicators()
{
    const std::function<float (corvane::Param)> raw = [this] (corvane::Param param) { return rawValue (param); };

    for (size_t i = 0; i < corvane_panel::kKeys.size(); ++i)
    {
        const auto& row = corvane_panel::kKeys[i];
        // Keys and table rows are paired by index, so both must keep the same order.
        auto& panelKey = keys[i];
        const auto look = corvane_panel::keyLook (row, raw, dataEntry.selectedPage(), panelKey.getToggleState());

        panelKey.setDimmed (look.dimmed);
        // A key with a parameter takes its LED from its toggle state; for others, a look without a
        // lit value leaves the LED as it was.
        if (row.param)
            updateSwitchKey (panelKey, row);
        else if (look.lit)
            panelKey.setLit (*look.lit);
    }
}
