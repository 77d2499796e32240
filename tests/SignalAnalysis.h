#pragma once

#include <cmath>
#include <vector>

// Measurements on rendered audio for the engine's sound tests.
namespace corvane::test
{
// RBJ band-pass (constant 0 dB peak) run over a signal in double precision.
inline std::vector<double> bandPass (const std::vector<float>& x, double fs, double centre, double q)
{
    const double w = 2.0 * M_PI * centre / fs, alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double out = b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = out;
        y[i] = out;
    }
    return y;
}

// Reverberation time from the Schroeder energy decay curve: the fall from -5
// to -25 dB, extrapolated to 60 dB.
inline double reverbTime (const std::vector<double>& y, double fs)
{
    std::vector<double> edc (y.size());
    double sum = 0;
    for (size_t i = y.size(); i-- > 0;)
        edc[i] = (sum += y[i] * y[i]);

    auto timeAt = [&] (double db)
    {
        const double threshold = edc[0] * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < edc.size(); ++i)
            if (edc[i] < threshold)
                return (double) i / fs;
        return (double) edc.size() / fs;
    };
    return 3.0 * (timeAt (-25.0) - timeAt (-5.0));
}

inline double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}
} // namespace corvane::test
