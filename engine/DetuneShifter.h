#pragma once

#include "DspPrimitives.h"
#include "FastMath.h"

// Two-head pitch shifter: the heads sit half a line apart and crossfade on a
// triangle as they drift against the write position.
struct DetuneShifter
{
    corvane::dsp::GuardedLine buffer;
    int32_t writeIndex = 0;
    float readPos1 = 0.0f;
    float readPos2 = 0.0f;

    void prepare (int32_t length) { buffer.prepare (length); }

    void reset() noexcept
    {
        buffer.clear();
        writeIndex = 0;
        readPos1 = 0.0f;
        readPos2 = (float) buffer.length / 2.0f;
    }

    float process (float x, float cents) noexcept
    {
        using namespace corvane::dsp;
        const int size = buffer.length;
        const float n = (float) size;

        buffer.write (writeIndex, x);
        writeIndex = wrapNext (writeIndex, size);
        const float w = (float) writeIndex;

        const float ratio = fastExp2 (cents / 1200.0f);
        readPos1 = wrapPosition (ratio + readPos1 + n, n);
        readPos2 = wrapPosition (ratio + readPos2 + n, n);

        const float g1 = headWeight (w, readPos1, n);
        const float g2 = headWeight (w, readPos2, n);
        float sum = g1 + g2;
        if (sum == 0.0f)
            sum = 1.0f;

        return (buffer.readCubicWrapped (readPos2) * g2 + buffer.readCubicWrapped (readPos1) * g1) / sum;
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
        if (dist < 0.0f)
            dist += n;
        return 1.0f - std::abs (2.0f * dist / n - 1.0f);
    }
};
