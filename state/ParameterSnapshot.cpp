#include "ParameterSnapshot.h"

namespace corvane
{
void fillSnapshot (const RawParameterValues& raw, double hostBpm, EngineSettings& settings) noexcept
{
    for (const auto& row : kParameters)
        if (row.intoEngine != nullptr)
            row.intoEngine (settings, raw[(size_t) row.param]->load());
    settings.bpm = (float) hostBpm;
}
} // namespace corvane
