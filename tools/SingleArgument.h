#pragma once

#include <iostream>
#include <optional>
#include <string>

namespace corvane
{
// For a tool that takes exactly one argument: the usage on standard output for
// --help (exit code 0), or on standard error without exactly one argument
// (exit code 2); nothing when the tool can run.
inline std::optional<int> usageExitCode (int argc, char** argv, const char* usage)
{
    if (argc == 2 && (std::string (argv[1]) == "--help" || std::string (argv[1]) == "-h"))
    {
        std::cout << usage;
        return 0;
    }
    if (argc != 2)
    {
        std::cerr << usage;
        return 2;
    }
    return std::nullopt;
}
} // namespace corvane
