/*
 * Hashes a serial plus a fixed suffix into a seed and maps two pseudo-random draws to the
 * deviations, so the same serial gives the same record on each call.
 */
#include "CircuitDna.h"

#include <cstdint>
#include <string>

namespace corvane
{
namespace
{
    uint32_t fnv1a (std::string_view bytes)
    {
        uint32_t h = 2166136261u;
        for (const char c : bytes)
            h = (h ^ static_cast<unsigned char> (c)) * 16777619u;
        return h;
    }

    struct Mulberry32
    {
        uint32_t state;

        float next()
        {
            state += 0x6D2B79F5u;
            uint32_t t = (state ^ (state >> 15)) * (state | 1u);
            t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
            const uint32_t r = t ^ (t >> 14);
            // The cast rounds the largest r up to 2^32, so a draw can be exactly 1.
            return (float) r * (1.0f / 4294967296.0f);
        }
    };
} // namespace

CircuitDna makeCircuitDna (std::string_view serial)
{
    const std::string text = std::string (serial) + std::string (circuitSuffix);
    Mulberry32 generator { fnv1a (text) };

    const float u1 = generator.next();
    generator.next(); // drawn and discarded: the third draw depends on it
    const float u3 = generator.next();

    CircuitDna dna;
    // Maps 0 .. 1 to -0.15 .. 0.15: a draw of 0.9 gives 0.12.
    dna.bandwidthDeviation = (u1 * 2.0f - 1.0f) * 0.15f;
    dna.modulationDeviation = u3 * 0.25f + 0.15f;
    return dna;
}
} // namespace corvane
