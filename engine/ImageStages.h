#pragma once

#include "DspPrimitives.h"
#include "EngineParams.h"
#include "FastMath.h"
#include "VoicingTables.h"

// The two stereo image stages that turn the tank return pair into the reverb
// return pair: a short cross-delay and mid/side rotation with a diffused side
// path, then a wider cross-delay spread.
class ImageStages
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;
    void beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing) noexcept;

    // n samples of the tank return pair a/b into the reverb return pair.
    inline void process (const float* a, const float* b, const float* wander, float* left, float* right, int n) noexcept;

    // What tests look at: the two stages' line lengths.
    struct Inspection
    {
        size_t imageLineLength, spreadLineLength;
    };
    Inspection inspect() const noexcept { return { imageLineL.size(), spreadLineL.size() }; }

private:
    static constexpr double kImageLineSeconds = 0.044, kSpreadLineSeconds = 0.07;
    static constexpr double kNearDelaySeconds = 0.00034;
    static constexpr corvane::dsp::DiffuserChain::Design kImageDiffuserA { 5.9, 0.62f, 17.3, 0.54f };
    static constexpr corvane::dsp::DiffuserChain::Design kImageDiffuserB { 7.1, 0.61f, 19.7, 0.53f };
    // The image stage's side path: its edge high pass, the band split and tone of the diffused side.
    static constexpr float kEdgeHz = 2200.0f, kSideLowHz = 760.0f, kSideHighHz = 1700.0f, kSideToneHz = 6200.0f;
    // The spread stage's far taps split into lows and highs, and its edge high pass.
    static constexpr float kSpreadLowHz = 2600.0f, kSpreadHighHz = 1700.0f, kSpreadEdgeHz = 5200.0f;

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

    // Each stage runs its filters and lines sample by sample, then the
    // arithmetic that follows them side by side over the chunk.
    inline void image (const float* a, const float* b, const float* wander, int n) noexcept;
    inline void spread (float* left, float* right, int n) noexcept;

    double sampleRate = 48000.0;
    float fs = 48000.0f;
    float edgeCoefficient = 0, sideLowCoefficient = 0, sideHighCoefficient = 0, sideToneCoefficient = 0;
    float spreadLowCoefficient = 0, spreadHighCoefficient = 0, spreadEdgeCoefficient = 0;
    int32_t nearDelay = 1; // samples

    // Per block.
    float amount = 0, drive = 0; // of the image stage
    float crossCoefficient = 0;
    corvane::dsp::FollowedOnePoleCoefficient crossFollower;
    int32_t shortDelay = 1, longDelay = 1; // the image stage's cross taps, samples
    float spreadAmount = 0;
    int32_t farDelay = 1; // samples beyond the near delay

    // Per-sample values inside a chunk.
    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal shortTap {}, longTap {}, edgeL {}, edgeR {};
    alignas (32) Signal sideInput {}, rotatedSide {}, boundedMid {}, sideBound {}, toneGain {}, sideToneOut {};
    alignas (32) Signal diffusedA {}, diffusedB {}, imagedL {}, imagedR {};
    alignas (32) Signal farLowSum {}, farHighDifference {}, nearDifference {}, edgeDifference {};
};

