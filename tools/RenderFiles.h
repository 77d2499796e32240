#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The renderer's dealings with the file system.
namespace corvane::render
{
// Whether two paths name one file: the same path, a symbolic link to it or a hard link.
bool sameFile (const juce::File& a, const juce::File& b);

// The frames a WAV or AIFF file really holds, which a damaged or hostile
// header may overstate; for other formats the reader's own count.
juce::int64 framesHeld (const juce::File& file, const juce::AudioFormatReader& reader);

// A channel count as the file's 16-bit header field holds it.
unsigned int channelCount (const juce::AudioFormatReader& reader);

// The output, written where no one can see it and put in place only by
// commit(): an unnamed file in the target's folder (Linux), so that a run
// stopped or killed halfway leaves nothing behind; elsewhere a temporary file
// removed when this object goes.
class PendingOutput
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    // The stream to write into, or null when the file could not be made.
    std::unique_ptr<juce::OutputStream> createStream();
    // Moves the finished file into place; false if that fails.
    bool commit();

private:
    const juce::File target;
    int descriptor = -1;
    std::unique_ptr<juce::TemporaryFile> fallback;
};
} // namespace corvane::render
