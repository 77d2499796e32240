#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <array>
#include <cstring>

// What a tank needs for one block; constant while the block runs.
struct TankSettings
{
    float modulationDepth = 0.0f; // samples
    float inputGain = 0.0f;
    float radiansPerHz = 0.0f;
    float lowShelfCoefficient = 0.0f;
    float highShelfCoefficient = 0.0f;
    std::array<float, 8> nominalDelay {}; // per line: its base length stretched by the size, in samples
};

// A tank of eight modulated feedback lines, laid out line-parallel so the
// compiler can run the eight lines side by side. Every line writes once per
// sample from the same start, so the lines share one write index. Filter
// memories, modulation phases and gain caches survive a reset; only the delay
// memory and the write index are cleared.
//
// Each line keeps sample j at offset j + 1 of its stretch of memory, with the
// last sample mirrored before it and the first two after it, so the four
// neighbours of any read lie side by side without wrapping.
class Tank
{
public:
    static constexpr int kLines = 8;
    using LineValues = std::array<float, kLines>;

    // A line must be this much longer than its longest delay: a read takes one
    // sample before its position and two after, and none of them may be the
    // slot this sample writes.
    static constexpr int kReadMargin = 3;

    // Where each line's LFO starts and how fast it runs, line by line.
    struct Modulation
    {
        float firstPhase, phaseStep, firstRateScale, rateScaleStep;
    };

    void build (const int32_t (&lengths)[kLines], const Modulation& modulation, int32_t length)
    {
        lineLength = length;
        memory.assign ((size_t) kLines * (size_t) (length + kGuard), 0.0f);
        writeIndex = 0;
        for (int i = 0; i < kLines; ++i)
        {
            baseLengths[(size_t) i] = lengths[i];
            lfoPhase[(size_t) i] = modulation.firstPhase + modulation.phaseStep * (float) i;
            lfoRateScale[(size_t) i] = modulation.firstRateScale + modulation.rateScaleStep * (float) i;
        }
        lowShelfLastIn = lowShelfLastOut = highShelfLastIn = highShelfLastOut = {};
        feedbackGain = {};
        lowFactor.fill (1.0f);
        highFactor.fill (1.0f);
        cachedDecay.fill (-1.0f);
        cachedRtLow.fill (-1.0f);
        cachedRtHigh.fill (-1.0f);
        cachedLength.fill (-1);
    }

    void reset() noexcept
    {
        std::fill (memory.begin(), memory.end(), 0.0f);
        writeIndex = 0;
    }

    // A line's length before the size stretches it, in samples.
    int32_t baseLength (int line) const noexcept { return baseLengths[(size_t) line]; }

    // Gain per pass for a 60 dB decay in decayTime, and the band factors that
    // stretch or shorten it; three powers, so only when an input moved.
    void updateGains (int i, int32_t roundedLength, float decayTime, float rtLow, float rtHigh, float fs) noexcept
    {
        const auto n = (size_t) i;
        if (roundedLength == cachedLength[n] && decayTime == cachedDecay[n] && rtLow == cachedRtLow[n] && rtHigh == cachedRtHigh[n])
            return;

        const float gain = std::min (kLargestFeedbackGain,
                                     std::pow (10.0f, -3.0f * ((float) roundedLength / fs) / std::max (decayTime, kDecayFloorSeconds)));
        // Low-band factors above 1 stretch further than the factor says.
        const float lowStretch = rtLow <= 1.0f ? rtLow : 1.0f + 1.9f * (rtLow - 1.0f);
        lowFactor[n] = std::pow (gain, 1.0f / lowStretch - 1.0f);
        highFactor[n] = std::pow (gain, 1.0f / rtHigh - 1.0f);
        feedbackGain[n] = gain;
        cachedLength[n] = roundedLength;
        cachedDecay[n] = decayTime;
        cachedRtLow[n] = rtLow;
        cachedRtHigh[n] = rtHigh;
    }

    // One sample through the eight lines; rate is the modulation rate in Hz.
    inline float process (float input, float rate, const TankSettings& s) noexcept;

