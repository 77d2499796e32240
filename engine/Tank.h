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
        memory.assign ((size_t) kLanes * (size_t) (memoryLength + kGuard) + kChunkReadPadding, 0.0f);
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
    // A chunk's reads load each line's stretch in whole blocks of eight, past
    // the last line too.
    static constexpr size_t kChunkReadPadding = corvane::dsp::kMaxChunk + 8;

    // A lane's read position for the write position and the LFO phase.
    static float readPosition (float phase, float nominalDelay, float depth, float writePosition, float span) noexcept
    {
        const float delay = std::max (kShortestDelay, depth * corvane::dsp::sinInRange (phase) + nominalDelay);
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

    // The shortest delay a modulated read may reach, in samples.
    static constexpr float kShortestDelay = 8.0f;
    // The feedback's soft knee bends only what passes its threshold.
    static constexpr float kKneeThreshold = 0.92f, kKneeWidth = 0.18f, kKneeSlope = 5.0f;
    // The feedback gain never reaches 1, and decay times below the floor count
    // as it (the panel's scale starts higher, at kShortestDecaySeconds).
    static constexpr float kLargestFeedbackGain = 0.9995f;
    static constexpr float kDecayFloorSeconds = 0.15f;

    std::vector<float> memory; // kLanes lines of lineMemory + kGuard floats, one after another, then kChunkReadPadding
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

    constexpr int L = kLanes;
    const int span = positionSpan;
    const float spanLength = (float) span;
    const int size = lineMemory, mask = lineMemory - 1;
    const int stride = size + kGuard;
    const int firstWrite = writeIndex, firstSlot = writeSlot;
    float* const lines = memory.data();
    auto writeAt = [firstWrite, span] (int i) { return firstWrite + i < span ? firstWrite + i : firstWrite + i - span; };
    auto slotAt = [firstSlot, mask] (int i) { return (firstSlot + i) & mask; };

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
            position[i][l] = readPosition (p, s.nominalDelay[(size_t) l], s.modulationDepth, writePosition, spanLength);
        }
    }
    std::copy (phase, phase + L, lfoPhase.begin());

    // Each line's stretch from its first read on, across the lines:
    // stretch[j][l] is line l's memory at offset from[l] + j. Reads that move
    // on one sample per sample over the span do so in memory too, on into
    // the mirrors past the last slot.
    alignas (64) int first[L], from[L];
    CORVANE_SIMD
    for (int l = 0; l < L; ++l)
    {
        first[l] = readAt (position[0][l], span).start;
        from[l] = slotOf (first[l], firstWrite, firstSlot, span, mask);
    }
    alignas (64) float stretch[kMaxChunk + 8][L];
    for (int g = 0; g < L; g += 8)
        for (int j = 0; j < n + kReadMargin; j += 8)
        {
            const float* rows[8];
            float* columns[8];
            for (int k = 0; k < 8; ++k)
            {
                rows[k] = lines + (g + k) * stride + from[g + k] + j;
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
            const auto [start, w] = readAt (position[i][l], span);
            skipped[l] |= start != first[l] + i ? 1 : 0;
            y[i][l]
                = w.here * stretch[i + 1][l] + w.previous * stretch[i][l] + w.next * stretch[i + 2][l] + w.afterNext * stretch[i + 3][l];
        }
    }
    for (int l = 0; l < L; ++l)
        if (skipped[l] != 0)
            for (int i = 0; i < n; ++i)
            {
                const auto [start, w] = readAt (position[i][l], span);
                const float* x = lines + l * stride + slotOf (start, writeAt (i), slotAt (i), span, mask);
                y[i][l] = lagrangeBetween (w, x[0], x[1], x[2], x[3]);
            }

    // The returns and the mix, before the feedback loop: it then reads the
    // mix whole rather than waiting on the stores of its two halves.
    for (int i = 0; i < n; ++i)
    {
        float* r = y[i];
        returnA[i] = (r[0] + r[1] + r[2] + r[3] + r[4] + r[5] + r[6] + r[7]) * kEightLineMixGain;
        returnB[i] = (r[8] + r[9] + r[10] + r[11] + r[12] + r[13] + r[14] + r[15]) * kEightLineMixGain;
        hadamard8 (r);
        hadamard8 (r + kLines);
    }
    // The feedback shelves, sample by sample.
    const float aLow = s.lowShelfCoefficient, aHigh = s.highShelfCoefficient;
    alignas (64) float next[kMaxChunk][L];
    alignas (64) float scaledInput[L];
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

    // Slot j of a line sits at offset j + 1; a chunk that wraps, and the
    // last few samples of a chunk, go one by one.
    const int blocked = firstSlot + n > size ? 0 : n / 8 * 8;
    for (int g = 0; g < L; g += 8)
        for (int j = 0; j < blocked; j += 8)
        {
            const float* rows[8];
            float* columns[8];
            for (int k = 0; k < 8; ++k)
            {
                rows[k] = &next[j + k][g];
                columns[k] = lines + (g + k) * stride + firstSlot + 1 + j;
            }
            transposeEight (rows, columns);
        }
    for (int i = blocked; i < n; ++i)
    {
        const int w = slotAt (i);
        for (int l = 0; l < L; ++l)
            lines[l * stride + w + 1] = next[i][l];
    }
    // The mirrors of the last slot, and of the first ones when this chunk wrote them.
    const bool wroteHead = firstSlot < kMirroredHead || firstSlot + n > size;
    for (int l = 0; l < L; ++l)
    {
        float* line = lines + l * stride;
        line[0] = line[size];
        if (wroteHead)
            std::copy_n (line + 1, kMirroredHead, line + size + 1);
    }
    writeIndex = writeAt (n);
    writeSlot = slotAt (n);
}
