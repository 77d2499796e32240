#pragma once

#include "ParameterTable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

// How a parameter's values are written and read as text, one form per kind of
// value, for every reader below the host: the panel and its tooltips, the
// renderer, the LV2 description. The host's own text stays the framework's.
namespace corvane::valueForms
{
namespace detail
{
    inline bool equalsIgnoringCase (std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower ((unsigned char) a[i]) != std::tolower ((unsigned char) b[i]))
                return false;
        return true;
    }

    // The finest step among the factor parameters sets the factor's decimals.
    constexpr float finestFactorStep()
    {
        float finest = 1.0f;
        for (const auto& row : kParameters)
            if (row.unit == "x" && row.step > 0.0f && row.step < finest)
                finest = row.step;
        return finest;
    }
} // namespace detail

// A finite number and nothing else around it: "0.5", "-3", "1e3".
inline std::optional<double> number (const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (text.c_str(), &end);
    if (end != text.c_str() + text.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same float: "0.65", "180", "-1".
inline std::string shortest (float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A number with this many decimals: "1.50".
inline std::string fixed (float value, int decimals)
{
    std::ostringstream out;
    out.setf (std::ios_base::fixed);
    out.precision (decimals);
    out << (double) value;
    return out.str();
}

// How many decimals a value of this step shows: none for whole steps, one for tenths, else two.
constexpr int decimalsFor (float step) { return step <= 0.0f ? 2 : step >= 1.0f ? 0 : step >= 0.1f ? 1 : 2; }

// A number with as many decimals as its step has: "18", "1.5", "0.65".
inline std::string stepped (float value, float step)
{
    const int decimals = decimalsFor (step);
    // Halves to even, as the panel has always rounded them.
    return decimals == 0 ? std::to_string ((long) std::nearbyint (value)) : fixed (value, decimals);
}

// A number in its parameter's unit: "18 ms", "50%", "x1.50", "0.65".
inline std::string withUnit (const ParameterSpec& row, float value)
{
    const auto text = stepped (value, row.step);
    if (row.unit == "x")
        return "x" + text;
    if (row.unit == "%")
        return text + "%";
    return row.unit.empty() ? text : text + " " + std::string (row.unit);
}

// The factor unit ("x") as a printf pattern, for hosts that write the values themselves: "x%.2f".
inline std::string factorPattern() { return "x%." + std::to_string (decimalsFor (detail::finestFactorStep())) + "f"; }

// A value as a user writes it: a number, or for a choice its name and for a
// switch on/off, true/false or yes/no, in any case. Nothing, with the reason
// in `error`, for anything else.
inline std::optional<double> parse (const ParameterSpec& spec, const std::string& text, std::string& error)
{
    if (const auto value = number (text))
        return *value;

    if (spec.kind == ParameterKind::choice)
    {
        for (int i = 0; i < spec.numChoices; ++i)
            if (detail::equalsIgnoringCase (spec.choices[i], text))
                return (double) i;

        std::string valid;
        for (int i = 0; i < spec.numChoices; ++i)
            valid += (i > 0 ? ", \"" : "\"") + std::string (spec.choices[i]) + "\"";
        error = "'" + text + "' is not a choice of " + std::string (spec.id) + " (use an index or one of " + valid + ")";
        return std::nullopt;
    }

    if (spec.kind == ParameterKind::toggle)
    {
        for (auto on : { "on", "true", "yes" })
            if (detail::equalsIgnoringCase (on, text))
                return 1.0;
        for (auto off : { "off", "false", "no" })
            if (detail::equalsIgnoringCase (off, text))
                return 0.0;
        error = "'" + text + "' is not a value of " + std::string (spec.id) + " (use 0, 1, on or off)";
        return std::nullopt;
    }

    error = "'" + text + "' is not a number";
    return std::nullopt;
}
} // namespace corvane::valueForms
