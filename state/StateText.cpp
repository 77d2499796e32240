/*
 * Checks the size prefix on the raw characters, and only then lets the framework's decoder work on
 * a scratch block that is swapped in on success.
 */
#include "StateText.h"

#include <algorithm>

namespace corvane::state_text
{
bool decode (const char* text, size_t length, juce::MemoryBlock& block)
{
    const auto* end = std::find (text, text + length, '\0');
    const auto* dot = std::find (text, end, '.');

    if (dot == text || dot == end)
        return false;

    size_t numBytes = 0;

    for (const auto* digit = text; digit != dot; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return false;

        numBytes = numBytes * 10 + (size_t) (*digit - '0');

        // Tested after each digit, so numBytes stays small enough that the next multiplication by
        // ten cannot wrap.
        if (numBytes > kMaxStateBytes)
            return false;
    }

    // Six bits a character, as the framework's encoder writes them.
    const auto numChars = (numBytes * 8 + 5) / 6;

    // A size of 4, for example, needs (32 + 5) / 6 = 6 characters.
    if ((size_t) (end - (dot + 1)) < numChars)
        return false;

    juce::MemoryBlock decoded;
    if (! decoded.fromBase64Encoding (juce::String (text, (size_t) (dot + 1 + numChars - text))))
        return false;

    block.swapWith (decoded);
    return true;
}
} // namespace corvane::state_text