//==============================================================================
inline void ImageStages::image (const float* a, const float* b, const float* wander, int n) noexcept
{
    using namespace corvane::dsp;
    // Locals, so the loops need not reload them after every store.
    const float imageAmount = amount, imageDrive = drive;
    const int size = (int) imageLineL.size();

    // The memories too: the line writes could alias them.
    float* const lineL = imageLineL.data();
    float* const lineR = imageLineR.data();
    int index = imageIndex;
    float shortState = imageShortState, longState = imageLongState;
    auto highL = imageHighL, highR = imageHighR;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        shortTap[j] = onePoleLowPass (shortState, readBack (lineR, size, index, shortDelay), crossCoefficient);
        longTap[j] = onePoleLowPass (longState, readBack (lineL, size, index, longDelay), crossCoefficient);
        lineL[index] = a[i];
        lineR[index] = b[i];
        index = wrapNext (index, size);
        edgeL[j] = onePoleHighPass (highL, a[i], edgeCoefficient);
        edgeR[j] = onePoleHighPass (highR, b[i], edgeCoefficient);
    }
    imageIndex = index;
    imageShortState = shortState;
    imageLongState = longState;
    imageHighL = highL;
    imageHighR = highR;

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float shortCross = shortTap[j], longCross = longTap[j];
        const float side = (a[i] - b[i]) / 2.0f, mid = (a[i] + b[i]) / 2.0f;
        const float angle = (0.16f + 0.035f * wander[i]) * imageAmount;
        const float cosine = cosSmall (angle), sine = sinSmall (angle); // |angle| <= 0.2
        const float rotatedMid
            = (cosine * mid - sine * side) * (1.0f - 0.16f * imageAmount) + 0.24f * imageAmount * (longCross + shortCross) / 2.0f;
        const float rotated = (cosine * side + sine * mid) * (1.0f + 0.42f * imageAmount)
            + 0.72f * imageAmount * (shortCross - longCross) / 2.0f + 0.08f * imageAmount * (edgeL[j] - edgeR[j]) / 2.0f;
        sideInput[j] = rotatedMid + 0.08f * rotated;
        rotatedSide[j] = rotated;

        // The side signal is bounded by a level that follows the mid.
        const float driven = (1.0f + 0.018f * imageDrive) * rotatedMid;
        boundedMid[j] = driven;
        sideBound[j] = std::abs (driven) * (1.25f + 0.55f * imageDrive) + 0.018f;
        toneGain[j] = sinSmall (0.12f + 0.18f * imageDrive + 0.018f * wander[i]);
    }

    imageDiffuserA.process (sideInput.data(), diffusedA.data(), 1.0f, n);
    imageDiffuserB.process (sideInput.data(), diffusedB.data(), 1.0f, n);
    float lowState = sideLowPass, toneState = sideTone;
    auto highState = sideHighPass;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float diffusedSide = (diffusedA[j] - diffusedB[j]) / 2.0f;
        const float lows = onePoleLowPass (lowState, diffusedSide, sideLowCoefficient);
        const float highs = onePoleHighPass (highState, diffusedSide, sideHighCoefficient);
        sideToneOut[j] = onePoleLowPass (toneState, 0.42f * highs + 0.36f * lows, sideToneCoefficient);
    }
    sideLowPass = lowState;
    sideHighPass = highState;
    sideTone = toneState;

    const float norm = 1.0f + 0.18f * imageAmount;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float midOut = boundedMid[j], bound = sideBound[j];
        const float bent = fastTanh (
            (toneGain[j] * sideToneOut[j] * (0.45f + 0.35f * imageDrive) + (1.0f + 0.08f * imageDrive) * rotatedSide[j]) / bound);
        imagedL[j] = clamp ((midOut + bent * bound) / norm, -1.0f, 1.0f);
        imagedR[j] = clamp ((midOut - bent * bound) / norm, -1.0f, 1.0f);
    }
}

inline void ImageStages::spread (float* left, float* right, int n) noexcept
{
    using namespace corvane::dsp;
    const float width = spreadAmount; // a local, as in image()
    const int size = (int) spreadLineL.size();
    auto back = [size] (int position, int distance) { return position - distance < 0 ? position - distance + size : position - distance; };

    // The memories in locals, as in image().
    float* const lineL = spreadLineL.data();
    float* const lineR = spreadLineR.data();
    int index = spreadIndex;
    float lowStateL = spreadLowL, lowStateR = spreadLowR;
    auto highL = spreadHighL, highR = spreadHighR, edgeStateL = spreadEdgeL, edgeStateR = spreadEdgeR;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const int w = index;
        const int pNear = back (w, nearDelay);
        const int pFar = back (back (w, farDelay), nearDelay);
        const float nearL = lineL[pNear], nearR = lineR[pNear];
        const float farR = lineR[pFar], farL = lineL[pFar];
        lineL[w] = a;
        lineR[w] = b;
        index = wrapNext (w, size);

        const float lowR = onePoleLowPass (lowStateR, farR, spreadLowCoefficient);
        const float lowL = onePoleLowPass (lowStateL, farL, spreadLowCoefficient);
        const float hiR = onePoleHighPass (highR, farR, spreadHighCoefficient);
        const float hiL = onePoleHighPass (highL, farL, spreadHighCoefficient);
        const float edgeOutL = onePoleHighPass (edgeStateL, a, spreadEdgeCoefficient);
        const float edgeOutR = onePoleHighPass (edgeStateR, b, spreadEdgeCoefficient);
        farLowSum[j] = lowL + lowR;
        farHighDifference[j] = hiL - hiR;
        nearDifference[j] = nearL - nearR;
        edgeDifference[j] = edgeOutL - edgeOutR;
    }
    spreadIndex = index;
    spreadLowL = lowStateL;
    spreadLowR = lowStateR;
    spreadHighL = highL;
    spreadHighR = highR;
    spreadEdgeL = edgeStateL;
    spreadEdgeR = edgeStateR;

    const float sideGain = 1.0f + 0.08f * width;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const float mid = (a + b) / 2.0f + 0.12f * width * farLowSum[j] / 2.0f;
        const float bound = std::abs (mid) * (1.35f + 0.5f * width) + 0.018f;
        const float bent = fastTanh ((0.2f * width * farHighDifference[j] / 2.0f + sideGain * (a - b) / 2.0f
                                      + 0.09f * width * nearDifference[j] / 2.0f + 0.045f * width * edgeDifference[j] / 2.0f)
                                     / bound);
        left[i] = clamp ((mid + bent * bound) / sideGain, -1.0f, 1.0f);
        right[i] = clamp ((mid - bent * bound) / sideGain, -1.0f, 1.0f);
    }
}

inline void ImageStages::process (const float* a, const float* b, const float* wander, float* left, float* right, int n) noexcept
{
    image (a, b, wander, n);
    spread (left, right, n);
}