    // What tests look at: the line length, whether the delay memory is cleared,
    // and the phases, filter memories and gains a reset keeps.
    struct Inspection
    {
        int32_t lineLength, writeIndex;
        bool silent;
        LineValues lfoPhase, lowShelfLastOut, feedbackGain, lowFactor, highFactor, cachedDecay;
        std::array<int32_t, kLines> cachedLength;
    };

    Inspection inspect() const noexcept
    {
        const bool silent = std::all_of (memory.begin(), memory.end(), [] (float x) { return x == 0.0f; });
        return {
            lineLength, writeIndex, silent, lfoPhase, lowShelfLastOut, feedbackGain, lowFactor, highFactor, cachedDecay, cachedLength
        };
    }

private:
    static constexpr int kGuard = 3;
    // The shortest delay a modulated read may reach, in samples.
    static constexpr float kShortestDelay = 8.0f;
    // The feedback's soft knee bends only what passes its threshold.
    static constexpr float kKneeThreshold = 0.92f, kKneeWidth = 0.18f, kKneeSlope = 5.0f;
    // The feedback gain never reaches 1, and decay times below the floor count
    // as it (the panel's scale starts higher, at kShortestDecaySeconds).
    static constexpr float kLargestFeedbackGain = 0.9995f;
    static constexpr float kDecayFloorSeconds = 0.15f;

    std::vector<float> memory; // kLines lines of lineLength + kGuard floats, one after another
    int32_t lineLength = 0;
    int32_t writeIndex = 0;
    std::array<int32_t, kLines> baseLengths {};

    // Each shelf's high pass: its last input and output, per line.
    LineValues lowShelfLastIn {}, lowShelfLastOut {};
    LineValues highShelfLastIn {}, highShelfLastOut {};
    LineValues lfoPhase {}, lfoRateScale {};

    // Gain cache, recomputed only when its inputs move.
    LineValues feedbackGain {}, lowFactor {}, highFactor {};
    LineValues cachedDecay {}, cachedRtLow {}, cachedRtHigh {};
    std::array<int32_t, kLines> cachedLength {};
};

