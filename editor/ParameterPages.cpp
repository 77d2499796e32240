/*
 * Looks up parameter pages and turns their numbers into panel text.
 */
#include "ParameterPages.h"

#include <sstream>

namespace corvane
{
const ParameterPage* findPage (const juce::String& id)
{
    for (const auto& page : parameterPages)
        if (id == page.paramId)
            return &page;

    return nullptr;
}

juce::String rangeLegend (const ParameterPage& page)
{
    if (page.range == RangeLegend::hidden)
        return {};

    const auto& spec = parameterSpec (page.paramId);
    if (page.range == RangeLegend::shownInSeconds)
        return withDecimals (decayToSeconds (spec.minimum), 1) + "-" + withDecimals (decayToSeconds (spec.maximum), 1);
    return defaultForm (spec.minimum) + "-" + defaultForm (spec.maximum);
}

float nudgeStep (const juce::String& id, float pageStep)
{
    const int index = parameterIndex (id.toStdString());
    // The larger step wins: a page step of 0.01 and a parameter step of 0.1 give 0.1. An unknown
    // id keeps the page step.
    return index < 0 ? pageStep : juce::jmax (pageStep, kParameters[(size_t) index].step);
}

// At least one decimal, since juce::String doesn't take 0 as "no decimals".
juce::String withDecimals (float v, int decimals) { return juce::String (v, juce::jmax (decimals, 1)); }

// With a step of 0.01, 0.5 reads "0.50"; with a step of 1, 12 reads "12".
juce::String pageValueText (float v, float pageStep) { return pageStep < 0.1f ? withDecimals (v, 2) : defaultForm (v); }

// Default stream format: up to six significant digits, no trailing zeros.
juce::String defaultForm (float v)
{
    std::ostringstream stream;
    stream << v;
    return stream.str();
}

juce::String roundedText (float v) { return juce::String (juce::roundToInt (v)); }

// "7" becomes "007"; longer text stays whole.
juce::String paddedTo3 (const juce::String& text) { return text.paddedLeft ('0', 3); }
} // namespace corvane
