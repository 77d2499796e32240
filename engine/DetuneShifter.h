#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

namespace corvane
{
// Two-head pitch shifter: the heads sit half a line apart and crossfade on a
// triangle as they drift against the write position.
struct DetuneShifter
{
    corvane::dsp::GuardedLine buffer;
    // The loop's memory (see DspPrimitives.h): the write position and the two heads.
    struct Positions
    {
        int32_t write = 0;
        float read1 = 0.0f, read2 = 0.0f;
    };
    Positions positions;

    void prepare (int32_t length) { buffer.prepare (length); }

    void reset() noexcept
    {
        buffer.clear();
        positions = { 0, 0.0f, (float) buffer.length / 2.0f };
    }

    // Shifts the samples of each shifter's signal whose active flag is set by
    // its cents[i], in place; the others pass untouched and leave the shifter
    // as it was. The two shifters (the two returns) go through the chunk
    // together, so that their four heads' sample-by-sample steps overlap.
    static void processPair (DetuneShifter& a, float* signalA, const float* centsA, DetuneShifter& b, float* signalB, const float* centsB,
                             const int32_t* active, int n) noexcept
    {
        a.findRatios (centsA, n);
        b.findRatios (centsB, n);
        if (a.shiftsWholeChunk (active, n) && b.shiftsWholeChunk (active, n))
        {
            const int firstWriteA = a.positions.write, firstWriteB = b.positions.write;
            moveHeads (a, b, n);
            a.advanceWrite (n);
            b.advanceWrite (n);
            a.readAndWrite (signalA, firstWriteA, n);
            b.readAndWrite (signalB, firstWriteB, n);
        }
        else
        {
            a.processSampleBySample (signalA, active, n);
            b.processSampleBySample (signalB, active, n);
        }
        a.crossfadeHeads (signalA, active, n);
        b.crossfadeHeads (signalB, active, n);
    }

private:
    void findRatios (const float* cents, int n) noexcept
    {
        using namespace corvane::dsp;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
            ratio[(size_t) i] = exp2Small (cents[i] / 1200.0f);
        // The detune range stays within the small range; anything beyond takes the library.
        for (int i = 0; i < n; ++i)
            if (! (std::abs (cents[i] / 1200.0f) <= kExp2SmallLimit))
                ratio[(size_t) i] = std::exp2 (cents[i] / 1200.0f);
    }

    // A chunk where every sample is shifted goes in steps: the heads alone
    // move sample by sample; then each head reads the whole chunk, from the
    // line as it was before the chunk except where sample by sample it would
    // read a sample the chunk has written by then, and the chunk goes into
    // the line at once.
    bool shiftsWholeChunk (const int32_t* active, int n) const noexcept
    {
        int all = 1;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
            all &= active[i] != 0 ? 1 : 0;
        return all != 0 && n + 4 <= buffer.length;
    }

    // Both shifters' heads over a whole chunk. A head moves less than a line
    // per sample, so one subtraction wraps it: without the library's fmod in
    // it, the loop keeps the four heads in registers. Should a head ever land
    // beyond (a non-finite ratio), the chunk's heads move again from its
    // start with the exact wrap.
    static void moveHeads (DetuneShifter& a, DetuneShifter& b, int n) noexcept
    {
        const float lengthA = (float) a.buffer.length, lengthB = (float) b.buffer.length;
        auto move = [&] (auto wrap)
        {
            auto ma = a.positions, mb = b.positions;
            int beyond = 0;
            for (int i = 0; i < n; ++i)
            {
                const auto j = (size_t) i;
                ma.read1 = wrap (a.ratio[j] + ma.read1 + lengthA, lengthA, beyond);
                ma.read2 = wrap (a.ratio[j] + ma.read2 + lengthA, lengthA, beyond);
                mb.read1 = wrap (b.ratio[j] + mb.read1 + lengthB, lengthB, beyond);
                mb.read2 = wrap (b.ratio[j] + mb.read2 + lengthB, lengthB, beyond);
                a.head1[j] = ma.read1;
                a.head2[j] = ma.read2;
                b.head1[j] = mb.read1;
                b.head2[j] = mb.read2;
            }
            if (beyond == 0)
            {
                a.positions = ma;
                b.positions = mb;
            }
            return beyond == 0;
        };
        if (! move ([] (float p, float length, int& beyond) { return subtractOnce (p, length, beyond); }))
            move ([] (float p, float length, int&) { return wrapPosition (p, length); });
    }

    // The write position after each of n samples; n < length, so it wraps at most once.
    void advanceWrite (int n) noexcept
    {
        const int size = buffer.length;
        const int firstWrite = positions.write;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
        {
            const int w = firstWrite + i + 1;
            written[(size_t) i] = (float) (w >= size ? w - size : w);
        }
        positions.write = firstWrite + n >= size ? firstWrite + n - size : firstWrite + n;
    }

    void readAndWrite (const float* signal, int firstWrite, int n) noexcept
    {
        readHead (head1.data(), signal, firstWrite, read1.data(), n);
        readHead (head2.data(), signal, firstWrite, read2.data(), n);
        buffer.writeRun (firstWrite, signal, n);
    }

