#include "ParameterSnapshot.h"

#include <cstring>

namespace corvane
{
void fillSnapshot (const RawParameterValues& raw, double hostBpm, EngineSettings& settings, SnapshotSource& source) noexcept
{
    std::array<float, kNumParameters> now;
    for (size_t i = 0; i < kNumParameters; ++i)
        now[i] = raw[i]->load();

    // Equal bytes give the same record; a NaN or a zero of the other sign only costs filling it again.
    if (source.filled && std::memcmp (now.data(), source.raw.data(), sizeof (now)) == 0
        && std::memcmp (&hostBpm, &source.hostBpm, sizeof (hostBpm)) == 0)
        return;

    fillEngineSettings (settings, [&now] (const ParameterSpec& row) { return now[(size_t) row.param]; });
    settings.bpm = (float) hostBpm;
    source = { now, hostBpm, true };
}
} // namespace corvane
