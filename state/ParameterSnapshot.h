#pragma once

#include "EngineParams.h"
#include "ParameterTable.h"

#include <atomic>

namespace corvane
{
// The raw value holders of the 33 parameters, in table order.
using RawParameterValues = std::array<const std::atomic<float>*, kNumParameters>;

// The raw values and the tempo the engine's record was last filled from.
struct SnapshotSource
{
    std::array<float, kNumParameters> raw {};
    double hostBpm = 0.0;
    bool filled = false;
};

// Copies the current raw values of the parameters that change the sound, and
// the host's tempo, into the engine's record, each as its table row says.
// While none has moved since source was filled, the record is left as it is:
// it holds what filling it again would write.
void fillSnapshot (const RawParameterValues& raw, double hostBpm, EngineSettings& settings, SnapshotSource& source) noexcept;

// Each sound-changing row writes valueOf (row) into the engine's record.
template <typename ValueOf> void fillEngineSettings (EngineSettings& settings, ValueOf valueOf) noexcept
{
    for (const auto& row : kParameters)
        if (row.intoEngine != nullptr)
            row.intoEngine (settings, valueOf (row));
}

// The engine's record at every parameter's default, for code that runs the
// engine without the plug-in (tests, benchmarks).
inline EngineSettings defaultEngineSettings() noexcept
{
    EngineSettings settings;
    fillEngineSettings (settings, [] (const ParameterSpec& row) { return row.defaultValue; });
    return settings;
}
} // namespace corvane
