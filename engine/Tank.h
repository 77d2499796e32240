#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

// What the tanks need for one block; constant while the block runs.
struct TankSettings
{
    float modulationDepth = 0.0f; // samples
    float inputGain = 0.0f;
    float radiansPerHz = 0.0f;
    float lowShelfCoefficient = 0.0f;
    float highShelfCoefficient = 0.0f;
    std::array<float, 16> nominalDelay {}; // per lane: its line's base length stretched by the size, in samples
};

// Two tanks of eight modulated feedback lines each, laid out as sixteen lanes
// side by side (tank A in lanes 0 to 7, tank B in 8 to 15), so the compiler
// can run all sixteen lines in one pass. The tanks never meet: each lane does
// exactly what it would in a tank of its own. Every line writes once per
// sample from the same start, so the lines share one write index. Filter
// memories, modulation phases and gain caches survive a reset; only the delay
// memory and the write index are cleared.
//
// Each line keeps sample j at offset j + 1 of its stretch of memory, with the
// last sample mirrored before it and the first two after it, so the four
// neighbours of any read lie side by side without wrapping.
class TankPair
{
public:
    static constexpr int kLines = 8; // per tank
    static constexpr int kLanes = 2 * kLines;
    using LineValues = std::array<float, kLines>;
    using LaneValues = std::array<float, kLanes>;

    // A line must be this much longer than its longest delay: a read takes one
    // sample before its position and two after, and none of them may be the
    // slot this sample writes.
    static constexpr int kReadMargin = 3;

    // Where each line's LFO starts and how fast it runs, line by line.
    struct Modulation
    {
        float firstPhase, phaseStep, firstRateScale, rateScaleStep;
    };

    // One tank's line lengths and modulation.
    struct Design
    {
        const int32_t (&lengths)[kLines];
        Modulation modulation;
    };

