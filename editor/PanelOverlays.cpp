/*
 * Opens and closes the two overlays on the canvas. Each sits in an owning pointer that is null
 * while it is closed, so the pointer itself is the record of its state. toggle creates or destroys
 * the component and then calls shown. An overlay's own close button goes through closeLater, which
 * ends in the same toggle, so shown hears of that closing too.
 */
#include "PanelOverlays.h"

#include "PanelGeometry.h"
#include "PanelLayout.h"
#include "views/CurveViews.h"
#include "views/PresetBrowser.h"

namespace corvane
{
PanelOverlays::PanelOverlays (juce::Component& canvasToCover, const PanelLink& pluginToShow, std::function<void (Overlay, bool)> onShown)
    : canvas (canvasToCover),
      plugin (pluginToShow),
      shown (std::move (onShown))
{}

// Gives the pointer by reference, so toggle can fill or reset the member itself.
std::unique_ptr<juce::Component>& PanelOverlays::held (Overlay overlay)
{
    return overlay == Overlay::presetBrowser ? presetBrowser : curvePanel;
}

void PanelOverlays::toggle (Overlay overlay)
{
    auto& open = held (overlay);
    if (open != nullptr)
    {
        open.reset();
        shown (overlay, false);
        return;
    }

    open = create (overlay);
    open->setBounds (corvane_panel::layout::toRect (corvane_panel::layout::overlay));
    canvas.addAndMakeVisible (*open);
    // Raised above an overlay opened earlier; false means it doesn't ask for the keyboard focus.
    open->toFront (false);
    shown (overlay, true);
}

std::unique_ptr<juce::Component> PanelOverlays::create (Overlay overlay)
{
    if (overlay == Overlay::presetBrowser)
    {
        auto browser = std::make_unique<PresetBrowser> (plugin.presets);
        browser->setComponentID ("presetBrowser");
        browser->onClose = [this] { closeLater (Overlay::presetBrowser); };
        return browser;
    }
    auto curves = std::make_unique<CurvePanel> (plugin.state);
    curves->setComponentID ("curvePanel");
    curves->onClose = [this] { closeLater (Overlay::curvePanel); };
    return curves;
}

void PanelOverlays::closeLater (Overlay overlay)
{
    auto& open = held (overlay);
    if (open == nullptr)
        return;
    // Hidden but still held, so a key press before the callback runs closes it rather than opening
    // a new one.
    open->setVisible (false);
    // Only if this very overlay is still open then: its key may have closed it
    // first. While it lives, so do these overlays, which own it.
    juce::Component::SafePointer<juce::Component> closing (open.get());
    juce::MessageManager::callAsync (
        [this, closing, overlay]
        {
            if (closing != nullptr && held (overlay).get() == closing.getComponent())
                toggle (overlay);
        });
}

bool PanelOverlays::contains (const juce::Component* component) const
{
    // Matches descendants at any depth, but not the overlay component itself.
    for (const auto* open : { presetBrowser.get(), curvePanel.get() })
        if (open != nullptr && open->isParentOf (component))
            return true;
    return false;
}

void PanelOverlays::refreshCurves()
{
    // The cast of a null pointer gives null, so nothing happens while the curve panel is closed.
    if (auto* curves = dynamic_cast<CurvePanel*> (curvePanel.get()))
        curves->refresh();
}
} // namespace corvane
