#pragma once

#include <cstdint>

namespace corvane
{
// The choice parameters, by the index the host sees for each choice.
enum class Voicing : int32_t
{
    chamber,
    broadcast,
    wide,
    luxe
};

// Reverb alone leaves the echo section off.
enum class EffectMode : int32_t
{
    reverb,
    echo1,
    echo2,
    delay1,
    delay2
};

// Echo 2 and Delay 2 run the two lines apart, one per channel.
inline bool isDualLine (EffectMode mode) noexcept { return mode == EffectMode::echo2 || mode == EffectMode::delay2; }

enum class Routing : int32_t
{
    parallel,
    delayIntoReverb,
    reverbIntoDelay
};

// Every parameter the engine hears, and the host tempo: a snapshot the
// processor fills on the audio thread before each block, which the engine
// reads as constants for the whole block. The parameter table in state/ fills
// it (each row that changes the sound names its member here) and gives it at
// the parameters' defaults, corvane::defaultEngineSettings(); value-initialised,
// every setting here is zero.
struct EngineSettings
{
    // The reverb.
    float decay {}; // 0..100, see decayToSeconds
    float predelay {}; // ms
    float size {}; // 0..100
    Voicing preset {}; // the character voicing
    float reverbTail {};
    float earlyLevel {};
    float subLevel {};
    float subDelay {}; // ms
    float lowCut {}; // Hz
    float rtLow {};
    float rtHigh {};
    // The tank modulation and the detune of the returns.
    float modDepth {};
    float lfoRate {}; // Hz
    float detune {};
    float inputLink {};
    // The echo section.
    EffectMode effectMode {};
    float k1 {};
    float k2 {};
    float t1 {}; // ms
    float t2 {}; // ms
    bool delaySync {};
    bool pingPong {};
    Routing routing {};
    float delayMix {};
    // The output.
    float dryWet {}; // 0..100
    float outputGain {};
    bool vintageConv {};

    float bpm = 120.0f; // the host's tempo; 120 until a host tells another
};

// The bounds the engine holds settings to where they are the parameters' own.
// The engine cannot see the parameter table, which states its ranges as
// numbers and checks at compile time that they are these.
struct SettingRange
{
    float lowest, highest;

    constexpr float clamp (float x) const noexcept { return x < lowest ? lowest : (x > highest ? highest : x); }
};

inline constexpr SettingRange kReverbTailRange { 0.0f, 1.0f };
inline constexpr SettingRange kEarlyLevelRange { 0.0f, 0.9f };
inline constexpr SettingRange kRtLowRange { 0.5f, 2.0f };
inline constexpr SettingRange kRtHighRange { 0.25f, 1.0f };
inline constexpr SettingRange kModDepthRange { 0.0f, 100.0f };
inline constexpr SettingRange kDelayMixRange { 0.0f, 1.0f };
// The echo times, in ms; the echo lines hold the longest.
inline constexpr SettingRange kT1Range { 0.0f, 999.0f };
inline constexpr SettingRange kT2Range { 0.0f, 499.0f };
// Bounds of one side only: the engine's other side is its own.
inline constexpr float kLargestSize = 100.0f;
inline constexpr float kLargestInputLink = 0.7f;
inline constexpr float kFullyWet = 100.0f; // dryWet from 0, dry, to this

// The decay parameter (0 to 100) as the reverb time in seconds, 0.4 to 9.9 s,
// and back; the panel, the curves and the reverb core all use this one scale.
inline constexpr float kShortestDecaySeconds = 0.4f;
inline constexpr float kDecaySecondsRange = 9.5f; // from decay 0 to decay 100

inline float decayToSeconds (float decay) noexcept { return kShortestDecaySeconds + kDecaySecondsRange * decay / 100.0f; }
inline float secondsToDecay (float seconds) noexcept { return (seconds - kShortestDecaySeconds) * 100.0f / kDecaySecondsRange; }

// How much of the echo return the delay-into-reverb routing feeds into the
// reverb, and of the reverb return the reverb-into-delay routing feeds into the echo lines.
inline constexpr float kEchoReverbSendGain = 0.35f;

// Per-unit deviations derived from the circuit serial.
struct CircuitDna
{
    float bandwidthDeviation = 0.0f; // -0.15 .. +0.15
    float modulationDeviation = 0.15f; // 0.15 .. 0.40
};
} // namespace corvane
