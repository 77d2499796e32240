#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <optional>

namespace corvane
{
// A value read back from a preset file or a memory, for a parameter: none
// when it is not a finite number (a damaged file would put "nan" or "inf" into
// the engine), else narrowed to float, whose own range the parameter clamps
// to. Narrowing beyond float's range would be undefined, hence the first clamp.
inline std::optional<float> storedParameterValue (double value)
{
    if (! std::isfinite (value))
        return std::nullopt;
    constexpr double largest = std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}
} // namespace corvane
