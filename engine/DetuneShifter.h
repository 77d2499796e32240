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

    // Shifts the samples of signal whose active flag is set by cents[i], in
    // place; the others pass untouched and leave the shifter as it was. The
    // line and the heads move sample by sample, the rest side by side.
    void process (float* signal, const float* cents, const int32_t* active, int n) noexcept
    {
        using namespace corvane::dsp;
        const int size = buffer.length;
        const float lineLength = (float) size;

        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
            ratio[(size_t) i] = exp2Small (cents[i] / 1200.0f);
        // The detune range stays within the small range; anything beyond takes the library.
        for (int i = 0; i < n; ++i)
            if (! (std::abs (cents[i] / 1200.0f) <= kExp2SmallLimit))
                ratio[(size_t) i] = std::exp2 (cents[i] / 1200.0f);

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

private:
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
};
} // namespace corvane
