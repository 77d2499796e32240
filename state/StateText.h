#pragma once

#include <juce_core/juce_core.h>

// The text form in which the framework's clients keep a state block outside
// the plug-in (the LV2 host's string, the Standalone app's settings file): the
// block's size in decimal, a dot, then the bytes in the framework's base64.
namespace corvane::state_text
{
// Far above any state this plug-in writes, small enough to decode at once.
inline constexpr size_t kMaxStateBytes = 1 << 20;

// Decodes the text into block. The framework's own decoder allocates whatever
// size it reads (2^64 bytes for "-1."), so the size is checked first: plain
// digits, at most kMaxStateBytes, and no more than the base64 that follows can
// hold. False, with the block untouched, for anything else.
bool decode (const char* text, size_t length, juce::MemoryBlock& block);
} // namespace corvane::state_text