    void crossfadeHeads (float* signal, const int32_t* active, int n) noexcept
    {
        const float lineLength = (float) buffer.length;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
        {
            const auto j = (size_t) i;
            const float g1 = headWeight (written[j], head1[j], lineLength);
            const float g2 = headWeight (written[j], head2[j], lineLength);
            float sum = g1 + g2;
            sum = sum == 0.0f ? 1.0f : sum;
            const float shifted = (read2[j] * g2 + read1[j] * g1) / sum;
            signal[i] = active[i] != 0 ? shifted : signal[i];
        }
    }

    // As readCubicWrapped at each sample, after that sample's write. Sample t
    // of the chunk goes to line sample firstWrite + t, so a read at sample i
    // of a line sample t after firstWrite (modulo the line) takes signal[t]
    // when t <= i, and the line as it was otherwise.
    void readHead (const float* head, const float* signal, int firstWrite, float* out, int n) noexcept
    {
        using namespace corvane::dsp;
        const float* const data = buffer.storage.data();
        const int size = buffer.length;
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
        {
            const auto p = splitWrapped (head[i], size);
            readIndex[(size_t) i] = p.index;
            readFraction[(size_t) i] = p.fraction;
        }

        // A head moves by a whole sample at almost every sample.
        const int first = readIndex[0];

        // While it does, each of its four neighbours over the chunk is a run
        // of the line as it was, or the chunk itself where the neighbour is
        // the sample each write has just put in; a run of the line with the
        // chunk's first samples over its end takes the general way below.
        if (liesSideBySide (readIndex, n))
        {
            const float* run[4];
            bool overlaid = false;
            for (int c = 0; c < 4; ++c)
            {
                int t = first - 1 + c - firstWrite; // the line sample at i = 0, after firstWrite
                t = t < 0 ? t + size : (t >= size ? t - size : t);
                // At sample i the line sample t + i - size when t > 0, else i.
                run[c] = t == 0 ? signal : data + first + c;
                overlaid = overlaid || (t > 0 && size - t < n);
            }
            if (! overlaid)
            {
                const float *y0 = run[0], *y1 = run[1], *y2 = run[2], *y3 = run[3];
                CORVANE_SIMD
                for (int i = 0; i < n; ++i)
                    out[i] = cubicBetween (y0[i], y1[i], y2[i], y3[i], readFraction[(size_t) i]);
                return;
            }
        }

        for (int i = 0; i < n; ++i)
        {
            const int k = readIndex[(size_t) i];
            float y[4];
            for (int c = 0; c < 4; ++c)
            {
                int t = k - 1 + c - firstWrite;
                t = t < 0 ? t + size : (t >= size ? t - size : t);
                y[c] = t <= i ? signal[t] : data[k + c];
            }
            out[i] = cubicBetween (y[0], y[1], y[2], y[3], readFraction[(size_t) i]);
        }
    }

    // Any chunk: the line and the heads move sample by sample, skipping the
    // samples that are not shifted.
    void processSampleBySample (const float* signal, const int32_t* active, int n) noexcept
    {
        using namespace corvane::dsp;
        const int size = buffer.length;
        const float lineLength = (float) size;
        auto m = positions;
        for (int i = 0; i < n; ++i)
        {
            if (active[i] == 0)
                continue;
            const auto j = (size_t) i;
            buffer.write (m.write, signal[i]);
            m.write = wrapNext (m.write, size);
            written[j] = (float) m.write;

            m.read1 = wrapPosition (ratio[j] + m.read1 + lineLength, lineLength);
            m.read2 = wrapPosition (ratio[j] + m.read2 + lineLength, lineLength);
            head1[j] = m.read1;
            head2[j] = m.read2;
            read1[j] = buffer.readCubicWrapped (m.read1);
            read2[j] = buffer.readCubicWrapped (m.read2);
        }
        positions = m;
    }

    // wrapPosition for p below 2n; a p beyond, or not finite, sets beyond.
    static float subtractOnce (float p, float n, int& beyond) noexcept
    {
        p = p >= n ? p - n : p;
        beyond |= p < n ? 0 : 1;
        return p;
    }

    // Same value as fmod(p, n): one subtraction of n is exact for n <= p < 2n.
    static float wrapPosition (float p, float n) noexcept
    {
        if (p >= n)
            p -= n;
        return p < n ? p : std::fmod (p, n);
    }

    static float headWeight (float w, float head, float n) noexcept
    {
        float dist = w - head;
        dist = dist < 0.0f ? dist + n : dist;
        return 1.0f - std::abs (2.0f * dist / n - 1.0f);
    }

    // Per-sample values inside a chunk.
    using Signal = corvane::dsp::ChunkSignal;
    alignas (32) Signal ratio {}, written {}, head1 {}, head2 {}, read1 {}, read2 {};
    alignas (32) int32_t readIndex[corvane::dsp::kMaxChunk] {};
    alignas (32) Signal readFraction {};
};
} // namespace corvane
