#pragma once

#include "ParameterTable.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane::render
{
struct ParameterSetting
{
    Param param;
    double value; // as typed, before the parameter clamps and snaps it
};

struct Options
{
    std::string input, output;
    std::optional<std::string> presetName; // applied before the settings
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    std::optional<double> tailSeconds; // empty: until the tail has died away
    bool mono = false; // a mono file stays mono (otherwise it feeds both channels)
    bool listParameters = false;
    bool markdown = false; // --list-params as a Markdown table
    bool listPresets = false;
    bool showHelp = false;
};

// Parse result: the options, or a one-line error; the usage follows only
// errors in the shape of the command line, not a mistyped ID or value.
struct ParseResult
{
    Options options;
    std::string error;
    bool showUsage = false;
    bool ok() const { return error.empty(); }
};

ParseResult parseArguments (const std::vector<std::string>& args);

// What the parameter makes of a value, and a warning when that is not the value given.
struct AppliedValue
{
    float value;
    std::string warning; // empty when the value was taken as given
};
AppliedValue applyValue (const ParameterSpec& spec, double value);

// The text of a value for a listing: choices by name, switches on/off.
std::string describeValue (const ParameterSpec& spec, float value);

// Control characters escaped (\n, \t, \xNN), so a name stays on one line.
std::string escapeControlCharacters (const std::string& text);

// The names nearest to a mistyped preset name, nearest first; empty when none is near.
std::vector<std::string> closeNames (const std::string& name, const std::vector<std::string>& candidates);

std::string usage();
std::string parameterList();
// The same as a Markdown table, as the README carries it.
std::string parameterTableMarkdown();
} // namespace corvane::render
