#include "OutputStages.h"

using namespace corvane::dsp;

void ReturnRider::prepare (double sampleRate)
{
    const float fs = (float) sampleRate;
    attack = std::exp (-1.0f / (kAttackSeconds * fs));
    release = std::exp (-1.0f / (kReleaseSeconds * fs));
    fall = std::exp (-1.0f / (kFallSeconds * fs));
    rise = std::exp (-1.0f / (kRiseSeconds * fs));
    hissCoefficient = onePoleCoefficient (kHissLowPassHz, fs);
}

void ReturnRider::reset() noexcept
{
    riderEnvelope = 0;
    riderGain = 1;
    hissSeed = kHissSeed;
    hissL = hissR = 0;
}

void VintageConverter::prepare (double sampleRate) { coefficient = 1.0f - std::exp (-2.0f * kPi * kBandLimitHz / (float) sampleRate); }

void VintageConverter::reset() noexcept
{
    vintageL.fill (0.0f);
    vintageR.fill (0.0f);
}
