#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <array>

// Level-dependent gain of the reverb return with its faint noise floor.
class ReturnRider
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    struct Pair
    {
        float left, right;
    };

    // Scales the reverb return by tail, output gain and the rider, and adds the hiss.
    inline Pair process (float revL, float revR, float preDelayed, float level, float tail, float outputGain) noexcept;

    float riderEnvelope = 0;
    float riderGain = 1;
    uint32_t hissSeed = 0x9E3779B9u;
    float hissL = 0, hissR = 0;

private:
    float attack = 0, release = 0, fall = 0, rise = 0, hissCoefficient = 0;
};

inline ReturnRider::Pair ReturnRider::process (float revL, float revR, float preDelayed, float level, float tail, float outputGain) noexcept
{
    using namespace corvane::dsp;

    const float target = 0.72f * std::abs (preDelayed) + 0.12f * level;
    const float a = target > riderEnvelope ? attack : release;
    riderEnvelope = (1.0f - a) * target + a * riderEnvelope;

    const float gainTarget = 1.055f - 0.145f * riderEnvelope / (riderEnvelope + 0.075f);
    const float b = riderGain > gainTarget ? fall : rise;
    riderGain = (1.0f - b) * gainTarget + b * riderGain;

    const float noise1 = nextNoise (hissSeed);
    const float noise2 = nextNoise (hissSeed);
    const float common = (noise1 + noise2) / 2.0f;
    const float diff = 0.42f * (noise1 - noise2) / 2.0f;
    onePoleLowPass (hissL, common + diff, hissCoefficient);
    onePoleLowPass (hissR, common - diff, hissCoefficient);
    const float hissLevel = (2.8e-6f + 5.5e-6f * clamp (7.5f * riderEnvelope, 0.0f, 1.0f)) * tail;

    return { tail * revL * outputGain * riderGain + hissLevel * hissL,
             tail * revR * outputGain * riderGain + 1.04f * hissLevel * hissR };
}

//==============================================================================
// Band limit, 16-bit quantisation and converter noise on the wet pair. Its
// filters freeze while it is off; its noise seed is never reset.
class VintageConverter
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    inline void process (float& wetL, float& wetR) noexcept;

    std::array<float, 4> vintageL {}, vintageR {};
    uint32_t vintageSeed = 0x2545F491u;

private:
    static inline float bandLimit (std::array<float, 4>& states, float x, float c) noexcept
    {
        for (auto& s : states)
        {
            s = s + c * (x - s);
            x = s;
        }
        return x;
    }

    float coefficient = 0;
};

inline void VintageConverter::process (float& wetL, float& wetR) noexcept
{
    const float qL = std::floor (32768.0f * bandLimit (vintageL, wetL, coefficient)) / 32768.0f;
    const float qR = std::floor (32768.0f * bandLimit (vintageR, wetR, coefficient)) / 32768.0f;
    const float noise1 = corvane::dsp::nextNoise (vintageSeed);
    const float noise2 = corvane::dsp::nextNoise (vintageSeed);
    wetL = qL + (0.35f / 32768.0f) * corvane::dsp::fastSin (22.0f * qL) + 3.5e-5f * noise1;
    wetR = qR + (0.35f / 32768.0f) * corvane::dsp::fastSin (22.0f * qR) + 3.5e-5f * noise2;
}

//==============================================================================
// Soft limit at 0.985: unchanged below, bent toward 1 above.
inline float outputLimiter (float x) noexcept
{
    constexpr float threshold = 0.985f;
    constexpr float width = 1.0f - 0.985f;
    return corvane::dsp::tanhKnee (x, threshold, width, 1.0f / width);
}
