#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads XML that comes from outside (preset files, host state) within bounds,
// so a damaged or hostile input is refused instead of exhausting the stack or
// memory, or blocking: the framework's parser recurses once per nesting level,
// pools every attribute name in one sorted array (time growing with the square
// of their number) and reads whatever a file name leads to.
//
// A preset or a state holds two levels, 34 elements and at most about 420
// attributes in some 30 kilobytes; the bounds stand far above that, and low
// enough that a document at all of them reads in a few milliseconds.
namespace corvane::xml
{
inline constexpr int kMaxNesting = 32;
inline constexpr int kMaxElements = 1024;
inline constexpr int kMaxAttributes = 4096; // in the whole document
inline constexpr size_t kMaxBytes = 256 * 1024;

// True when the text is plain XML in well-formed UTF-8 (as the framework
// writes it: no document type, nothing but attributes inside tags, only the
// predefined and numeric entities) within the bounds above.
bool withinBounds (const char* text, size_t numBytes);

// The parsed document, or nullptr when the text is not XML or breaks a bound.
std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes);

// Reads and parses a regular file within the bounds; nullptr for anything
// else (a folder, a pipe, a device, a larger file) without blocking on it.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

// The XML inside a block in the framework's binary wrapping ("VC2!", a 32-bit
// little-endian length, the UTF-8 text), read as the framework reads it, or
// nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);
} // namespace corvane::xml
