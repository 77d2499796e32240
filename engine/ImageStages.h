#pragma once

#include "DspPrimitives.h"
#include "EngineParams.h"
#include "FastMath.h"
#include "VoicingTables.h"

namespace corvane
{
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
    std::vector<float> spreadLineL, spreadLineR;
    corvane::dsp::DiffuserChain imageDiffuserA, imageDiffuserB;

    // The loops' memories (see DspPrimitives.h): the image stage's line
    // position, cross taps and edge high passes; its diffused side's band
    // split and tone; the spread stage's line position and filters.
    struct ImageMemory
    {
        int32_t index = 0;
        float shortCross = 0, longCross = 0;
        corvane::dsp::HighPassState edgeL, edgeR;
    };
    struct SideMemory
    {
        float lows = 0, tone = 0;
        corvane::dsp::HighPassState highs;
    };
    struct SpreadMemory
    {
        int32_t index = 0;
        float lowL = 0, lowR = 0;
        corvane::dsp::HighPassState highL, highR, edgeL, edgeR;
    };
    ImageMemory imageMemory;
    SideMemory sideMemory;
    SpreadMemory spreadMemory;

    // Each stage runs its filters and lines sample by sample, then the
    // arithmetic that follows them side by side over the chunk.
    inline void image (const float* a, const float* b, const float* wander, int n) noexcept;
    inline void spread (float* left, float* right, int n) noexcept;

    struct StereoOut
    {
        float left, right;
    };
    // Both stages end alike: the side, bent softly to within a bound that
    // follows the mid's level (slope times it, over a small floor), added to
    // and taken from the mid, scaled down by norm and held to full scale.
    static StereoOut boundedSideBend (float mid, float side, float slope, float norm) noexcept
    {
        using namespace corvane::dsp;
        const float bound = std::abs (mid) * slope + 0.018f;
        const float bent = fastTanh (side / bound);
        return { clamp ((mid + bent * bound) / norm, -1.0f, 1.0f), clamp ((mid - bent * bound) / norm, -1.0f, 1.0f) };
    }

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
    alignas (32) Signal sideInput {}, rotatedSide {}, boundedMid {}, toneGain {}, sideToneOut {};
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
    float* const lineL = imageLineL.data();
    float* const lineR = imageLineR.data();

    auto m = imageMemory;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        shortTap[j] = onePoleLowPass (m.shortCross, readBack (lineR, size, m.index, shortDelay), crossCoefficient);
        longTap[j] = onePoleLowPass (m.longCross, readBack (lineL, size, m.index, longDelay), crossCoefficient);
        lineL[m.index] = a[i];
        lineR[m.index] = b[i];
        m.index = wrapNext (m.index, size);
        edgeL[j] = onePoleHighPass (m.edgeL, a[i], edgeCoefficient);
        edgeR[j] = onePoleHighPass (m.edgeR, b[i], edgeCoefficient);
    }
    imageMemory = m;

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

        boundedMid[j] = (1.0f + 0.018f * imageDrive) * rotatedMid;
        toneGain[j] = sinSmall (0.12f + 0.18f * imageDrive + 0.018f * wander[i]);
    }

    imageDiffuserA.process (sideInput.data(), diffusedA.data(), 1.0f, n);
    imageDiffuserB.process (sideInput.data(), diffusedB.data(), 1.0f, n);
    auto sideNow = sideMemory;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float diffusedSide = (diffusedA[j] - diffusedB[j]) / 2.0f;
        const float lows = onePoleLowPass (sideNow.lows, diffusedSide, sideLowCoefficient);
        const float highs = onePoleHighPass (sideNow.highs, diffusedSide, sideHighCoefficient);
        sideToneOut[j] = onePoleLowPass (sideNow.tone, 0.42f * highs + 0.36f * lows, sideToneCoefficient);
    }
    sideMemory = sideNow;

    const float norm = 1.0f + 0.18f * imageAmount;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float side = toneGain[j] * sideToneOut[j] * (0.45f + 0.35f * imageDrive) + (1.0f + 0.08f * imageDrive) * rotatedSide[j];
        const auto out = boundedSideBend (boundedMid[j], side, 1.25f + 0.55f * imageDrive, norm);
        imagedL[j] = out.left;
        imagedR[j] = out.right;
    }
}

inline void ImageStages::spread (float* left, float* right, int n) noexcept
{
    using namespace corvane::dsp;
    const float width = spreadAmount; // a local, as in image()
    const int size = (int) spreadLineL.size();
    auto back = [size] (int position, int distance) { return position - distance < 0 ? position - distance + size : position - distance; };

    float* const lineL = spreadLineL.data();
    float* const lineR = spreadLineR.data();
    auto m = spreadMemory;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const int w = m.index;
        const int pNear = back (w, nearDelay);
        const int pFar = back (back (w, farDelay), nearDelay);
        const float nearL = lineL[pNear], nearR = lineR[pNear];
        const float farR = lineR[pFar], farL = lineL[pFar];
        lineL[w] = a;
        lineR[w] = b;
        m.index = wrapNext (w, size);

        const float lowR = onePoleLowPass (m.lowR, farR, spreadLowCoefficient);
        const float lowL = onePoleLowPass (m.lowL, farL, spreadLowCoefficient);
        const float hiR = onePoleHighPass (m.highR, farR, spreadHighCoefficient);
        const float hiL = onePoleHighPass (m.highL, farL, spreadHighCoefficient);
        const float edgeOutL = onePoleHighPass (m.edgeL, a, spreadEdgeCoefficient);
        const float edgeOutR = onePoleHighPass (m.edgeR, b, spreadEdgeCoefficient);
        farLowSum[j] = lowL + lowR;
        farHighDifference[j] = hiL - hiR;
        nearDifference[j] = nearL - nearR;
        edgeDifference[j] = edgeOutL - edgeOutR;
    }
    spreadMemory = m;

    const float sideGain = 1.0f + 0.08f * width;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float a = imagedL[j], b = imagedR[j];
        const float mid = (a + b) / 2.0f + 0.12f * width * farLowSum[j] / 2.0f;
        const float side = 0.2f * width * farHighDifference[j] / 2.0f + sideGain * (a - b) / 2.0f + 0.09f * width * nearDifference[j] / 2.0f
            + 0.045f * width * edgeDifference[j] / 2.0f;
        const auto out = boundedSideBend (mid, side, 1.35f + 0.5f * width, sideGain);
        left[i] = out.left;
        right[i] = out.right;
    }
}

inline void ImageStages::process (const float* a, const float* b, const float* wander, float* left, float* right, int n) noexcept
{
    image (a, b, wander, n);
    spread (left, right, n);
}
} // namespace corvane
