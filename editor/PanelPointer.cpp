/*
 * Handles presses and tooltips for the panel and its children. mouseDown settles the entry field
 * first and the keyboard focus second. Of the handlers here only mouseEnter calls follow, so the
 * owner must call it too for the tooltip window to go after the pointer has left.
 */
#include "PanelPointer.h"

namespace corvane
{
PanelPointer::PanelPointer (juce::Component& panelToWatch, juce::Component& parentOfTips, ValueEntryField& field,
                            const PanelOverlays& openOverlays)
    : panel (panelToWatch),
      tipParent (parentOfTips),
      entryField (field),
      overlays (openOverlays)
{
    panel.addMouseListener (this, true);
}

PanelPointer::~PanelPointer() { panel.removeMouseListener (this); }

void PanelPointer::follow()
{
    const bool pointerOnPanel = panel.isMouseOver (true);
    // A tip still showing as the pointer leaves keeps its window until a later call.
    if (pointerOnPanel && ! tooltipWindow)
        tooltipWindow.emplace (&tipParent, kTooltipDelayMs);
    else if (! pointerOnPanel && tooltipWindow && ! tooltipWindow->isVisible())
        tooltipWindow.reset();
}

void PanelPointer::mouseDown (const juce::MouseEvent& e)
{
    if (entryField.isOpenBeside (e.eventComponent))
        entryField.close (panel);

    // The press may land on a component inside a text editor, so its parents are searched too.
    const bool inText = dynamic_cast<juce::TextEditor*> (e.eventComponent) != nullptr
        || e.eventComponent->findParentComponentOfClass<juce::TextEditor>() != nullptr;
    if (! inText && ! overlays.contains (e.eventComponent) && panel.isShowing())
        panel.grabKeyboardFocus();
}
} // namespace corvane
