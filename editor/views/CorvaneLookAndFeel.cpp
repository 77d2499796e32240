/*
 * Supplies the editor's fonts from the embedded resources and draws its tooltips. A font made by
 * sansFont() or monoFont() only names a family and style; the look-and-feel turns that name into a
 * typeface when JUCE asks for one. That works while retainFontLookup() has made the shared
 * instance the application default, and a matching releaseFontLookup() from the last user undoes
 * it. The shared pointer and its count have no lock, so both calls belong on the same thread.
 */
#include "CorvaneLookAndFeel.h"

#include "BinaryData.h"
#include "PanelPalette.h"

namespace corvane
{
CorvaneLookAndFeel::~CorvaneLookAndFeel() = default;

juce::String fontLookupKey (const juce::String& text) { return text.removeCharacters (" -_").toLowerCase(); }

juce::Typeface::Ptr findEmbeddedTypeface (const juce::String& family, const juce::String& style)
{
    // "IBM Plex Sans" with "Light" becomes "ibmplexsanslight", which a resource named
    // IBMPlexSansLight_ttf matches once its suffix is dropped.
    const auto wanted = fontLookupKey (family + style);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);

        // Both suffixes are four characters long, which the dropLastCharacters (4) below relies
        // on.
        if (! (name.endsWithIgnoreCase ("_ttf") || name.endsWithIgnoreCase ("_otf")))
            continue;

        if (fontLookupKey (name.dropLastCharacters (4)) != wanted)
            continue;

        int size = 0;

        if (const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size); data != nullptr && size > 0)
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    return nullptr;
}

juce::Typeface::Ptr CorvaneLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto embedded = findEmbeddedTypeface (font.getTypefaceName(), font.getTypefaceStyle()))
        return embedded;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

namespace
{
    constexpr int kTooltipMargin = 8;

    juce::TextLayout tooltipLayout (const juce::String& text, float width)
    {
        juce::AttributedString s;
        s.setJustification (juce::Justification::topLeft);
        s.append (text, sansFont (CorvaneLookAndFeel::kTooltipTextHeight, 400), corvane_panel::palette::keyLegend);
        juce::TextLayout layout;
        layout.createLayout (s, width);
        return layout;
    }
} // namespace

juce::Rectangle<int> CorvaneLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, (float) (kTooltipWidth - 2 * kTooltipMargin));
    // The extra pixel keeps the line breaks the same when drawTooltip() lays the text out again.
    // Text 120.3 wide gives a box of 138, and drawing then wraps at 122.
    const int w = juce::jmin (kTooltipWidth, (int) std::ceil (layout.getWidth()) + 2 * kTooltipMargin + 1);
    const int h = (int) std::ceil (layout.getHeight()) + 2 * kTooltipMargin;
    // Below and right of the pointer, kept inside the panel.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 4 : screenPos.x + 12;
    // Past the middle of the area the tip moves to the other side of the pointer, here above it.
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 18;
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void CorvaneLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (corvane_panel::palette::plateFill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (corvane_panel::palette::outlineGrey);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
    tooltipLayout (text, (float) (width - 2 * kTooltipMargin)).draw (g, bounds.reduced ((float) kTooltipMargin));
}

// Two weights exist here: 300 and below is Light, anything above is Medium, so 400 gives Medium.
juce::Font sansFont (float height, int weight) { return juce::Font ("IBM Plex Sans", weight <= 300 ? "Light" : "Medium", height); }

juce::Font monoFont (float height, int weight) { return juce::Font ("IBM Plex Mono", weight < 500 ? "Regular" : "Medium", height); }
} // namespace corvane

namespace corvane
{
namespace
{
    struct FontLookupScope
    {
        CorvaneLookAndFeel lookAndFeel;
        // Weak, because the earlier default may be destroyed while this one is in force; it then
        // reads as null, and JUCE goes back to its built-in default.
        juce::WeakReference<juce::LookAndFeel> previous;
        int users = 0;
    };

    FontLookupScope*& fontLookupScope()
    {
        // Returned by reference so that the retain and release functions can replace the pointer
        // itself.
        static FontLookupScope* scope = nullptr;
        return scope;
    }
} // namespace

void retainFontLookup()
{
    auto*& scope = fontLookupScope();

    if (scope == nullptr)
    {
        scope = new FontLookupScope();
        scope->previous = &juce::LookAndFeel::getDefaultLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (&scope->lookAndFeel);
        // Faces resolved before the lookup was in force must not be reused.
        juce::Typeface::clearTypefaceCache();
    }

    ++scope->users;
}

void releaseFontLookup()
{
    auto*& scope = fontLookupScope();

    // A release with nothing retained does nothing; the null test comes first, so the count is
    // touched only when a scope exists.
    if (scope == nullptr || --scope->users > 0)
        return;

    // If other code has installed its own default meanwhile, that one is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &scope->lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (scope->previous.get());

    // Deleted only after the default has been switched back. Clearing the pointer lets the next
    // retain build a fresh scope.
    delete scope;
    scope = nullptr;
}
} // namespace corvane
