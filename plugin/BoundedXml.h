#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads XML that comes from outside (preset files, host state) within bounds,
// so a damaged or hostile input is refused instead of exhausting the stack or
// memory, or blocking: the framework's parser recurses once per nesting level
// and reads whatever a file name leads to.
namespace corvane::xml
{
// Our files nest two levels deep; anything past this is refused unparsed.
inline constexpr int kMaxNesting = 32;
// A preset is a few kilobytes.
inline constexpr juce::int64 kMaxFileBytes = 256 * 1024;

// True when the text is plain XML in well-formed UTF-8 (as the framework
// writes it: no document type, nothing but attributes inside tags, only the
// predefined and numeric entities) and no element sits deeper than maxNesting.
bool nestingWithin (const char* text, size_t numBytes, int maxNesting = kMaxNesting);

// The parsed document, or nullptr when the text is not XML or nests too deep.
std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes);

// Reads and parses a regular file of at most maxBytes; nullptr for anything
// else (a folder, a pipe, a device, a larger file) without blocking on it.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes = kMaxFileBytes);

// The XML inside a block in the framework's binary wrapping ("VC2!", a 32-bit
// little-endian length, the UTF-8 text), read as the framework reads it, or
// nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace corvane::xml
