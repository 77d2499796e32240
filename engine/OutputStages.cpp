/*
 * Converts time constants and cutoffs into per-sample coefficients and returns the loops' filters
 * to their start.
 */
#include "OutputStages.h"

using namespace corvane::dsp;

namespace corvane
{
void ReturnRider::prepare (double sampleRate)
{
    const float fs = (float) sampleRate;
    // These four weigh the old value: 14 ms at 48000 Hz gives about 0.9985.
    attack = std::exp (-1.0f / (kAttackSeconds * fs));
    release = std::exp (-1.0f / (kReleaseSeconds * fs));
    fall = std::exp (-1.0f / (kFallSeconds * fs));
    rise = std::exp (-1.0f / (kRiseSeconds * fs));
    hissCoefficient = onePoleCoefficient (kHissLowPassHz, fs);
}

void ReturnRider::reset() noexcept { memory = {}; }

// Here the coefficient weighs the new input instead, about 0.83 at 48000 Hz.
void VintageConverter::prepare (double sampleRate) { coefficient = 1.0f - std::exp (-2.0f * kPi * kBandLimitHz / (float) sampleRate); }

// The filters start again; the noise seed goes on.
void VintageConverter::reset() noexcept { memory = { {}, {}, memory.seed }; }
} // namespace corvane
