#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane
{
// Serves the embedded IBM Plex faces to any font that names them by family and
// style; everything else falls back to LookAndFeel_V4.
class CorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~CorvaneLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Tooltips in the panel's colours and type, wrapped to a readable width.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    static constexpr float kTooltipTextHeight = 15.0f;
    static constexpr int kTooltipWidth = 340;
};

// The key the embedded faces are matched under: spaces, hyphens and
// underscores removed, lower case.
juce::String fontLookupKey (const juce::String& text);

// The embedded typeface for a family and style, or null when none matches.
juce::Typeface::Ptr findEmbeddedTypeface (const juce::String& family, const juce::String& style);

// The only way the editor's components ask for fonts; heights in canvas units.
juce::Font sansFont (float height, int weight);
juce::Font monoFont (float height, int weight);
} // namespace corvane

namespace corvane
{
// JUCE resolves every font through the application-wide default look-and-feel,
// so while any editor is open a shared CorvaneLookAndFeel is that default.
void retainFontLookup();
void releaseFontLookup();
} // namespace corvane