    void build (const Design& a, const Design& b, int32_t length)
    {
        lineLength = length;
        memory.assign ((size_t) kLanes * (size_t) (length + kGuard) + kChunkReadPadding, 0.0f);
        writeIndex = 0;
        for (int tank = 0; tank < 2; ++tank)
        {
            const auto& design = tank == 0 ? a : b;
            for (int i = 0; i < kLines; ++i)
            {
                const auto lane = (size_t) (tank * kLines + i);
                baseLengths[lane] = design.lengths[i];
                lfoPhase[lane] = design.modulation.firstPhase + design.modulation.phaseStep * (float) i;
                lfoRateScale[lane] = design.modulation.firstRateScale + design.modulation.rateScaleStep * (float) i;
            }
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

    // A lane's line length before the size stretches it, in samples.
    int32_t baseLength (int lane) const noexcept { return baseLengths[(size_t) lane]; }

    // Gain per pass for a 60 dB decay in decayTime, and the band factors that
    // stretch or shorten it; three powers, so only when an input moved.
    void updateGains (int lane, int32_t roundedLength, float decayTime, float rtLow, float rtHigh, float fs) noexcept
    {
        const auto n = (size_t) lane;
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

    struct Returns
    {
        float a, b;
    };

    // One sample through both tanks; rateA and rateB are their modulation rates in Hz.
    inline Returns process (float inputA, float inputB, float rateA, float rateB, const TankSettings& s) noexcept;

    // n samples (at most kMaxChunk) through both tanks, with the same results
    // as n calls of process(); tank B's rate is rateRatioB times tank A's.
    inline void processChunk (const float* inputA, const float* inputB, const float* rateA, float rateRatioB, const TankSettings& s,
                              float* returnA, float* returnB, int n) noexcept;

    // What tests look at, for tank 0 (A) or 1 (B): the line length, whether
    // the delay memory is cleared, and the phases, filter memories and gains a
    // reset keeps.
    struct Inspection
    {
        int32_t lineLength, writeIndex;
        bool silent;
        LineValues lfoPhase, lowShelfLastOut, feedbackGain, lowFactor, highFactor, cachedDecay;
        std::array<int32_t, kLines> cachedLength;
    };

    Inspection inspect (int tank) const noexcept
    {
        const auto stride = (size_t) (lineLength + kGuard);
        const auto first = memory.begin() + (std::ptrdiff_t) ((size_t) (tank * kLines) * stride);
        const auto last = first + (std::ptrdiff_t) ((size_t) kLines * stride);
        const bool silent = memory.empty() || std::all_of (first, last, [] (float x) { return x == 0.0f; });
        auto half = [tank] (const auto& lanes)
        {
            std::array<std::decay_t<decltype (lanes[0])>, kLines> values {};
            std::copy_n (lanes.begin() + tank * kLines, kLines, values.begin());
            return values;
        };
        return { lineLength,
                 writeIndex,
                 silent,
                 half (lfoPhase),
                 half (lowShelfLastOut),
                 half (feedbackGain),
                 half (lowFactor),
                 half (highFactor),
                 half (cachedDecay),
                 half (cachedLength) };
    }

private:
    static constexpr int kGuard = 3;
    // A chunk's reads load each line's stretch in whole blocks of eight, past
    // the last line too.
    static constexpr size_t kChunkReadPadding = corvane::dsp::kMaxChunk + 8;

    // Whether every read of an n-sample chunk lies before what the chunk
    // writes, so the chunk can read first and write after.
    bool readsPrecedeWrites (const TankSettings& s, int n) const noexcept
    {
        const float nearest = *std::min_element (s.nominalDelay.begin(), s.nominalDelay.end()) - 1.01f * std::abs (s.modulationDepth);
        return n <= corvane::dsp::kMaxChunk && nearest >= (float) (n + kReadMargin + 1);
    }

    // A lane's read position for the write position and the LFO phase.
    static float readPosition (float phase, float nominalDelay, float depth, float writePosition, float length) noexcept
    {
        const float delay = std::max (kShortestDelay, depth * corvane::dsp::sinInRange (phase) + nominalDelay);
        const float p = writePosition - delay;
        return p < 0.0f ? p + length : p; // the delay stays below the line length, so one wrap suffices
    }

    // The first of a read's four neighbours, and their weights.
    struct ReadAt
    {
        int start;
        corvane::dsp::LagrangeWeights weights;
    };

    static ReadAt readAt (float position, int size) noexcept
    {
        const int k = (int) position; // not negative, so truncation is floor
        // A position just below 0 can round up to the length.
        return { k >= size ? k - size : k, corvane::dsp::lagrangeWeights (position - (float) k) };
    }

    // The shortest delay a modulated read may reach, in samples.
    static constexpr float kShortestDelay = 8.0f;
    // The feedback's soft knee bends only what passes its threshold.
    static constexpr float kKneeThreshold = 0.92f, kKneeWidth = 0.18f, kKneeSlope = 5.0f;
    // The feedback gain never reaches 1, and decay times below the floor count
    // as it (the panel's scale starts higher, at kShortestDecaySeconds).
    static constexpr float kLargestFeedbackGain = 0.9995f;
    static constexpr float kDecayFloorSeconds = 0.15f;

    std::vector<float> memory; // kLanes lines of lineLength + kGuard floats, one after another
    int32_t lineLength = 0;
    int32_t writeIndex = 0;
    std::array<int32_t, kLanes> baseLengths {};

    // Each shelf's high pass: its last input and output, per line.
    LaneValues lowShelfLastIn {}, lowShelfLastOut {};
    LaneValues highShelfLastIn {}, highShelfLastOut {};
    LaneValues lfoPhase {}, lfoRateScale {};

    // Gain cache, recomputed only when its inputs move.
    LaneValues feedbackGain {}, lowFactor {}, highFactor {};
    LaneValues cachedDecay {}, cachedRtLow {}, cachedRtHigh {};
    std::array<int32_t, kLanes> cachedLength {};
};

// Eight Lagrange reads at once, of lanes firstLane to firstLane + 7 of the
// sixteen: each line's four neighbours (from x[lane]) are loaded side by side,
// turned into four vectors of one neighbour across the lines, and weighted in
// the order x[i], x[i-1], x[i+1], x[i+2], as a single read sums them; the
// results land in y[lane].
#if CORVANE_VECTOR_TYPES
inline void lagrangeReadEight (const float* const (&x)[16], const float (&weight)[4][16], int firstLane, float (&y)[16]) noexcept
{
    using corvane::dsp::Float4, corvane::dsp::Float8;
    Float4 line[8];
    for (int i = 0; i < 8; ++i)
        std::memcpy (&line[i], x[firstLane + i], sizeof (Float4));
    Float8 w[4];
    std::memcpy (&w[0], &weight[0][firstLane], sizeof (Float8));
    std::memcpy (&w[1], &weight[1][firstLane], sizeof (Float8));
    std::memcpy (&w[2], &weight[2][firstLane], sizeof (Float8));
    std::memcpy (&w[3], &weight[3][firstLane], sizeof (Float8));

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
    std::memcpy (&y[firstLane], &sum, sizeof (sum));
}
#else
inline void lagrangeReadEight (const float* const (&x)[16], const float (&weight)[4][16], int firstLane, float (&y)[16]) noexcept
{
    for (int lane = firstLane; lane < firstLane + 8; ++lane)
        y[lane] = corvane::dsp::lagrangeBetween ({ weight[0][lane], weight[1][lane], weight[2][lane], weight[3][lane] }, x[lane][0],
                                                 x[lane][1], x[lane][2], x[lane][3]);
}
#endif

// Each loop runs the sixteen lines side by side and has no branches or calls,
// so the compiler vectorises it; only the reads and writes touch lines one by one.
inline TankPair::Returns TankPair::process (float inputA, float inputB, float rateA, float rateB, const TankSettings& s) noexcept
{
    using namespace corvane::dsp;
    constexpr int L = kLanes;
    const int size = lineLength;
    const float length = (float) size;
    const float writePosition = (float) writeIndex;
    const float depth = s.modulationDepth;

    // Each lane's rate and input: tank A's in the first eight, tank B's in the rest.
    alignas (64) float rate[L], scaledInput[L];
    std::fill_n (rate, kLines, rateA);
    std::fill_n (rate + kLines, kLines, rateB);
    std::fill_n (scaledInput, kLines, s.inputGain * inputA);
    std::fill_n (scaledInput + kLines, kLines, s.inputGain * inputB);

    // Modulated read positions; the delay stays below the line length, so one wrap suffices.
    alignas (64) float position[L];
    CORVANE_SIMD
    for (int i = 0; i < L; ++i)
    {
        float phase = lfoPhase[(size_t) i] + rate[i] * lfoRateScale[(size_t) i] * s.radiansPerHz;
        phase = phase > kTwoPi ? phase - kTwoPi : phase;
        lfoPhase[(size_t) i] = phase;
        const float delay = std::max (kShortestDelay, depth * sinInRange (phase) + s.nominalDelay[(size_t) i]);
        const float p = writePosition - delay;
        position[i] = p < 0.0f ? p + length : p;
    }

    // Lagrange weights; the read at k starts at offset k, its left neighbour.
    alignas (64) float weight[4][L];
    alignas (64) int start[L];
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
    alignas (64) float y[L];
    const float* neighbours[L];
    for (int i = 0; i < L; ++i)
        neighbours[i] = lines + i * stride + start[i];
    lagrangeReadEight (neighbours, weight, 0, y);
    lagrangeReadEight (neighbours, weight, kLines, y);

    alignas (64) float mixed[L];
    std::copy (y, y + L, mixed);
    hadamard8 (mixed);
    hadamard8 (mixed + kLines);

    // Feedback through the band shelves: each shelf scales what its high pass
    // leaves out (the lows) or lets through (the highs) by the band's factor.
    const float aLow = s.lowShelfCoefficient, aHigh = s.highShelfCoefficient;
    alignas (64) float next[L];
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
        next[i] = lowShelved + (highFactor[j] - 1.0f) * aboveHigh + scaledInput[i];
    }

    // Passing the knee is rare, so the bend runs only then; below the
    // threshold it leaves a value as it is.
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

    return { (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * corvane::dsp::kEightLineMixGain,
             (y[8] + y[9] + y[10] + y[11] + y[12] + y[13] + y[14] + y[15]) * corvane::dsp::kEightLineMixGain };
}

// Eight rows of eight floats become eight columns: columns[k][j] = rows[j][k].
#if CORVANE_VECTOR_TYPES
inline void transposeEight (const float* const (&rows)[8], float* const (&columns)[8]) noexcept
{
    using corvane::dsp::Float8;
    Float8 r[8];
    for (int j = 0; j < 8; ++j)
        std::memcpy (&r[j], rows[j], sizeof (Float8));
    Float8 t[8], u[8];
    for (int j = 0; j < 8; j += 2)
    {
        t[j] = __builtin_shufflevector (r[j], r[j + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[j + 1] = __builtin_shufflevector (r[j], r[j + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int j = 0; j < 8; j += 4)
    {
        u[j] = __builtin_shufflevector (t[j], t[j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[j + 1] = __builtin_shufflevector (t[j], t[j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[j + 2] = __builtin_shufflevector (t[j + 1], t[j + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[j + 3] = __builtin_shufflevector (t[j + 1], t[j + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k)
    {
        const Float8 low = __builtin_shufflevector (u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        const Float8 high = __builtin_shufflevector (u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        std::memcpy (columns[k], &low, sizeof (Float8));
        std::memcpy (columns[k + 4], &high, sizeof (Float8));
    }
}
#else
inline void transposeEight (const float* const (&rows)[8], float* const (&columns)[8]) noexcept
{
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 8; ++j)
            columns[k][j] = rows[j][k];
}
#endif

// A chunk reads before it writes: the nearest read lies further back than the
// chunk is long. Over a chunk each line's read almost always moves one sample
// per sample, so its four neighbours for every sample come from one stretch
// of the line, loaded across the lines in blocks; a line whose read skips or
// wraps takes its reads one by one. The chunk's writes go back in blocks too.
inline void TankPair::processChunk (const float* inputA, const float* inputB, const float* rateA, float rateRatioB, const TankSettings& s,
                                    float* returnA, float* returnB, int n) noexcept
{
    using namespace corvane::dsp;
    if (n <= 0)
        return;
    if (! readsPrecedeWrites (s, n))
    {
        for (int i = 0; i < n; ++i)
        {
            const auto r = process (inputA[i], inputB[i], rateA[i], rateRatioB * rateA[i], s);
            returnA[i] = r.a;
            returnB[i] = r.b;
        }
        return;
    }

    constexpr int L = kLanes;
    const int size = lineLength;
    const float length = (float) size;
    const int stride = size + kGuard;
    const int firstWrite = writeIndex;
    float* const lines = memory.data();
    auto writeAt = [firstWrite, size] (int i) { return firstWrite + i < size ? firstWrite + i : firstWrite + i - size; };

    // The LFOs advance sample by sample; the read positions follow.
    alignas (64) float position[kMaxChunk][L];
    alignas (64) float phase[L], rate[L];
    std::copy (lfoPhase.begin(), lfoPhase.end(), phase);
    for (int i = 0; i < n; ++i)
    {
        std::fill_n (rate, kLines, rateA[i]);
        std::fill_n (rate + kLines, kLines, rateRatioB * rateA[i]);
        const float writePosition = (float) writeAt (i);
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
        {
            float p = phase[l] + rate[l] * lfoRateScale[(size_t) l] * s.radiansPerHz;
            p = p > kTwoPi ? p - kTwoPi : p;
            phase[l] = p;
            position[i][l] = readPosition (p, s.nominalDelay[(size_t) l], s.modulationDepth, writePosition, length);
        }
    }
    std::copy (phase, phase + L, lfoPhase.begin());

    // Each line's stretch from its first read on, across the lines:
    // stretch[j][l] is line l's sample at offset first[l] + j.
    alignas (64) int first[L];
    for (int l = 0; l < L; ++l)
        first[l] = readAt (position[0][l], size).start;
    alignas (64) float stretch[kMaxChunk + 8][L];
    for (int g = 0; g < L; g += 8)
        for (int j = 0; j < n + kReadMargin; j += 8)
        {
            const float* rows[8];
            float* columns[8];
            for (int k = 0; k < 8; ++k)
            {
                rows[k] = lines + (g + k) * stride + first[g + k] + j;
                columns[k] = &stretch[j + k][g];
            }
            transposeEight (rows, columns);
        }

    alignas (64) float y[kMaxChunk][L];
    alignas (64) int skipped[L] {};
    for (int i = 0; i < n; ++i)
    {
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
        {
            const auto [start, w] = readAt (position[i][l], size);
            skipped[l] |= start != first[l] + i ? 1 : 0;
            y[i][l]
                = w.here * stretch[i + 1][l] + w.previous * stretch[i][l] + w.next * stretch[i + 2][l] + w.afterNext * stretch[i + 3][l];
        }
    }
    for (int l = 0; l < L; ++l)
        if (skipped[l] != 0)
            for (int i = 0; i < n; ++i)
            {
                const auto [start, w] = readAt (position[i][l], size);
                const float* x = lines + l * stride + start;
                y[i][l] = lagrangeBetween (w, x[0], x[1], x[2], x[3]);
            }

    // The returns and the mix, then the feedback shelves sample by sample.
    const float aLow = s.lowShelfCoefficient, aHigh = s.highShelfCoefficient;
    alignas (64) float next[kMaxChunk][L];
    alignas (64) float scaledInput[L];
    // The mix is done before the loop, which then reads it whole rather
    // than waiting on its two halves' stores.
    for (int i = 0; i < n; ++i)
    {
        float* r = y[i];
        returnA[i] = (r[0] + r[1] + r[2] + r[3] + r[4] + r[5] + r[6] + r[7]) * kEightLineMixGain;
        returnB[i] = (r[8] + r[9] + r[10] + r[11] + r[12] + r[13] + r[14] + r[15]) * kEightLineMixGain;
        hadamard8 (r);
        hadamard8 (r + kLines);
    }
    for (int i = 0; i < n; ++i)
    {
        const float* mixed = y[i];
        std::fill_n (scaledInput, kLines, s.inputGain * inputA[i]);
        std::fill_n (scaledInput + kLines, kLines, s.inputGain * inputB[i]);
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
        {
            const auto j = (size_t) l;
            const float fedBack = mixed[l] * feedbackGain[j];
            const float aboveLow = aLow * (fedBack + lowShelfLastOut[j] - lowShelfLastIn[j]);
            lowShelfLastIn[j] = fedBack;
            lowShelfLastOut[j] = aboveLow;
            const float lowShelved = fedBack + (lowFactor[j] - 1.0f) * (fedBack - aboveLow);
            const float aboveHigh = aHigh * (lowShelved + highShelfLastOut[j] - highShelfLastIn[j]);
            highShelfLastIn[j] = lowShelved;
            highShelfLastOut[j] = aboveHigh;
            next[i][l] = lowShelved + (highFactor[j] - 1.0f) * aboveHigh + scaledInput[l];
        }
    }

    // The bend leaves values below its threshold as they are, so it runs on
    // the whole chunk once any value passes.
    int overKnee = 0;
    for (int i = 0; i < n; ++i)
    {
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
            overKnee |= std::abs (next[i][l]) > kKneeThreshold ? 1 : 0;
    }
    if (overKnee != 0)
        for (int i = 0; i < n; ++i)
            for (float& x : next[i])
                x = tanhKnee (x, kKneeThreshold, kKneeWidth, kKneeSlope);

    // Sample j of a line sits at offset j + 1; a chunk that wraps, and the
    // last few samples of a chunk, go one by one.
    const int blocked = firstWrite + n > size ? 0 : n / 8 * 8;
    for (int g = 0; g < L; g += 8)
        for (int j = 0; j < blocked; j += 8)
        {
            const float* rows[8];
            float* columns[8];
            for (int k = 0; k < 8; ++k)
            {
                rows[k] = &next[j + k][g];
                columns[k] = lines + (g + k) * stride + firstWrite + 1 + j;
            }
            transposeEight (rows, columns);
        }
    for (int i = blocked; i < n; ++i)
    {
        const int w = writeAt (i);
        for (int l = 0; l < L; ++l)
            lines[l * stride + w + 1] = next[i][l];
    }
    // The mirrors of the last sample and the first two.
    for (int l = 0; l < L; ++l)
    {
        float* line = lines + l * stride;
        line[0] = line[size];
        line[size + 1] = line[1];
        line[size + 2] = line[2];
    }
    writeIndex = writeAt (n);
}
