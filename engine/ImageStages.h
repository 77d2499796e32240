#pragma once

#include "EngineParams.h"
#include "VoicingTables.h"
#include "DspPrimitives.h"
#include "FastMath.h"

// The two stereo image stages that turn the tank return pair into the reverb
// return pair: a short cross-delay and mid/side rotation with a diffused side
// path, then a wider cross-delay spread.
class ImageStages
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;
    void beginBlock (const PrimaryParams& primary, const CharacterVoicing& voicing) noexcept;

    struct Pair
    {
        float left, right;
    };

    inline Pair process (float returnA, float returnB, float wander) noexcept;

    //==============================================================================
    std::vector<float> imageLineL, imageLineR;
    int32_t imageIndex = 0;
    float imageShortState = 0, imageLongState = 0;
    corvane::dsp::HighPassState imageHighL, imageHighR;
    std::vector<float> spreadLineL, spreadLineR;
    int32_t spreadIndex = 0;
    float spreadLowR = 0, spreadLowL = 0;
    corvane::dsp::HighPassState spreadHighR, spreadHighL, spreadEdgeL, spreadEdgeR;
    corvane::dsp::DiffuserChain imageDiffuserA, imageDiffuserB;
    float sideLowPass = 0;
    corvane::dsp::HighPassState sideHighPass;
    float sideTone = 0;

private:
    inline Pair image (float a, float b, float wander) noexcept;
    inline Pair spread (float a, float b) noexcept;

    double sampleRate = 48000.0;
    float fs = 48000.0f;
    float edgeCoefficient = 0, sideLowCoefficient = 0, sideHighCoefficient = 0, sideToneCoefficient = 0;
    float spreadLowCoefficient = 0, spreadHighCoefficient = 0, spreadEdgeCoefficient = 0;
    int32_t nearDelay = 1; // e0

    // Per block.
    float amount = 0, drive = 0; // f and Q of the image stage
    float crossCoefficient = 0;
    int32_t shortDelay = 1, longDelay = 1; // hS, hL
    float spreadAmount = 0;
    int32_t farDelay = 1; // e1
};

//==============================================================================
inline ImageStages::Pair ImageStages::image (float a, float b, float wander) noexcept
{
    using namespace corvane::dsp;
    const float f = amount, Q = drive;

    const float r = onePoleLowPass (imageShortState, readBack (imageLineR, imageIndex, shortDelay), crossCoefficient);
    const float t = onePoleLowPass (imageLongState, readBack (imageLineL, imageIndex, longDelay), crossCoefficient);
    imageLineL[(size_t) imageIndex] = a;
    imageLineR[(size_t) imageIndex] = b;
    imageIndex = wrapNext (imageIndex, (int) imageLineL.size());

    const float side = (a - b) / 2.0f, mid = (a + b) / 2.0f;
    const float eL = onePoleHighPass (imageHighL, a, edgeCoefficient);
    const float eR = onePoleHighPass (imageHighR, b, edgeCoefficient);

    const float angle = (0.16f + 0.035f * wander) * f;
    const float cH = cosSmall (angle), sH = sinSmall (angle); // |angle| <= 0.2
    const float P = (cH * mid - sH * side) * (1.0f - 0.16f * f) + 0.24f * f * (t + r) / 2.0f;
    const float S = (cH * side + sH * mid) * (1.0f + 0.42f * f) + 0.72f * f * (r - t) / 2.0f + 0.08f * f * (eL - eR) / 2.0f;

    const float u = P + 0.08f * S;
    const float dA = imageDiffuserA.process (u, 1.0f);
    const float dB = imageDiffuserB.process (u, 1.0f);
    const float v = (dA - dB) / 2.0f;
    const float lo = onePoleLowPass (sideLowPass, v, sideLowCoefficient);
    const float hi = onePoleHighPass (sideHighPass, v, sideHighCoefficient);
    const float tone = onePoleLowPass (sideTone, 0.42f * hi + 0.36f * lo, sideToneCoefficient);

    // The side signal is bounded by a level that follows the mid.
    const float m = (1.0f + 0.018f * Q) * P;
    const float k = std::abs (m) * (1.25f + 0.55f * Q) + 0.018f;
    const float z = fastTanh ((sinSmall (0.12f + 0.18f * Q + 0.018f * wander) * tone * (0.45f + 0.35f * Q) + (1.0f + 0.08f * Q) * S) / k);

    const float norm = 1.0f + 0.18f * f;
    return { clamp ((m + z * k) / norm, -1.0f, 1.0f), clamp ((m - z * k) / norm, -1.0f, 1.0f) };
}

inline ImageStages::Pair ImageStages::spread (float a, float b) noexcept
{
    using namespace corvane::dsp;
    const float o = spreadAmount;
    const int size = (int) spreadLineL.size();

    const int i = spreadIndex;
    auto back = [size] (int position, int distance) { return position - distance < 0 ? position - distance + size : position - distance; };
    const int pNear = back (i, nearDelay);
    const int pFar = back (back (i, farDelay), nearDelay);
    const float nearL = spreadLineL[(size_t) pNear], nearR = spreadLineR[(size_t) pNear];
    const float farR = spreadLineR[(size_t) pFar], farL = spreadLineL[(size_t) pFar];
    spreadLineL[(size_t) i] = a;
    spreadLineR[(size_t) i] = b;
    spreadIndex = wrapNext (i, size);

    const float lowR = onePoleLowPass (spreadLowR, farR, spreadLowCoefficient);
    const float lowL = onePoleLowPass (spreadLowL, farL, spreadLowCoefficient);
    const float hiR = onePoleHighPass (spreadHighR, farR, spreadHighCoefficient);
    const float hiL = onePoleHighPass (spreadHighL, farL, spreadHighCoefficient);
    const float edgeL = onePoleHighPass (spreadEdgeL, a, spreadEdgeCoefficient);
    const float edgeR = onePoleHighPass (spreadEdgeR, b, spreadEdgeCoefficient);

    const float g = 1.0f + 0.08f * o;
    const float mid = (a + b) / 2.0f + 0.12f * o * (lowL + lowR) / 2.0f;
    const float k = std::abs (mid) * (1.35f + 0.5f * o) + 0.018f;
    const float z = fastTanh ((0.2f * o * (hiL - hiR) / 2.0f + g * (a - b) / 2.0f
                                + 0.09f * o * (nearL - nearR) / 2.0f + 0.045f * o * (edgeL - edgeR) / 2.0f) / k);

    return { clamp ((mid + z * k) / g, -1.0f, 1.0f), clamp ((mid - z * k) / g, -1.0f, 1.0f) };
}

inline ImageStages::Pair ImageStages::process (float returnA, float returnB, float wander) noexcept
{
    const auto imaged = image (returnA, returnB, wander);
    return spread (imaged.left, imaged.right);
}
