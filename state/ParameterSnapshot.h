#pragma once

#include "EngineParams.h"
#include "ParameterTable.h"

#include <atomic>

namespace corvane
{
// The raw value holders of the 33 parameters, in table order.
using RawParameterValues = std::array<const std::atomic<float>*, kNumParameters>;

// Copies the current raw values into the engine's two records: choices rounded
// to the nearest integer (ties to even), switches on above 0.5.
void fillSnapshot (const RawParameterValues& raw, double hostBpm, PrimaryParams& primary, SecondaryParams& secondary) noexcept;
} // namespace corvane
