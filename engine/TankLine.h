#pragma once

#include "DspPrimitives.h"

#include <array>

// One modulated feedback line of a tank. Its filter memories, modulation phase
// and gain cache survive a reset; only the delay memory is cleared.
struct TankLine
{
    std::vector<float> buffer;
    int32_t baseLength = 0;
    int32_t writeIndex = 0;
    corvane::dsp::HighPassState lowShelf;  // 200 Hz high pass memory
    corvane::dsp::HighPassState highShelf; // 2.5 kHz high pass memory
    float lfoPhase = 0.0f;
    float lfoRateScale = 1.0f;
    float feedbackGain = 0.0f;
    float cachedDecay = -1.0f;
    int32_t cachedLength = -1;
    float lowFactor = 1.0f;
    float highFactor = 1.0f;
    float cachedRtLow = -1.0f;
    float cachedRtHigh = -1.0f;

    // Recomputes the per-pass gain and the band factors only when one of their inputs moved.
    void updateGains (int32_t roundedLength, float decayTime, float rtLow, float rtHigh, float fs) noexcept
    {
        if (roundedLength == cachedLength && decayTime == cachedDecay && rtLow == cachedRtLow && rtHigh == cachedRtHigh)
            return;

        const float g = std::min (0.9995f, std::pow (10.0f, -3.0f * ((float) roundedLength / fs) / std::max (decayTime, 0.15f)));
        const float rlStretched = rtLow <= 1.0f ? rtLow : 1.0f + 1.9f * (rtLow - 1.0f);
        lowFactor = std::pow (g, 1.0f / rlStretched - 1.0f);
        highFactor = std::pow (g, 1.0f / rtHigh - 1.0f);
        feedbackGain = g;
        cachedLength = roundedLength;
        cachedDecay = decayTime;
        cachedRtLow = rtLow;
        cachedRtHigh = rtHigh;
    }
};

// What a tank needs for one block; constant while the block runs.
struct TankSettings
{
    float modulationDepth = 0.0f;    // D, samples
    float inputGain = 0.0f;          // 0.13 + 0.05 density
    float radiansPerHz = 0.0f;       // 2 pi / fs
    float lowShelfCoefficient = 0.0f;
    float highShelfCoefficient = 0.0f;
    std::array<float, 8> nominalDelay {}; // baseLength * S, per line
};

struct Tank
{
    std::array<TankLine, 8> lines;

    void build (const int32_t (&lengths)[8], float phaseStart, float phaseStep, float rateStart, float rateStep, int32_t bufferLength)
    {
        for (int i = 0; i < 8; ++i)
        {
            auto& line = lines[(size_t) i];
            line = TankLine {};
            line.buffer.assign ((size_t) bufferLength, 0.0f);
            line.baseLength = lengths[i];
            line.lfoPhase = phaseStart + phaseStep * (float) i;
            line.lfoRateScale = rateStart + rateStep * (float) i;
        }
    }

    void reset() noexcept
    {
        for (auto& line : lines)
        {
            std::fill (line.buffer.begin(), line.buffer.end(), 0.0f);
            line.writeIndex = 0;
        }
    }

    // One sample through the eight lines; u is the tank input, rate the modulation rate in Hz.
    float process (float u, float rate, const TankSettings& s) noexcept
    {
        using namespace corvane::dsp;
        float y[8];
        for (size_t i = 0; i < 8; ++i)
        {
            auto& line = lines[i];
            advancePhase (line.lfoPhase, rate * line.lfoRateScale * s.radiansPerHz);
            const float delay = std::max (8.0f, s.modulationDepth * std::sin (line.lfoPhase) + s.nominalDelay[i]);
            y[i] = readLagrange (line.buffer.data(), (int) line.buffer.size(), (float) line.writeIndex - delay);
        }

        float h[8];
        std::copy (y, y + 8, h);
        hadamard8 (h);

        const float v = s.inputGain * u;
        for (size_t i = 0; i < 8; ++i)
        {
            auto& line = lines[i];
            const float x = h[i] * line.feedbackGain;
            const float p = onePoleHighPass (line.lowShelf, x, s.lowShelfCoefficient);
            const float y1 = x + (line.lowFactor - 1.0f) * (x - p);
            const float q = onePoleHighPass (line.highShelf, y1, s.highShelfCoefficient);
            const float y2 = y1 + (line.highFactor - 1.0f) * q + v;
            line.buffer[(size_t) line.writeIndex] = tanhKnee (y2, 0.92f, 0.18f, 5.0f);
            line.writeIndex = wrapNext (line.writeIndex, (int) line.buffer.size());
        }

        return (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * 0.35355338f;
    }
};
