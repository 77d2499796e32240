#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The level meters' scale and colours and the HEADROOM lamps' thresholds:
// the views draw by these numbers and the tooltips quote them.
namespace corvane::meterScale
{
// The bar is empty at floorDb and full at ceilingDb; amber above amberAboveDb, red above redAboveDb.
inline constexpr float floorDb = -54.0f, ceilingDb = 6.0f;
inline constexpr float amberAboveDb = -6.0f, redAboveDb = -1.5f;

// A meter's level as the tooltip and a screen reader give it: "-12.3 dB", or "below -54 dB".
juce::String levelText (float levelDb);

// The HEADROOM lamps light where the held input peak reaches these fractions
// of the lampSpanDb below full scale.
inline constexpr float lampSpanDb = 30.0f;
inline constexpr std::array<float, 4> lampFractions { 0.06f, 0.34f, 0.67f, 0.93f };
// A lamp's threshold in whole dB of full scale: -28 for the first.
int lampThresholdDb (int lamp);

// The lamps' driver: the held peak jumps up at once and falls by about 6.9 dB
// per tick. Returns which of the four lamps are on.
std::array<bool, 4> updateHeadroomHold (float& hold, float peak);
} // namespace corvane::meterScale
