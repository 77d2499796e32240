/*
 * Fills the engine's settings through the table's setters; holders of sound-changing parameters
 * must be non-null.
 */
#include "ParameterSnapshot.h"

namespace corvane
{
void fillSnapshot (const RawParameterValues& raw, double hostBpm, EngineSettings& settings) noexcept
{
    fillEngineSettings (settings, [&raw] (const ParameterSpec& row) { return raw[(size_t) row.param]->load(); });
    settings.bpm = (float) hostBpm;
}
} // namespace corvane
