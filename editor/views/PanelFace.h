#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane
{
// The panel's face in canvas units: the plates, the engraved legends and the
// wordmark that the keys, displays and meters sit on. The preset line's
// status is the one legend that changes.
class PanelFace : public juce::Component
{
public:
    PanelFace();

    void setStatus (const juce::String& text);
    const juce::String& getStatus() const noexcept { return status; }

    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Drawable> wordmark;
    juce::String status;
};
} // namespace corvane
