#pragma once

#include "EngineParams.h"

#include <string_view>

namespace corvane
{
inline constexpr std::string_view circuitSerial = "7F2C91A0";
inline constexpr std::string_view circuitSuffix = "::corvane::brenmoor";

// Per-unit deviations from a serial: FNV-1a of serial + suffix seeds a
// Mulberry32 generator; draws one and three become the record.
CircuitDna makeCircuitDna (std::string_view serial);

// What makeCircuitDna gives for circuitSerial (a test holds the two together),
// for code that runs the engine without the plug-in: tests and benchmarks.
inline constexpr CircuitDna kSerialDna { 0.12455591f, 0.29782397f };
} // namespace corvane
