#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace corvane
{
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
// The read positions count over a span of about a second, and their rounding
// in float, so the sound, depends on that span. The memory behind them need
// only hold the longest read: each line keeps a power of two of samples, and
// a read lies as far behind its sample's slot there as its position lies
// behind the write index over the span.
//
// Each line keeps slot j at offset j + 1 of its stretch of memory, with the
// last slot mirrored before it and the first kMaxChunk + 1 after it, so the
// four neighbours of any read, and a chunk's run of reads, lie side by side
// without wrapping.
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
    // The nearest delay a chunk's reads may ask for: every read then lies
    // before the chunk's first write.
    static constexpr int kChunkReadReach = corvane::dsp::kMaxChunk + kReadMargin;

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

    // The memory a line needs for reads up to longestDelay samples back: a
    // power of two, so its slots wrap with a mask.
    static constexpr int32_t memoryLengthFor (int32_t longestDelay) noexcept
    {
        int32_t length = 8;
        while (length < longestDelay + kReadMargin)
            length *= 2;
        return length;
    }

    // The read positions count over span samples; each line keeps
    // memoryLength, a power of two from memoryLengthFor. Both must hold the
    // longest read.
    void build (const Design& a, const Design& b, int32_t span, int32_t memoryLength)
    {
        positionSpan = span;
        lineMemory = memoryLength;
        memory.assign ((size_t) kLanes * (size_t) (memoryLength + kGuard), 0.0f);
        writeIndex = writeSlot = 0;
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
        writeIndex = writeSlot = 0;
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

    // n samples through both tanks; tank B's modulation rate is rateRatioB
    // times tank A's. A chunk reads before it writes, so n is at most
    // kMaxChunk and no read may lie nearer than kChunkReadReach samples.
    inline void processChunk (const float* inputA, const float* inputB, const float* rateA, float rateRatioB, const TankSettings& s,
                              float* returnA, float* returnB, int n) noexcept;

    // What tests look at, for tank 0 (A) or 1 (B): the positions' span, the
    // line memory, whether it is cleared, and the phases, filter memories and
    // gains a reset keeps.
    struct Inspection
    {
        int32_t positionSpan, memoryLength, writeIndex;
        bool silent;
        LineValues lfoPhase, lowShelfLastOut, feedbackGain, lowFactor, highFactor, cachedDecay;
        std::array<int32_t, kLines> cachedLength;
    };

    Inspection inspect (int tank) const noexcept
    {
        const auto stride = (size_t) (lineMemory + kGuard);
        const auto first = memory.begin() + (std::ptrdiff_t) ((size_t) (tank * kLines) * stride);
        const auto last = first + (std::ptrdiff_t) ((size_t) kLines * stride);
        const bool silent = memory.empty() || std::all_of (first, last, [] (float x) { return x == 0.0f; });
        auto half = [tank] (const auto& lanes)
        {
            std::array<std::decay_t<decltype (lanes[0])>, kLines> values {};
            std::copy_n (lanes.begin() + tank * kLines, kLines, values.begin());
            return values;
        };
        return { positionSpan,        lineMemory,
                 writeIndex,          silent,
                 half (lfoPhase),     half (lowShelfLastOut),
                 half (feedbackGain), half (lowFactor),
                 half (highFactor),   half (cachedDecay),
                 half (cachedLength) };
    }

private:
    // The slots mirrored after a line's last: enough for a chunk's run of reads from its last slot on.
    static constexpr int kMirroredHead = corvane::dsp::kMaxChunk + 1;
    static constexpr int kGuard = 1 + kMirroredHead;

    // A lane's read position for the write position and the LFO phase.
    static float readPosition (float phase, float nominalDelay, float depth, float writePosition, float span) noexcept
    {
        const float delay = std::max (kShortestDelay, depth * corvane::dsp::sinOfPhase (phase) + nominalDelay);
        const float p = writePosition - delay;
        return p < 0.0f ? p + span : p; // the delay stays below the span, so one wrap suffices
    }

    // The first of a read's four neighbours over the span, and their weights.
    struct ReadAt
    {
        int start;
        corvane::dsp::LagrangeWeights weights;
    };

    static ReadAt readAt (float position, int span) noexcept
    {
        const int k = (int) position; // not negative, so truncation is floor
        // A position just below 0 can round up to the span.
        return { k >= span ? k - span : k, corvane::dsp::lagrangeWeights (position - (float) k) };
    }

    // The slot of read index k for a sample written at index write, in slot
    // slot: as far behind the slot as k is behind the write over the span.
    static int slotOf (int k, int write, int slot, int span, int mask) noexcept
    {
        const int behind = write - k;
        return (slot - (behind < 0 ? behind + span : behind)) & mask;
    }

    // Where a chunk reads and writes: the lines' memory, the span the read
    // positions count over, and the chunk's first write.
    struct ChunkFrame
    {
        float* lines;
        int span, size, mask, stride; // size: lineMemory; stride: from one line to the next
        int firstWrite, firstSlot;

        // The write index over the span, and the slot in memory, of the chunk's sample i.
        int writeAt (int i) const noexcept { return firstWrite + i < span ? firstWrite + i : firstWrite + i - span; }
        int slotAt (int i) const noexcept { return (firstSlot + i) & mask; }
    };

    // One value per lane for each sample of a chunk.
    using ChunkLanes = float[corvane::dsp::kMaxChunk][kLanes];
    // The same, lane by lane: one run of the chunk's samples per lane.
    using LaneRuns = float[kLanes][corvane::dsp::kMaxChunk];

    // to[c][r] = from[r][c] for the first rows and columns of two tables,
    // both counts whole blocks of eight.
    template <typename From, typename To> static void transposeInBlocks (const From& from, To& to, int rows, int columns) noexcept
    {
        for (int r = 0; r < rows; r += 8)
            for (int c = 0; c < columns; c += 8)
            {
                const float* rowsFrom[8];
                float* columnsTo[8];
                for (int k = 0; k < 8; ++k)
                {
                    rowsFrom[k] = &from[r + k][c];
                    columnsTo[k] = &to[c + k][r];
                }
                corvane::dsp::transposeEight (rowsFrom, columnsTo);
            }
    }

    // The phases of processChunk, in the order they run.
    inline void advanceModulation (const ChunkFrame& f, const float* rateA, float rateRatioB, const TankSettings& s, ChunkLanes& position,
                                   int n) noexcept;
    inline void readLines (const ChunkFrame& f, ChunkLanes& position, LaneRuns& y, int n) const noexcept;
    static inline void mixReturns (LaneRuns& y, ChunkLanes& mixed, float* returnA, float* returnB, int n) noexcept;
    inline void feedBackThroughShelves (const ChunkLanes& mixed, const float* inputA, const float* inputB, const TankSettings& s,
                                        ChunkLanes& next, int n) noexcept;
    static inline void bendOverKnee (ChunkLanes& next, int n) noexcept;
    inline void writeLines (const ChunkFrame& f, const ChunkLanes& next, int n) noexcept;

    // The samples the feedback loop takes per pass over the lanes.
    static constexpr int kShelfRun = 4;
    // The shortest delay a modulated read may reach, in samples.
    static constexpr float kShortestDelay = 8.0f;
    // The feedback's soft knee bends only what passes its threshold.
    static constexpr float kKneeThreshold = 0.92f, kKneeWidth = 0.18f, kKneeSlope = 5.0f;
    // The feedback gain never reaches 1, and decay times below the floor count
    // as it (the panel's scale starts higher, at kShortestDecaySeconds).
    static constexpr float kLargestFeedbackGain = 0.9995f;
    static constexpr float kDecayFloorSeconds = 0.15f;

    std::vector<float> memory; // kLanes lines of lineMemory + kGuard floats, one after another
    int32_t positionSpan = 0, lineMemory = 0; // lineMemory a power of two
    int32_t writeIndex = 0; // over the span
    int32_t writeSlot = 0; // in memory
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

// A chunk reads before it writes: the nearest read lies further back than the
// chunk is long, so every line's reads for the whole chunk come from samples
// already written, and each phase can run over all the chunk's samples and
// all sixteen lanes before the next.
inline void TankPair::processChunk (const float* inputA, const float* inputB, const float* rateA, float rateRatioB, const TankSettings& s,
                                    float* returnA, float* returnB, int n) noexcept
{
    if (n <= 0)
        return;

    const ChunkFrame f { memory.data(), positionSpan, lineMemory, lineMemory - 1, lineMemory + kGuard, writeIndex, writeSlot };
    alignas (64) ChunkLanes position, mixed, next;
    alignas (64) LaneRuns y;
    advanceModulation (f, rateA, rateRatioB, s, position, n);
    readLines (f, position, y, n);
    mixReturns (y, mixed, returnA, returnB, n);
    feedBackThroughShelves (mixed, inputA, inputB, s, next, n);
    bendOverKnee (next, n);
    writeLines (f, next, n);
    writeIndex = f.writeAt (n);
    writeSlot = f.slotAt (n);
}

// The LFOs advance sample by sample; each lane's read position follows its
// LFO and the write position.
inline void TankPair::advanceModulation (const ChunkFrame& f, const float* rateA, float rateRatioB, const TankSettings& s,
                                         ChunkLanes& position, int n) noexcept
{
    using namespace corvane::dsp;
    constexpr int L = kLanes;
    alignas (64) auto phase = lfoPhase;
    alignas (64) float rate[L];
    for (int i = 0; i < n; ++i)
    {
        std::fill_n (rate, kLines, rateA[i]);
        std::fill_n (rate + kLines, kLines, rateRatioB * rateA[i]);
        const float writePosition = (float) f.writeAt (i);
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
        {
            const auto j = (size_t) l;
            float p = phase[j] + rate[l] * lfoRateScale[j] * s.radiansPerHz;
            p = p > kTwoPi ? p - kTwoPi : p;
            phase[j] = p;
            position[i][l] = readPosition (p, s.nominalDelay[j], s.modulationDepth, writePosition, (float) f.span);
        }
    }
    lfoPhase = phase;
}

// Over a chunk each line's read almost always moves on one sample per sample,
// so its four neighbours for every sample come from one stretch of the line,
// read lane by lane; a line whose read skips or wraps takes its reads one by
// one. The positions turn lane by lane first, in whole blocks of eight
// samples, the rows after the chunk's last copies of it.
inline void TankPair::readLines (const ChunkFrame& f, ChunkLanes& position, LaneRuns& y, int n) const noexcept
{
    using namespace corvane::dsp;
    constexpr int L = kLanes;
    const int blocks = (n + 7) / 8 * 8;
    for (int i = n; i < blocks; ++i)
        std::copy_n (position[n - 1], L, position[i]);
    alignas (64) LaneRuns along;
    transposeInBlocks (position, along, blocks, L);

    for (int l = 0; l < L; ++l)
    {
        // x[i] is the line's memory i slots on from the chunk's first read.
        // Reads that move on one sample per sample over the span do so in
        // memory too, on into the mirrors past the last slot.
        const float* p = along[l];
        const float* line = f.lines + l * f.stride;
        const int first = readAt (p[0], f.span).start;
        const float* x = line + slotOf (first, f.firstWrite, f.firstSlot, f.span, f.mask);
        float* out = y[l];
        int skipped = 0;
        CORVANE_SIMD
        for (int i = 0; i < blocks; ++i)
        {
            const auto [start, w] = readAt (p[i], f.span);
            skipped |= i < n && start != first + i ? 1 : 0;
            out[i] = lagrangeBetween (w, x[i], x[i + 1], x[i + 2], x[i + 3]);
        }
        if (skipped != 0)
            for (int i = 0; i < n; ++i)
            {
                const auto [start, w] = readAt (p[i], f.span);
                const float* xs = line + slotOf (start, f.writeAt (i), f.slotAt (i), f.span, f.mask);
                out[i] = lagrangeBetween (w, xs[0], xs[1], xs[2], xs[3]);
            }
    }
}

// Each tank's return is the sum of its lines; the lines' feedback is their
// Hadamard mix. Lane by lane both run across the samples side by side; the
// mix then turns back sample by sample for the feedback loop.
inline void TankPair::mixReturns (LaneRuns& y, ChunkLanes& mixed, float* returnA, float* returnB, int n) noexcept
{
    using namespace corvane::dsp;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        returnA[i] = (y[0][i] + y[1][i] + y[2][i] + y[3][i] + y[4][i] + y[5][i] + y[6][i] + y[7][i]) * kEightLineMixGain;
        returnB[i] = (y[8][i] + y[9][i] + y[10][i] + y[11][i] + y[12][i] + y[13][i] + y[14][i] + y[15][i]) * kEightLineMixGain;
    }
    const int blocks = (n + 7) / 8 * 8;
    for (int tank = 0; tank < 2; ++tank)
    {
        float* const lines[8] { y[8 * tank],     y[8 * tank + 1], y[8 * tank + 2], y[8 * tank + 3],
                                y[8 * tank + 4], y[8 * tank + 5], y[8 * tank + 6], y[8 * tank + 7] };
        hadamard8Across (lines, blocks);
    }
    transposeInBlocks (y, mixed, kLanes, blocks);
}

// The mix through each line's gain and its two shelves, which set the low and
// high bands' decay, plus the tank's input. The shelves' high passes recur,
// so they go sample by sample, the lanes side by side.
inline void TankPair::feedBackThroughShelves (const ChunkLanes& mixed, const float* inputA, const float* inputB, const TankSettings& s,
                                              ChunkLanes& next, int n) noexcept
{
    constexpr int L = kLanes;
    const float aLow = s.lowShelfCoefficient, aHigh = s.highShelfCoefficient;
    alignas (64) float scaledInput[kShelfRun][L];
    // A few samples per pass over the lanes: the memories stay in registers
    // from one sample to the next, and go through memory once per run.
    auto shelveRun = [&] (int first, auto run)
    {
        for (int r = 0; r < run; ++r)
        {
            std::fill_n (scaledInput[r], kLines, s.inputGain * inputA[first + r]);
            std::fill_n (scaledInput[r] + kLines, kLines, s.inputGain * inputB[first + r]);
        }
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
        {
            const auto j = (size_t) l;
            corvane::dsp::HighPassState low { lowShelfLastIn[j], lowShelfLastOut[j] }, high { highShelfLastIn[j], highShelfLastOut[j] };
            for (int r = 0; r < run; ++r)
            {
                const int i = first + r;
                const float fedBack = mixed[i][l] * feedbackGain[j];
                const float aboveLow = corvane::dsp::onePoleHighPass (low, fedBack, aLow);
                const float lowShelved = fedBack + (lowFactor[j] - 1.0f) * (fedBack - aboveLow);
                const float aboveHigh = corvane::dsp::onePoleHighPass (high, lowShelved, aHigh);
                next[i][l] = lowShelved + (highFactor[j] - 1.0f) * aboveHigh + scaledInput[r][l];
            }
            lowShelfLastIn[j] = low.lastInput;
            lowShelfLastOut[j] = low.lastOutput;
            highShelfLastIn[j] = high.lastInput;
            highShelfLastOut[j] = high.lastOutput;
        }
    };
    int i = 0;
    for (; i + kShelfRun <= n; i += kShelfRun)
        shelveRun (i, std::integral_constant<int, kShelfRun>());
    for (; i < n; ++i)
        shelveRun (i, std::integral_constant<int, 1>());
}

// The soft knee on what goes back into the lines. It leaves values below its
// threshold as they are, so it runs on the whole chunk once any value passes.
inline void TankPair::bendOverKnee (ChunkLanes& next, int n) noexcept
{
    constexpr int L = kLanes;
    int overKnee = 0;
    for (int i = 0; i < n; ++i)
    {
        CORVANE_SIMD
        for (int l = 0; l < L; ++l)
            overKnee |= std::abs (next[i][l]) > kKneeThreshold ? 1 : 0;
    }
    if (overKnee != 0)
        for (int i = 0; i < n; ++i)
        {
            CORVANE_SIMD
            for (int l = 0; l < L; ++l)
                next[i][l] = corvane::dsp::tanhKnee (next[i][l], kKneeThreshold, kKneeWidth, kKneeSlope);
        }
}

// The chunk's samples into the lines, in blocks across the lines; a chunk
// that wraps, and the last few samples of a chunk, go one by one. Slot j of a
// line sits at offset j + 1.
inline void TankPair::writeLines (const ChunkFrame& f, const ChunkLanes& next, int n) noexcept
{
    constexpr int L = kLanes;
    const int blocked = f.firstSlot + n > f.size ? 0 : n / 8 * 8;
    for (int g = 0; g < L; g += 8)
        for (int j = 0; j < blocked; j += 8)
        {
            const float* rows[8];
            float* columns[8];
            for (int k = 0; k < 8; ++k)
            {
                rows[k] = &next[j + k][g];
                columns[k] = f.lines + (g + k) * f.stride + f.firstSlot + 1 + j;
            }
            corvane::dsp::transposeEight (rows, columns);
        }
    for (int i = blocked; i < n; ++i)
    {
        const int w = f.slotAt (i);
        for (int l = 0; l < L; ++l)
            f.lines[l * f.stride + w + 1] = next[i][l];
    }
    // The mirrors of the last slot, and of the first ones when this chunk wrote them.
    const bool wroteHead = f.firstSlot < kMirroredHead || f.firstSlot + n > f.size;
    for (int l = 0; l < L; ++l)
    {
        float* line = f.lines + l * f.stride;
        line[0] = line[f.size];
        if (wroteHead)
            std::copy_n (line + 1, kMirroredHead, line + f.size + 1);
    }
}
} // namespace corvane
