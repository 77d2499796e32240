#pragma once

#include "PanelOverlays.h"
#include "views/PanelFields.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvane
{
// The pointer anywhere on the panel. A press outside the typed entry field
// closes the field as losing focus does (the keys never take focus
// themselves), and a press outside text and overlays gives the panel the
// keyboard. The tooltips come with the pointer and go with it.
class PanelPointer : private juce::MouseListener
{
public:
    // The tooltips are drawn inside `tipParent`, so they scale with the panel.
    PanelPointer (juce::Component& panel, juce::Component& tipParent, ValueEntryField& entryField, const PanelOverlays& overlays);
    ~PanelPointer() override;

    // The tooltip window looks for the pointer eight times a second, so it
    // lives only while the pointer is over the panel: a panel left alone stays asleep.
    void follow();

private:
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override { follow(); }

    static constexpr int kTooltipDelayMs = 700;
    juce::Component& panel;
    juce::Component& tipParent;
    ValueEntryField& entryField;
    const PanelOverlays& overlays;
    std::optional<juce::TooltipWindow> tooltipWindow;
};
} // namespace corvane
