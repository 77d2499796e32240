#pragma once

#include <cstdint>

// Per-block snapshot of the parameters, filled by the processor on the audio
// thread and read as constants by the engine for the whole block.

struct PrimaryParams
{
    float decay = 58.0f;     // 0..100
    float predelay = 18.0f;  // ms
    float size = 68.0f;      // 0..100
    float character = 66.0f; // 0..100
    float dryWet = 50.0f;    // 0..100
    int32_t preset = 3;      // character voicing row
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
    int32_t effectMode = 0;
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
    int32_t routing = 0;
};

// The decay parameter (0 to 100) as the reverb time in seconds, 0.4 to 9.9 s,
// and back; the panel, the curves and the reverb core all use this one scale.
inline constexpr float kShortestDecaySeconds = 0.4f;
inline constexpr float kDecaySecondsRange = 9.5f; // from decay 0 to decay 100

inline float decayToSeconds (float decay) noexcept { return kShortestDecaySeconds + kDecaySecondsRange * decay / 100.0f; }
inline float secondsToDecay (float seconds) noexcept { return (seconds - kShortestDecaySeconds) * 100.0f / kDecaySecondsRange; }

// How much of the echo return routing 1 feeds into the reverb, and of the
// reverb return routing 2 feeds into the echo lines.
inline constexpr float kEchoReverbSendGain = 0.35f;

// Per-unit deviations derived from the circuit serial.
struct CircuitDna
{
    float bandwidthDeviation = 0.0f; // -0.15 .. +0.15
    float modulationDeviation = 0.15f; // 0.15 .. 0.40
};
