#include "CorvaneLookAndFeel.h"

#include "BinaryData.h"

namespace corvane
{
CorvaneLookAndFeel::~CorvaneLookAndFeel() = default;

juce::String fontLookupKey (const juce::String& text) { return text.removeCharacters (" -_").toLowerCase(); }

juce::Typeface::Ptr findEmbeddedTypeface (const juce::String& family, const juce::String& style)
{
    const auto wanted = fontLookupKey (family + style);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);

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
        juce::WeakReference<juce::LookAndFeel> previous;
        int users = 0;
    };

    FontLookupScope*& fontLookupScope()
    {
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

    if (scope == nullptr || --scope->users > 0)
        return;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &scope->lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (scope->previous.get());

    delete scope;
    scope = nullptr;
}
} // namespace corvane
