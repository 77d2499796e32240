/*
 * Turns sample rate, size and voicing into the line lengths, coefficients and amounts that the
 * image and spread loops read. prepare comes first, since beginBlock caps its taps by the line
 * lengths. reset clears the sound and rewinds the write positions, which prepare leaves alone.
 */
#include "ImageStages.h"

using namespace corvane::dsp;

namespace corvane
{
void ImageStages::prepare (double rate)
{
    sampleRate = rate;
    fs = (float) rate;

    imageLineL.assign ((size_t) std::max (8, roundToSamples (kImageLineSeconds * rate)), 0.0f);
    // The loops index both sides with one position and the left line's length, so the two must
    // match.
    imageLineR.assign (imageLineL.size(), 0.0f);
    spreadLineL.assign ((size_t) std::max (8, roundToSamples (kSpreadLineSeconds * rate)), 0.0f);
    spreadLineR.assign (spreadLineL.size(), 0.0f);
    imageDiffuserA.prepare (rate, kImageDiffuserA);
    imageDiffuserB.prepare (rate, kImageDiffuserB);

    edgeCoefficient = onePoleCoefficient (kEdgeHz, fs);
    sideLowCoefficient = onePoleCoefficient (kSideLowHz, fs);
    sideHighCoefficient = onePoleCoefficient (kSideHighHz, fs);
    sideToneCoefficient = onePoleCoefficient (kSideToneHz, fs);
    spreadLowCoefficient = onePoleCoefficient (kSpreadLowHz, fs);
    spreadHighCoefficient = onePoleCoefficient (kSpreadHighHz, fs);
    spreadEdgeCoefficient = onePoleCoefficient (kSpreadEdgeHz, fs);
    // At least 1: a distance of 0 would read the slot about to be overwritten, which holds the
    // oldest sample.
    nearDelay = std::max (1, roundToSamples (kNearDelaySeconds * rate));
}

void ImageStages::reset() noexcept
{
    for (auto* line : { &imageLineL, &imageLineR, &spreadLineL, &spreadLineR })
        std::fill (line->begin(), line->end(), 0.0f);
    imageMemory = {};
    sideMemory = {};
    spreadMemory = {};
    imageDiffuserA.reset();
    imageDiffuserB.reset();
}

void ImageStages::beginBlock (const EngineSettings& settings, const CharacterVoicing& voicing) noexcept
{
    const float diffusion = clamp (voicing.diffusion, 0.0f, 1.0f);
    amount = clamp ((0.72f + 0.28f * diffusion) * clamp (voicing.imageAmount, 0.0f, 1.0f), 0.0f, 1.0f);
    drive = clamp (clamp (voicing.imageDrive, 0.0f, 1.0f) * amount, 0.0f, 1.0f);
    crossCoefficient = crossFollower (4300.0f + 1700.0f * amount, fs);

    const double amountWide = amount;
    const int imageSize = (int) imageLineL.size();
    shortDelay = std::min (imageSize, roundToSamples ((0.006 + 0.006 * amountWide) * sampleRate));
    longDelay = std::min (imageSize, roundToSamples ((0.016 + 0.008 * amountWide) * sampleRate));

    spreadAmount = clamp (voicing.spreadAmount, 0.0f, 1.0f);
    // Size 50 gives 30 ms, 1440 samples at 48000 Hz. The cap lets the spread loop wrap its index
    // by adding the length once.
    farDelay = std::min ((int) spreadLineL.size(), roundToSamples ((0.018 + 0.024 * (double) settings.size / 100.0) * sampleRate));
}
} // namespace corvane
