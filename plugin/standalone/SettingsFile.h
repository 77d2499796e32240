#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The Standalone app keeps its window place, audio device and the plug-in's
// state in one settings file. The framework trusts the size written in front
// of the saved state (and aborts on a damaged one), reads whatever the file
// name leads to, and writes its defaults over a file it could not read. So the
// app checks the file first and moves a damaged one aside, where it stays.
namespace corvane::standalone
{
struct DamagedSettings
{
    juce::String problem; // what was wrong with it, in words for the user
    juce::File keptAs; // where the damaged file now is; none if it could not be moved
    bool partRestored = false; // the readable rest was written back in its place
};

// Nothing for a sound file or none at all. For a damaged one: it is moved
// aside under a name that says so, and what of it reads safely (everything but
// a damaged saved state) is written back in its place.
std::optional<DamagedSettings> checkSettingsFile (const juce::File& file);

// What happened, in one line: with full paths for standard error, with file
// names alone for the notice above the panel.
juce::String describe (const DamagedSettings& damaged, const juce::File& file, bool withFullPaths = true);
} // namespace corvane::standalone
