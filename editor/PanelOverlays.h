#pragma once

#include "PanelLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvane
{
// The preset browser and the curve panel over the panel. Each opens and closes
// by its key, and closes by its own close button too. The two are independent:
// both may be open, the later one on top.
class PanelOverlays
{
public:
    enum class Overlay
    {
        presetBrowser,
        curvePanel
    };

    // `shown` hears of every opening and closing, to light the overlay's key.
    PanelOverlays (juce::Component& canvas, const PanelLink& plugin, std::function<void (Overlay, bool open)> shown);

    void toggle (Overlay overlay);
    // Whether the component lies inside an open overlay.
    bool contains (const juce::Component* component) const;
    void refreshCurves();

private:
    std::unique_ptr<juce::Component>& held (Overlay overlay);
    std::unique_ptr<juce::Component> create (Overlay overlay);
    // For an overlay's own close button: hidden now, deleted once its handler has returned.
    void closeLater (Overlay overlay);

    juce::Component& canvas;
    PanelLink plugin;
    std::function<void (Overlay, bool open)> shown;
    std::unique_ptr<juce::Component> presetBrowser, curvePanel;
};
} // namespace corvane
