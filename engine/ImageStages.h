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

    // n samples of the tank return pair a/b into the reverb return pair.
    inline void process (const float* a, const float* b, const float* wander, float* left, float* right, int n) noexcept;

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
    // Each stage runs its filters and lines sample by sample, then the
    // arithmetic that follows them side by side over the chunk.
    inline void image (const float* a, const float* b, const float* wander, int n) noexcept;
    inline void spread (float* left, float* right, int n) noexcept;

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

    // Per-sample values inside a chunk.
    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal shortTap {}, longTap {}, edgeL {}, edgeR {};
    alignas (32) Signal sideInput {}, imageS {}, imageMid {}, imageLevel {}, toneGain {}, sideToneOut {};
    alignas (32) Signal diffusedA {}, diffusedB {}, imagedL {}, imagedR {};
    alignas (32) Signal farLowSum {}, farHighDifference {}, nearDifference {}, edgeDifference {};
};

//==============================================================================
inline void ImageStages::image (const float* a, const float* b, const float* wander, int n) noexcept
{
    using namespace corvane::dsp;
    const float f = amount, Q = drive;
    const int size = (int) imageLineL.size();

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        shortTap[j] = onePoleLowPass (imageShortState, readBack (imageLineR, imageIndex, shortDelay), crossCoefficient);
        longTap[j] = onePoleLowPass (imageLongState, readBack (imageLineL, imageIndex, longDelay), crossCoefficient);
        imageLineL[(size_t) imageIndex] = a[i];
        imageLineR[(size_t) imageIndex] = b[i];
        imageIndex = wrapNext (imageIndex, size);
        edgeL[j] = onePoleHighPass (imageHighL, a[i], edgeCoefficient);
        edgeR[j] = onePoleHighPass (imageHighR, b[i], edgeCoefficient);
    }

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float r = shortTap[j], t = longTap[j];
        const float side = (a[i] - b[i]) / 2.0f, mid = (a[i] + b[i]) / 2.0f;
        const float angle = (0.16f + 0.035f * wander[i]) * f;
        const float cH = cosSmall (angle), sH = sinSmall (angle); // |angle| <= 0.2
        const float P = (cH * mid - sH * side) * (1.0f - 0.16f * f) + 0.24f * f * (t + r) / 2.0f;
        const float S = (cH * side + sH * mid) * (1.0f + 0.42f * f) + 0.72f * f * (r - t) / 2.0f + 0.08f * f * (edgeL[j] - edgeR[j]) / 2.0f;
        sideInput[j] = P + 0.08f * S;
        imageS[j] = S;

        // The side signal is bounded by a level that follows the mid.
        const float m = (1.0f + 0.018f * Q) * P;
        imageMid[j] = m;
        imageLevel[j] = std::abs (m) * (1.25f + 0.55f * Q) + 0.018f;
        toneGain[j] = sinSmall (0.12f + 0.18f * Q + 0.018f * wander[i]);
    }

    imageDiffuserA.process (sideInput.data(), diffusedA.data(), 1.0f, n);
    imageDiffuserB.process (sideInput.data(), diffusedB.data(), 1.0f, n);
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float v = (diffusedA[j] - diffusedB[j]) / 2.0f;
        const float lo = onePoleLowPass (sideLowPass, v, sideLowCoefficient);
        const float hi = onePoleHighPass (sideHighPass, v, sideHighCoefficient);
        sideToneOut[j] = onePoleLowPass (sideTone, 0.42f * hi + 0.36f * lo, sideToneCoefficient);
    }

    const float norm = 1.0f + 0.18f * f;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float m = imageMid[j], k = imageLevel[j];
        const float z = fastTanh ((toneGain[j] * sideToneOut[j] * (0.45f + 0.35f * Q) + (1.0f + 0.08f * Q) * imageS[j]) / k);
        imagedL[j] = clamp ((m + z * k) / norm, -1.0f, 1.0f);
        imagedR[j] = clamp ((m - z * k) / norm, -1.0f, 1.0f);
    }
}

inline void ImageStages::spread (float* left, float* right, int n) noexcept
{
    using namespace corvane::dsp;
    const float o = spreadAmount;
    const int size = (int) spreadLineL.size();
    auto back = [size] (int position, int distance) { return position - distance < 0 ? position - distance + size : position - distance; };

    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const int w = spreadIndex;
        const int pNear = back (w, nearDelay);
        const int pFar = back (back (w, farDelay), nearDelay);
        const float nearL = spreadLineL[(size_t) pNear], nearR = spreadLineR[(size_t) pNear];
        const float farR = spreadLineR[(size_t) pFar], farL = spreadLineL[(size_t) pFar];
        spreadLineL[(size_t) w] = a;
        spreadLineR[(size_t) w] = b;
        spreadIndex = wrapNext (w, size);

        const float lowR = onePoleLowPass (spreadLowR, farR, spreadLowCoefficient);
        const float lowL = onePoleLowPass (spreadLowL, farL, spreadLowCoefficient);
        const float hiR = onePoleHighPass (spreadHighR, farR, spreadHighCoefficient);
        const float hiL = onePoleHighPass (spreadHighL, farL, spreadHighCoefficient);
        const float edgeOutL = onePoleHighPass (spreadEdgeL, a, spreadEdgeCoefficient);
        const float edgeOutR = onePoleHighPass (spreadEdgeR, b, spreadEdgeCoefficient);
        farLowSum[j] = lowL + lowR;
        farHighDifference[j] = hiL - hiR;
        nearDifference[j] = nearL - nearR;
        edgeDifference[j] = edgeOutL - edgeOutR;
    }

    const float g = 1.0f + 0.08f * o;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const float mid = (a + b) / 2.0f + 0.12f * o * farLowSum[j] / 2.0f;
        const float k = std::abs (mid) * (1.35f + 0.5f * o) + 0.018f;
        const float z = fastTanh ((0.2f * o * farHighDifference[j] / 2.0f + g * (a - b) / 2.0f
                                    + 0.09f * o * nearDifference[j] / 2.0f + 0.045f * o * edgeDifference[j] / 2.0f) / k);
        left[i] = clamp ((mid + z * k) / g, -1.0f, 1.0f);
        right[i] = clamp ((mid - z * k) / g, -1.0f, 1.0f);
    }
}

inline void ImageStages::process (const float* a, const float* b, const float* wander, float* left, float* right, int n) noexcept
{
    image (a, b, wander, n);
    spread (left, right, n);
}
