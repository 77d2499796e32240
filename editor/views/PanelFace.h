#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{
// The panel's face in canvas units: the plates, the engraved legends and the
// wordmark that the keys, displays and meters sit on. The wordmark and the
// preset line's status, the one legend that changes, are the editor's.
class PanelFace : public juce::Component
{
public:
    PanelFace (const std::unique_ptr<juce::Drawable>& wordmark, const juce::String& status);

    void paint (juce::Graphics& g) override;

private:
    const std::unique_ptr<juce::Drawable>& wordmark;
    const juce::String& status;
};
} // namespace corvane
