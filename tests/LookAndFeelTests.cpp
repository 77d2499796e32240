// Embedded faces and the font helpers.

#include "BinaryData.h"
#include "views/CorvaneLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Builds a typeface straight from the embedded bytes and returns "name/style", the same form as
// nameOf(), so the two can be compared. The resource must be an embedded font, since the typeface
// is used without a null check.
juce::String embeddedName (const char* resource)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resource, size);
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size)->getName() + "/"
        + juce::Typeface::createSystemTypefaceFor (data, (size_t) size)->getStyle();
}

// A null typeface becomes an empty string, so a missing face shows as a failed comparison rather
// than a crash.
juce::String nameOf (const juce::Typeface::Ptr& typeface)
{
    return typeface == nullptr ? juce::String() : typeface->getName() + "/" + typeface->getStyle();
}
} // namespace

TEST (LookAndFeel, EmbeddedFacesAreDistinct)
{
    const juce::StringArray names { embeddedName ("IBMPlexSansLight_ttf"), embeddedName ("IBMPlexSansMedium_ttf"),
                                    embeddedName ("IBMPlexMonoRegular_ttf"), embeddedName ("IBMPlexMonoMedium_ttf") };
    auto unique = names;
    // false makes the comparison case-sensitive. Four names must remain, or two resources would
    // hold the same face and the lookup tests below could not tell them apart.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), 4) << names.joinIntoString (", ").toStdString();
}

TEST (LookAndFeel, FamilyAndStyleFindTheEmbeddedFace)
{
    struct Case
    {
        const char* family;
        const char* style;
        const char* resource; // null: no embedded face
    };

    // Family matching ignores case, spaces, hyphens and underscores, and style matching ignores
    // case. A style that is not embedded, such as Bold, finds nothing rather than the nearest
    // weight.
    const Case cases[] {
        { "IBM Plex Sans", "Light", "IBMPlexSansLight_ttf" },
        { "IBM Plex Sans", "Medium", "IBMPlexSansMedium_ttf" },
        { "IBM Plex Mono", "Regular", "IBMPlexMonoRegular_ttf" },
        { "IBM Plex Mono", "Medium", "IBMPlexMonoMedium_ttf" },
        { "ibm-plex_mono", "regular", "IBMPlexMonoRegular_ttf" },
        { "IBM_PLEX-SANS", "medium", "IBMPlexSansMedium_ttf" },
        { "IBMPlexSans", "LIGHT", "IBMPlexSansLight_ttf" },
        { "IBM Plex Sans", "Bold", nullptr },
        { "IBM Plex Serif", "Regular", nullptr },
        { "brenmoor wordmark", "", nullptr },
        { "brenmoor_wordmark", "svg", nullptr },
        { "", "", nullptr },
    };

    corvane::CorvaneLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.family) + " / " + c.style);
        // The same request goes by two routes: the direct lookup, which may return null, and the
        // look-and-feel, which must serve some typeface even for an unknown family.
        const auto embedded = corvane::findEmbeddedTypeface (c.family, c.style);
        const auto served = lookAndFeel.getTypefaceForFont (juce::Font (c.family, c.style, 12.0f));
        ASSERT_NE (served, nullptr);

        if (c.resource != nullptr)
        {
            EXPECT_EQ (nameOf (embedded), embeddedName (c.resource));
            EXPECT_EQ (nameOf (served), embeddedName (c.resource));
        }
        else
        {
            EXPECT_EQ (embedded, nullptr);
            // Without an embedded match the look-and-feel must fall back to another font, not pass
            // off an embedded face as the one asked for.
            EXPECT_FALSE (nameOf (served).containsIgnoreCase ("Plex"));
        }
    }
}

TEST (LookAndFeel, HelpersChooseFaceByWeight)
{
    struct Case
    {
        bool sans;
        int weight;
        const char* family;
        const char* style;
    };

    // The cases sit on both sides of each switch: sans is Light up to 300 and Medium from 301,
    // mono is Regular up to 499 and Medium from 500.
    const Case cases[] {
        { true, 100, "IBM Plex Sans", "Light" },    { true, 300, "IBM Plex Sans", "Light" },   { true, 301, "IBM Plex Sans", "Medium" },
        { true, 400, "IBM Plex Sans", "Medium" },   { true, 600, "IBM Plex Sans", "Medium" },  { false, 400, "IBM Plex Mono", "Regular" },
        { false, 499, "IBM Plex Mono", "Regular" }, { false, 500, "IBM Plex Mono", "Medium" }, { false, 700, "IBM Plex Mono", "Medium" },
    };

    for (const auto& c : cases)
    {
        const auto font = c.sans ? corvane::sansFont (16.0f, c.weight) : corvane::monoFont (10.0f, c.weight);
        EXPECT_EQ (font.getTypefaceName(), c.family) << c.weight;
        EXPECT_EQ (font.getTypefaceStyle(), c.style) << c.weight;
        EXPECT_FLOAT_EQ (font.getHeight(), c.sans ? 16.0f : 10.0f);
        // Weight is expressed through the style name alone; even at 700 the bold flag stays off.
        EXPECT_FALSE (font.isBold() || font.isItalic() || font.isUnderlined());
    }
}

TEST (LookAndFeel, HelperFontsDrawWithEmbeddedFacesWhileLookupIsInForce)
{
    // Retain and release must stay paired. The checks between them are EXPECTs, which carry on
    // after a failure; an ASSERT would return early and leave the lookup retained for later tests.
    corvane::retainFontLookup();
    // Weight 400 gives Medium for sans but Regular for mono, as their thresholds differ.
    EXPECT_EQ (nameOf (corvane::sansFont (16.0f, 400).getTypefacePtr()), embeddedName ("IBMPlexSansMedium_ttf"));
    EXPECT_EQ (nameOf (corvane::monoFont (9.5f, 400).getTypefacePtr()), embeddedName ("IBMPlexMonoRegular_ttf"));
    EXPECT_EQ (nameOf (corvane::monoFont (24.0f, 500).getTypefacePtr()), embeddedName ("IBMPlexMonoMedium_ttf"));
    corvane::releaseFontLookup();
}

TEST (LookAndFeel, ResourcesByName)
{
    const char* expectedOrder[] { "brenmoor_wordmark_svg", "IBMPlexMonoMedium_ttf", "IBMPlexMonoRegular_ttf", "IBMPlexSansLight_ttf",
                                  "IBMPlexSansMedium_ttf" };
    // Has to be an ASSERT, because the loop below reads five entries.
    ASSERT_EQ (BinaryData::namedResourceListSize, 5);

    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ (BinaryData::namedResourceList[i], expectedOrder[i]);

    // Starts at a value no resource can have, so the check below proves that the call wrote the
    // size.
    int size = -1;
    const auto* svg = BinaryData::getNamedResource ("brenmoor_wordmark_svg", size);
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (size, BinaryData::brenmoor_wordmark_svgSize);
    EXPECT_TRUE (juce::String::fromUTF8 (svg, size).contains ("viewBox=\"-10 -130 480 175\""));
    // Finding the bytes is not enough: JUCE must also be able to parse them into a drawable.
    EXPECT_NE (juce::Drawable::createFromImageData (svg, (size_t) size), nullptr);

    // Names match whole: brenmoor_wordmark without its _svg ending is unknown, and so is the empty
    // name.
    for (const char* unknown : { "", "IBMPlexSansBold_ttf", "brenmoor_wordmark", "nothing" })
    {
        // Reset on each pass, otherwise the 0 left by the previous name would satisfy the size
        // check.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
    }
}
