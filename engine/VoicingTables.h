#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "EngineParams.h"

namespace corvane
{
// Constant tables of the character voicings and the early reflection patterns.

struct CharacterVoicing
{
    float preDelayOffsetMs;
    float defaultHighCutHz;
    float defaultLowCutHz;
    float diffusion;
    float toneBlend;
    float density;
    float imageAmount;
    float spreadAmount;
    float imageDrive;
};

// One row per choice of the "Character Preset" parameter, in Voicing order.
inline constexpr std::array<CharacterVoicing, 4> kCharacterVoicings { {
    { 42.0f, 7600.0f, 115.0f, 0.50f, 0.24f, 0.34f, 0.16f, 0.12f, 0.0f }, // Chamber
    { 8.0f, 8600.0f, 70.0f, 0.90f, 0.44f, 0.52f, 0.34f, 0.20f, 0.0f }, // Broadcast
    { 12.0f, 10400.0f, 135.0f, 0.78f, 0.48f, 0.66f, 0.42f, 0.30f, 0.0f }, // Wide
    { 0.0f, 13000.0f, 30.0f, 0.88f, 0.28f, 0.50f, 0.72f, 0.08f, 0.0f }, // Luxe
} };

// Any value outside the choices takes the nearest row.
inline const CharacterVoicing& voicingFor (Voicing voicing) noexcept
{
    const auto row = (int32_t) voicing;
    return kCharacterVoicings[(size_t) (row < 0 ? 0 : (row > 3 ? 3 : row))];
}

struct EarlyTap
{
    float delayMs;
    float gain;
    float pan; // -1 left .. +1 right
};

struct EarlyPattern
{
    const EarlyTap* taps;
    int numTaps;
};

inline constexpr EarlyTap kEarlyPattern0[] {
    { 6.1f, 0.62f, -0.55f }, { 9.7f, 0.54f, 0.62f },   { 13.3f, 0.47f, -0.2f }, { 17.9f, 0.41f, 0.78f }, { 21.7f, 0.35f, -0.82f },
    { 26.3f, 0.30f, 0.15f }, { 31.1f, 0.25f, -0.45f }, { 36.7f, 0.21f, 0.88f }, { 42.3f, 0.17f, -0.1f }, { 47.9f, 0.14f, 0.5f },
};

inline constexpr EarlyTap kEarlyPattern1[] {
    { 4.3f, 0.58f, -0.4f },   { 7.9f, 0.49f, 0.35f },  { 12.1f, 0.41f, -0.7f }, { 16.7f, 0.33f, 0.6f },
    { 21.3f, 0.26f, -0.15f }, { 25.9f, 0.20f, 0.82f }, { 31.7f, 0.15f, -0.5f }, { 37.1f, 0.11f, 0.25f },
};

inline constexpr EarlyTap kEarlyPattern2[] {
    { 7.3f, 0.66f, -0.6f }, { 11.9f, 0.58f, 0.5f },  { 17.1f, 0.51f, 0.2f }, { 23.7f, 0.44f, -0.8f },
    { 29.3f, 0.38f, 0.7f }, { 36.1f, 0.32f, -0.3f }, { 41.7f, 0.27f, 0.9f }, { 49.3f, 0.23f, -0.5f },
    { 56.9f, 0.19f, 0.4f }, { 63.1f, 0.16f, -0.9f }, { 71.3f, 0.13f, 0.1f }, { 79.7f, 0.10f, -0.2f },
};

inline constexpr EarlyTap kEarlyPattern3[] {
    { 5.3f, 0.70f, -0.5f },   { 9.1f, 0.63f, 0.45f },  { 13.7f, 0.56f, -0.75f }, { 18.9f, 0.49f, 0.65f }, { 24.7f, 0.43f, -0.15f },
    { 30.3f, 0.37f, 0.85f },  { 36.9f, 0.32f, -0.4f }, { 43.1f, 0.27f, 0.3f },   { 50.7f, 0.23f, -0.9f }, { 58.3f, 0.19f, 0.55f },
    { 66.9f, 0.16f, -0.25f }, { 75.1f, 0.13f, 0.75f }, { 84.3f, 0.11f, -0.6f },  { 93.7f, 0.09f, 0.2f },
};

inline constexpr std::array<EarlyPattern, 4> kEarlyPatterns { {
    { kEarlyPattern0, 10 },
    { kEarlyPattern1, 8 },
    { kEarlyPattern2, 12 },
    { kEarlyPattern3, 14 },
} };

// Chamber, Broadcast and Wide pick their own pattern; Luxe and any value
// outside the choices the last.
inline int earlyPatternIndexFor (Voicing voicing) noexcept
{
    const auto row = (int32_t) voicing;
    return (row >= 0 && row <= 2) ? (int) row : 3;
}
} // namespace corvane
