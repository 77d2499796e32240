#pragma once

#include "ParameterTable.h"

#include <array>
#include <string_view>

// The factory presets compiled into the plug-in. The preset manager lists them
// first, in table order, so a factory preset's list index is its table index.
namespace corvane
{
inline constexpr size_t numFactoryPresets = 46;
inline constexpr size_t numFactoryPresetValues = kNumParameters;

struct FactoryPreset
{
    const char* name;
    const char* category;
    std::array<float, numFactoryPresetValues> values; // raw values, in the order of factoryPresetOrder
};

// What each position of FactoryPreset::values means; also the order of applying.
extern const std::array<Param, numFactoryPresetValues> factoryPresetOrder;

extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;
} // namespace corvane
