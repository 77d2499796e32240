#pragma once

#include "plugin/ParameterTable.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane::render
{
struct ParameterSetting
{
    int parameterIndex;
    float value; // raw value as typed, before the parameter clamps and snaps it
};

struct Options
{
    std::string input, output;
    std::optional<std::string> presetName; // applied before the settings
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    std::optional<double> tailSeconds; // empty: until the tail has died away
    bool listParameters = false;
    bool listPresets = false;
    bool showHelp = false;
};

// Parse result: the options, or a one-line error.
struct ParseResult
{
    Options options;
    std::string error;
    bool ok() const { return error.empty(); }
};

ParseResult parseArguments (const std::vector<std::string>& args);

// A value in the parameter's own units: a number, or for a choice its text,
// for a switch on/off or true/false. Empty with an error text when it is neither.
std::optional<float> parseParameterValue (const ParameterSpec& spec, const std::string& text, std::string& error);

// The names nearest to a mistyped preset name, nearest first; empty when none is near.
std::vector<std::string> closeNames (const std::string& name, const std::vector<std::string>& candidates);

std::string usage();
std::string parameterList();
std::string validParameterIds();
} // namespace corvane::render
