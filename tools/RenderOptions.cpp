/*
 * Turns the renderer's command line into Options and builds the texts it prints. parseArguments
 * reads the arguments in one pass and returns at the first error, so a failed result can hold
 * options that are only partly filled in. A --set value is stored as typed; applyValue later works
 * out what the parameter makes of it and words the warning. closeNames serves both a mistyped
 * parameter ID here and a mistyped preset name in the renderer. Nothing is kept between calls, and
 * the listings and ID suggestions are built from kParameters, so they follow that table.
 */
#include "RenderOptions.h"

#include "ValueForms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace corvane::render
{
namespace
{
    std::string lowerCase (std::string text)
    {
        // The cast to unsigned char is needed: std::tolower is undefined for negative values,
        // which bytes above 0x7f become where char is signed.
        for (auto& c : text)
            c = (char) std::tolower ((unsigned char) c);
        return text;
    }

    // Levenshtein distance, kept in one row instead of a full table. After pass i, row[j] is the
    // least number of insertions, deletions and substitutions that turn the first i bytes of a
    // into the first j bytes of b. "hal" to "hall" gives 1; two swapped letters, as in "hlal",
    // give 2.
    size_t editDistance (const std::string& a, const std::string& b)
    {
        std::vector<size_t> row (b.size() + 1);
        // With nothing read from a, reaching j bytes of b takes j insertions. This is also the
        // final answer when a is empty.
        for (size_t j = 0; j <= b.size(); ++j)
            row[j] = j;

        for (size_t i = 1; i <= a.size(); ++i)
        {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j)
            {
                // Still the previous pass's value. It is saved because the next column needs it as
                // its diagonal once this column has overwritten it.
                const size_t above = row[j];
                row[j] = std::min ({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
                diagonal = above;
            }
        }
        return row[b.size()];
    }

} // namespace

ParseResult parseArguments (const std::vector<std::string>& args)
{
    ParseResult result;
    auto& options = result.options;
    std::vector<std::string> positional;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Steps the loop's own index, so the value is never read again as an option or a file
        // name. It takes whatever comes next, even text starting with a dash: "--tail -1" reaches
        // the range check below instead of being reported as an unknown option. On nullopt the
        // error is already set and the caller only has to return.
        auto nextValue = [&] (const char* flag) -> std::optional<std::string>
        {
            if (i + 1 >= args.size())
            {
                result.error = std::string (flag) + " needs a value";
                result.showUsage = true;
                return std::nullopt;
            }
            return args[++i];
        };

        if (arg == "--help" || arg == "-h")
        {
            options.showHelp = true;
        }
        else if (arg == "--list-params")
        {
            options.listParameters = true;
        }
        else if (arg == "--list-presets")
        {
            options.listPresets = true;
        }
        else if (arg == "--preset")
        {
            const auto name = nextValue ("--preset");
            if (! name)
                return result;
            options.presetName = *name;
        }
        else if (arg == "--set")
        {
            const auto assignment = nextValue ("--set");
            if (! assignment)
                return result;
            // Splits at the first equals sign, so later ones belong to the value.
            const auto equals = assignment->find ('=');
            if (equals == std::string::npos)
            {
                result.error = "--set expects ID=VALUE, got '" + *assignment + "'";
                return result;
            }
            const auto id = assignment->substr (0, equals);
            const auto param = paramFromId (id);
            if (! param)
            {
                std::vector<std::string> ids;
                for (const auto& spec : kParameters)
                    ids.emplace_back (spec.id);
                const auto near = closeNames (id, ids);
                result.error = "unknown parameter '" + id + "'";
                // Three names read "; did you mean a, b or c". The test for the first name comes
                // before the test for the last, so a single name gets no "or".
                for (size_t n = 0; n < near.size(); ++n)
                    result.error += (n == 0 ? "; did you mean " : n + 1 == near.size() ? " or " : ", ") + near[n];
                result.error += near.empty() ? "; see --list-params" : "? (see --list-params)";
                return result;
            }
            std::string valueError;
            const auto value = valueForms::parse (specOf (*param), assignment->substr (equals + 1), valueError);
            if (! value)
            {
                result.error = "--set " + *assignment + ": " + valueError;
                return result;
            }
            // Repeats are kept in the order typed and applied in that order, so the last --set of
            // an ID decides its value.
            options.settings.push_back ({ *param, *value });
        }
        else if (arg == "--block")
        {
            const auto text = nextValue ("--block");
            if (! text)
                return result;
            const auto number = valueForms::number (*text);
            // The comparison with floor turns away fractions such as 512.5, so the cast to int
            // below loses nothing.
            if (! number || *number < 1 || *number > 65536 || std::floor (*number) != *number)
            {
                result.error = "--block expects a whole number of samples from 1 to 65536, got '" + *text + "'";
                return result;
            }
            options.blockSize = (int) *number;
        }
        else if (arg == "--tail")
        {
            const auto text = nextValue ("--tail");
            if (! text)
                return result;
            const auto number = valueForms::number (*text);
            if (! number || *number < 0 || *number > 3600)
            {
                result.error = "--tail expects seconds from 0 to 3600, got '" + *text + "'";
                return result;
            }
            options.tailSeconds = *number;
        }
        else if (arg == "--markdown")
        {
            options.markdown = true;
        }
        else if (arg == "--mono")
        {
            options.mono = true;
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // A lone "-" and an empty argument don't come here; they count as file names.
            result.error = "unknown option '" + arg + "'";
            result.showUsage = true;
            return result;
        }
        else
        {
            positional.push_back (arg);
        }
    }

    // Help and listings need no files, so they leave before the count is checked. An error met
    // earlier in the loop still wins over --help.
    if (options.showHelp || options.listParameters || options.listPresets)
        return result;

    if (positional.size() != 2)
    {
        result.error = positional.size() < 2 ? "expected an input and an output file" : "too many file arguments";
        result.showUsage = true;
        return result;
    }

    options.input = positional[0];
    options.output = positional[1];
    return result;
}

std::string usage()
{
    // The defaults and limits here are plain text. The 512 repeats Options::blockSize and the -90
    // dBFS repeats renderFile's threshold, so change them together.
    return "usage: corvane-render IN OUT [--preset NAME] [--set ID=VALUE]... [--block N] [--tail SECONDS] [--mono]\n"
           "       corvane-render --list-params [--markdown]\n"
           "       corvane-render --list-presets\n"
           "\n"
           "Runs IN (WAV, AIFF or FLAC, mono or stereo) through Corvane at the file's sample rate\n"
           "and writes OUT as a 24-bit WAV with the reverb tail appended.\n"
           "  --preset NAME   start from a factory or user preset, by its exact name (before any --set)\n"
           "  --set ID=VALUE  set a parameter in its own units (choices: index or text; switches: on/off)\n"
           "  --block N       block size in samples (default 512)\n"
           "  --tail SECONDS  append exactly this much tail (default: until it falls below -90 dBFS, at most 12 s)\n"
           "  --mono          keep a mono file mono (by default it feeds both inputs and the output is stereo)\n"
           "  --list-params   list the parameters with their ranges, defaults and meanings (--markdown: as a table)\n"
           "  --list-presets  list the factory and user presets: index, name, category\n";
}

// Compares without regard to case but returns the candidates as spelled. The tolerance grows with
// the query: up to 8 bytes allow 2 edits, 12 bytes allow 4.
std::vector<std::string> closeNames (const std::string& name, const std::vector<std::string>& candidates)
{
    const auto query = lowerCase (name);
    // Small slips (a letter, a space, the case) and parts of a name count as near.
    const size_t allowed = std::max<size_t> (2, query.size() / 3);

    std::vector<std::pair<size_t, std::string>> near;
    for (const auto& candidate : candidates)
    {
        const auto lower = lowerCase (candidate);
        const size_t distance = editDistance (query, lower);
        // An empty string is found in every string, so without the two empty checks an empty name
        // would match all candidates.
        const bool contains
            = ! query.empty() && ! lower.empty() && (lower.find (query) != std::string::npos || query.find (lower) != std::string::npos);
        // A name that occurs twice among the candidates, such as a user preset named like a
        // factory one, is suggested once.
        const bool seen = std::any_of (near.begin(), near.end(), [&] (const auto& n) { return n.second == candidate; });
        if ((distance <= allowed || contains) && ! seen)
            near.emplace_back (distance, candidate);
    }

    // Stable, so names at equal distance keep the candidates' order. A match by part of a name
    // sorts by its full distance: "plate" is 13 edits from "Large Bright Plate" and comes after
    // any small slip.
    std::stable_sort (near.begin(), near.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::string> names;
    for (size_t i = 0; i < near.size() && i < 5; ++i)
        names.push_back (near[i].second);
    return names;
}

AppliedValue applyValue (const ParameterSpec& spec, double value)
{
    const auto applied = snappedValue (spec, value);

    std::ostringstream given;
    given << value;
    const std::string setting = std::string (spec.id) + "=" + given.str();
    // Compared as the parameter holds it, in single precision: 0.9 is the top of 0 .. 0.9.
    if ((float) value < spec.minimum || (float) value > spec.maximum)
        return { applied,
                 setting + " is outside " + valueForms::shortest (spec.minimum) + " .. " + valueForms::shortest (spec.maximum) + "; using "
                     + describeValue (spec, applied) };
    // The tolerance absorbs the rounding from double to float, which would otherwise set off a
    // warning for values such as 0.1. It scales with the value: 0.000001 up to 1, and 0.005 at
    // 5000.
    if (std::abs ((double) applied - value) > 1.0e-6 * std::max (1.0, std::abs (value)))
    {
        const std::string what = spec.kind == ParameterKind::floating
            ? "is not on the parameter's step of " + valueForms::shortest (spec.step)
            : std::string ("is not a whole choice");
        return { applied, setting + " " + what + "; using " + describeValue (spec, applied) };
    }
    return { applied, {} };
}

std::string describeValue (const ParameterSpec& spec, float value)
{
    // Rounds to the nearest index. A choice whose index falls outside the table is printed as a
    // plain number instead of reading past the choices.
    const int index = (int) std::lround (value);
    if (spec.kind == ParameterKind::choice && index >= 0 && index < spec.numChoices)
        return std::to_string (index) + " (" + std::string (spec.choices[index]) + ")";
    if (spec.kind == ParameterKind::toggle)
        return value > 0.5f ? "on" : "off";
    return valueForms::shortest (value);
}

std::string escapeControlCharacters (const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        // As a signed char, a UTF-8 byte above 0x7f would be negative and pass the test for
        // control characters below. Unsigned, it goes through unchanged.
        const auto byte = (unsigned char) c;
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\r')
            escaped += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
        {
            static const char hex[] = "0123456789abcdef";
            // The two hex digits are the high and low half of the byte: 0x1b gives 1 and 11,
            // written \x1b.
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        }
        else
            escaped += c;
    }
    return escaped;
}

namespace
{
    // Range, step and default in the parameter's own units, choices by index and name.
    std::string valuesOf (const ParameterSpec& spec, const char* separator)
    {
        std::ostringstream out;
        const std::string unit = spec.unit.empty() ? "" : " " + std::string (spec.unit);
        switch (spec.kind)
        {
            case ParameterKind::floating:
                out << valueForms::shortest (spec.minimum) << " .. " << valueForms::shortest (spec.maximum) << unit;
                // A step of zero is left out of the text.
                if (spec.step > 0.0f)
                    out << " step " << valueForms::shortest (spec.step);
                out << separator << "default " << valueForms::shortest (spec.defaultValue) << unit;
                break;
            case ParameterKind::choice:
                for (int i = 0; i < spec.numChoices; ++i)
                    out << (i > 0 ? ", " : "") << i << " \"" << spec.choices[i] << "\"";
                out << separator << "default " << (int) spec.defaultValue;
                break;
            case ParameterKind::toggle: out << "off/on" << separator << "default " << (spec.defaultValue > 0.5f ? "on" : "off"); break;
        }
        return out.str();
    }
} // namespace

std::string parameterList()
{
    std::ostringstream out;
    // The separator is a tab here, so the default gets a column of its own: five columns a line.
    // The Markdown table passes "; " instead and keeps values and default in one cell, to match
    // its four headings.
    for (const auto& spec : kParameters)
        out << spec.id << "\t\"" << spec.name << "\"\t" << valuesOf (spec, "\t") << "\t" << spec.meaning << "\n";
    return out.str();
}

std::string parameterTableMarkdown()
{
    std::ostringstream out;
    out << "| ID | name | values | meaning |\n|---|---|---|---|\n";
    for (const auto& spec : kParameters)
        out << "| `" << spec.id << "` | " << spec.name << " | " << valuesOf (spec, "; ") << " | " << spec.meaning << " |\n";
    return out.str();
}
} // namespace corvane::render