// Eight Lagrange reads at once: each line's four neighbours are loaded side by
// side, turned into four vectors of one neighbour across the lines, and
// weighted in the order x[i], x[i-1], x[i+1], x[i+2], as a single read sums them.
#if CORVANE_VECTOR_TYPES
inline void lagrangeReadEight (const float* const (&x)[8], const float (&weight)[4][8], float (&y)[8]) noexcept
{
    using corvane::dsp::Float4, corvane::dsp::Float8;
    Float4 line[8];
    for (int i = 0; i < 8; ++i)
        std::memcpy (&line[i], x[i], sizeof (Float4));
    Float8 w[4];
    std::memcpy (w, weight, sizeof (w));

    // Row k holds lines k and k + 4.
    const Float8 r0 = __builtin_shufflevector (line[0], line[4], 0, 1, 2, 3, 4, 5, 6, 7);
    const Float8 r1 = __builtin_shufflevector (line[1], line[5], 0, 1, 2, 3, 4, 5, 6, 7);
    const Float8 r2 = __builtin_shufflevector (line[2], line[6], 0, 1, 2, 3, 4, 5, 6, 7);
    const Float8 r3 = __builtin_shufflevector (line[3], line[7], 0, 1, 2, 3, 4, 5, 6, 7);
    // A 4 x 4 transpose within each half.
    const Float8 t0 = __builtin_shufflevector (r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t1 = __builtin_shufflevector (r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const Float8 t2 = __builtin_shufflevector (r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t3 = __builtin_shufflevector (r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    const Float8 previous = __builtin_shufflevector (t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const Float8 here = __builtin_shufflevector (t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const Float8 next = __builtin_shufflevector (t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const Float8 afterNext = __builtin_shufflevector (t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const Float8 sum = w[1] * here + w[0] * previous + w[2] * next + w[3] * afterNext;
    std::memcpy (y, &sum, sizeof (sum));
}
#else
inline void lagrangeReadEight (const float* const (&x)[8], const float (&weight)[4][8], float (&y)[8]) noexcept
{
    for (int i = 0; i < 8; ++i)
        y[i] = corvane::dsp::lagrangeBetween ({ weight[0][i], weight[1][i], weight[2][i], weight[3][i] }, x[i][0], x[i][1], x[i][2],
                                              x[i][3]);
}
#endif

// Each loop runs the eight lines side by side and has no branches or calls, so
// the compiler vectorises it; only the reads and writes touch lines one by one.
inline float Tank::process (float input, float rate, const TankSettings& s) noexcept
{
    using namespace corvane::dsp;
    constexpr int L = kLines;
    const int size = lineLength;
    const float length = (float) size;
    const float writePosition = (float) writeIndex;
    const float depth = s.modulationDepth;

    // Modulated read positions; the delay stays below the line length, so one wrap suffices.
    alignas (32) float position[L];
    CORVANE_SIMD
    for (int i = 0; i < L; ++i)
    {
        float phase = lfoPhase[(size_t) i] + rate * lfoRateScale[(size_t) i] * s.radiansPerHz;
        phase = phase > kTwoPi ? phase - kTwoPi : phase;
        lfoPhase[(size_t) i] = phase;
        const float delay = std::max (kShortestDelay, depth * sinInRange (phase) + s.nominalDelay[(size_t) i]);
        const float p = writePosition - delay;
        position[i] = p < 0.0f ? p + length : p;
    }

    // Lagrange weights; the read at k starts at offset k, its left neighbour.
    alignas (32) float weight[4][L];
    alignas (32) int start[L];
    CORVANE_SIMD
    for (int i = 0; i < L; ++i)
    {
        int k = (int) position[i]; // not negative, so truncation is floor
        const auto lw = lagrangeWeights (position[i] - (float) k);
        start[i] = k >= size ? k - size : k; // a position just below 0 can round up to the length
        weight[0][i] = lw.previous;
        weight[1][i] = lw.here;
        weight[2][i] = lw.next;
        weight[3][i] = lw.afterNext;
    }

    const int stride = size + kGuard;
    float* const lines = memory.data();
    const float* neighbours[L];
    for (int i = 0; i < L; ++i)
        neighbours[i] = lines + i * stride + start[i];
    alignas (32) float y[L];
    lagrangeReadEight (neighbours, weight, y);

    alignas (32) float mixed[L];
    std::copy (y, y + L, mixed);
    hadamard8 (mixed);

    // Feedback through the band shelves: each shelf scales what its high pass
    // leaves out (the lows) or lets through (the highs) by the band's factor.
    const float scaledInput = s.inputGain * input;
    const float aLow = s.lowShelfCoefficient, aHigh = s.highShelfCoefficient;
    alignas (32) float next[L];
    CORVANE_SIMD
    for (int i = 0; i < L; ++i)
    {
        const auto j = (size_t) i;
        const float fedBack = mixed[i] * feedbackGain[j];
        const float aboveLow = aLow * (fedBack + lowShelfLastOut[j] - lowShelfLastIn[j]);
        lowShelfLastIn[j] = fedBack;
        lowShelfLastOut[j] = aboveLow;
        const float lowShelved = fedBack + (lowFactor[j] - 1.0f) * (fedBack - aboveLow);
        const float aboveHigh = aHigh * (lowShelved + highShelfLastOut[j] - highShelfLastIn[j]);
        highShelfLastIn[j] = lowShelved;
        highShelfLastOut[j] = aboveHigh;
        next[i] = lowShelved + (highFactor[j] - 1.0f) * aboveHigh + scaledInput;
    }

    // Passing the knee is rare, so the bend runs only then.
    int overKnee = 0;
    CORVANE_SIMD
    for (int i = 0; i < L; ++i)
        overKnee |= std::abs (next[i]) > kKneeThreshold ? 1 : 0;
    if (overKnee != 0)
        for (float& x : next)
            x = tanhKnee (x, kKneeThreshold, kKneeWidth, kKneeSlope);

    const int written = writeIndex;
    for (int i = 0; i < L; ++i)
        lines[i * stride + written + 1] = next[i];
    if (written == size - 1 || written < 2)
    {
        const int mirror = written == size - 1 ? 0 : size + 1 + written;
        for (int i = 0; i < L; ++i)
            lines[i * stride + mirror] = next[i];
    }
    writeIndex = wrapNext (written, size);

    return (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * corvane::dsp::kEightLineMixGain;
}
