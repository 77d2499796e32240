/*
 * Words meter levels and turns the input peak into HEADROOM lamps, with the caller keeping hold
 * from tick to tick.
 */
#include "MeterScale.h"

#include <algorithm>
#include <cmath>

namespace corvane::meterScale
{
juce::String levelText (float levelDb)
{
    return levelDb <= floorDb ? "below " + juce::String (juce::roundToInt (floorDb)) + " dB" : juce::String (levelDb, 1) + " dB";
}

int lampThresholdDb (int lamp) { return juce::roundToInt (lampFractions[(size_t) juce::jlimit (0, 3, lamp)] * lampSpanDb - lampSpanDb); }

std::array<bool, 4> updateHeadroomHold (float& hold, float peak)
{
    if (peak >= hold)
        hold = peak;
    else if ((hold *= 0.45f) < 0.002f)
        hold = 0.0f;

    // The 0.0001 keeps log10 off zero. A hold of 0.1 is -20 dB, so f is 10 / 30 = 0.333 and only
    // the first lamp lights.
    const float level = std::max (20.0f * std::log10 (std::max (hold, 0.0001f)), -60.0f);
    const float f = juce::jlimit (0.0f, 1.0f, (level + lampSpanDb) / lampSpanDb);
    return { f >= lampFractions[0], f >= lampFractions[1], f >= lampFractions[2], f >= lampFractions[3] };
}
} // namespace corvane::meterScale
