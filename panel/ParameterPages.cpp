/*
 * Finds parameter pages and shapes the numbers that the panel prints, with ranges and steps read
 * from the parameter table.
 */
#include "ParameterPages.h"

#include "ValueForms.h"

namespace corvane
{
// Two empty optionals compare equal, so an empty param finds the blank page, not null.
const ParameterPage* findPage (std::optional<Param> param)
{
    for (const auto& page : parameterPages)
        if (param == page.paramId)
            return &page;

    return nullptr;
}

juce::String rangeLegend (const ParameterPage& page)
{
    // Must come before paramId is dereferenced: the blank page has none and is hidden.
    if (page.range == RangeLegend::hidden)
        return {};

    const auto& spec = specOf (*page.paramId);
    if (page.range == RangeLegend::shownInSeconds)
        return withDecimals (decayToSeconds (spec.minimum), 1) + "-" + withDecimals (decayToSeconds (spec.maximum), 1);
    return valueForms::shortest (spec.minimum) + "-" + valueForms::shortest (spec.maximum);
}

float nudgeStep (std::optional<Param> param, float pageStep) { return param ? juce::jmax (pageStep, specOf (*param).step) : pageStep; }

juce::String withDecimals (float v, int decimals) { return valueForms::fixed (v, juce::jmax (decimals, 1)); }

juce::String pageValueText (float v, float pageStep) { return pageStep < 0.1f ? withDecimals (v, 2) : valueForms::shortest (v); }

juce::String roundedText (float v) { return juce::String (juce::roundToInt (v)); }

// Longer text is left whole: 7 becomes 007, 1200 stays 1200.
juce::String paddedTo3 (const juce::String& text) { return text.paddedLeft ('0', 3); }
} // namespace corvane
