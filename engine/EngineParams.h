#pragma once

#include <cstdint>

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

// Per-block snapshot of the parameters, filled by the processor on the audio
// thread and read as constants by the engine for the whole block. The primary
// record holds the reverb's main controls and the voicing row they sound
// through; the secondary record every other parameter the engine reads (the
// modulation, echo, filter and output settings) and the host tempo.
struct PrimaryParams
{
    float decay = 58.0f; // 0..100
    float predelay = 18.0f; // ms
    float size = 68.0f; // 0..100
    float character = 66.0f; // 0..100
    float dryWet = 50.0f; // 0..100
    Voicing preset = Voicing::luxe;
};

struct SecondaryParams
{
    float lfoRate = 0.1f;
    float detune = 0.0f;
    float inputLink = 0.6f;
    float modDepth = 42.0f;
    float reverbTail = 1.0f;
    float earlyLevel = 0.65f;
    float subDelay = 0.0f;
    float subLevel = 0.0f;
    float k1 = 0.0f;
    float k2 = 0.0f;
    float t1 = 180.0f;
    float t2 = 240.0f;
    EffectMode effectMode = EffectMode::reverb;
    float lowCut = 100.0f;
    float rtLow = 1.0f;
    float rtHigh = 1.0f;
    float outputGain = 1.2f;
    float highCut = -1.0f;
    bool vintageConv = false;
    bool delaySync = false;
    float bpm = 120.0f;
    float delayMix = 1.0f;
    bool pingPong = false;
    Routing routing = Routing::parallel;
};

// The decay parameter (0 to 100) as the reverb time in seconds, 0.4 to 9.9 s,
// and back; the panel, the curves and the reverb core all use this one scale.
inline constexpr float kShortestDecaySeconds = 0.4f;
inline constexpr float kDecaySecondsRange = 9.5f; // from decay 0 to decay 100

inline float decayToSeconds (float decay) noexcept { return kShortestDecaySeconds + kDecaySecondsRange * decay / 100.0f; }
inline float secondsToDecay (float seconds) noexcept { return (seconds - kShortestDecaySeconds) * 100.0f / kDecaySecondsRange; }

// The longest echo times, in ms; the parameters end there too.
inline constexpr float kLongestT1Ms = 999.0f;
inline constexpr float kLongestT2Ms = 499.0f;

// How much of the echo return the delay-into-reverb routing feeds into the
// reverb, and of the reverb return the reverb-into-delay routing feeds into the echo lines.
inline constexpr float kEchoReverbSendGain = 0.35f;

// Per-unit deviations derived from the circuit serial.
struct CircuitDna
{
    float bandwidthDeviation = 0.0f; // -0.15 .. +0.15
    float modulationDeviation = 0.15f; // 0.15 .. 0.40
};
