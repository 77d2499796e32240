#include "OutputStages.h"

using namespace corvane::dsp;

void ReturnRider::prepare (double sampleRate)
{
    const float fs = (float) sampleRate;
    attack = std::exp (-1.0f / (0.014f * fs));
    release = std::exp (-1.0f / (0.26f * fs));
    fall = std::exp (-1.0f / (0.03f * fs));
    rise = std::exp (-1.0f / (0.18f * fs));
    hissCoefficient = onePoleCoefficient (7600.0f, fs);
}

void ReturnRider::reset() noexcept
{
    riderEnvelope = 0;
    riderGain = 1;
    hissSeed = 0x9E3779B9u;
    hissL = hissR = 0;
}

void VintageConverter::prepare (double sampleRate)
{
    coefficient = 1.0f - std::exp (-2.0f * kPi * 13500.0f / (float) sampleRate);
}

void VintageConverter::reset() noexcept
{
    vintageL.fill (0.0f);
    vintageR.fill (0.0f);
}
