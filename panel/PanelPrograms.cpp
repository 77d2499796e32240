/*
 * Expands a program key into the list of parameter values it sets, and finds the filter key a
 * number of notches away. Nothing is applied here: the lists and the index go back to the caller.
 * Program numbers out of range are held to the nearest valid one.
 */
#include "PanelPrograms.h"

#include <algorithm>

namespace corvane
{
std::vector<ParameterValue> reverbProgramWrites (int program)
{
    const auto column = (size_t) std::clamp (program, 0, (int) kReverbProgramColumns[0].values.size() - 1);
    std::vector<ParameterValue> writes { { Param::preset, (float) column }, { Param::effectMode, (float) EffectMode::reverb } };
    writes.insert (writes.end(), kReverbProgramCommon.begin(), kReverbProgramCommon.end());

    // A row without a value in this column adds no write, so this loop leaves its parameter out.
    for (const auto& row : kReverbProgramColumns)
        if (const auto value = row.values[column])
            writes.push_back ({ row.param, *value });
    return writes;
}

std::vector<ParameterValue> effectModeWrites (EffectMode mode)
{
    const auto first = (int) EffectMode::echo1, last = (int) EffectMode::delay2;
    const auto index = std::clamp ((int) mode, first, last);
    std::vector<ParameterValue> writes { { Param::effectMode, (float) index } };

    // The table starts at echo1, so the echo and delay modes must stay consecutive and in its
    // order.
    const auto& values = kEffectModeValues[(size_t) (index - first)];
    for (size_t i = 0; i < kEffectModeParams.size(); ++i)
        writes.push_back ({ kEffectModeParams[i], values[i] });
    return writes;
}

std::vector<ParameterValue> echoProgramWrites (int program)
{
    const auto& echo = kEchoPrograms[(size_t) std::clamp (program, 0, (int) kEchoPrograms.size() - 1)];
    auto writes = effectModeWrites (echo.effectMode);
    for (size_t i = 0; i < kEchoProgramParams.size(); ++i)
        writes.push_back ({ kEchoProgramParams[i], echo.values[i] });
    return writes;
}

int filterKeyAfter (const FilterKeyGroup& group, float value, int notches)
{
    const int last = (int) group.values.size() - 1;
    int from = -1;
    // If several keys are lit, the last one counts.
    for (int k = 0; k <= last; ++k)
        if (group.isLit (k, value))
            from = k;

    int index = from + notches;
    if (from < 0)
    {
        // Between keys, the first notch lands on the neighbour. With keys at 10, 20, 30 and 40 and
        // a value of 25, +1 gives index 2, +2 gives 3 and -1 gives 1. This needs the values in
        // ascending order; past either end the clamp picks the end key.
        int next = notches > 0 ? last + 1 : -1;
        for (int k = 0; k <= last; ++k)
        {
            if (notches > 0 && group.values[(size_t) k] > value)
            {
                next = k;
                break;
            }
            if (notches < 0 && group.values[(size_t) k] < value)
                next = k;
        }
        index = next + (notches > 0 ? notches - 1 : notches + 1);
    }
    return std::clamp (index, 0, last);
}
} // namespace corvane
