#pragma once

#include "DspPrimitives.h"
#include "EngineParams.h"
#include "FastMath.h"

namespace corvane
{
// Two modulated feedback delay lines with low-passed taps: the echo and delay
// programs, tempo sync, ping-pong and the routings against the reverb.
class EchoSection
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;
    void beginBlock (const EngineSettings& settings) noexcept;

    // n samples: the inputs, and the reverb return (read only when the reverb
    // feeds the delay); the echo outputs land in outL/outR.
    inline void process (const float* inL, const float* inR, const float* revL, const float* revR, float* outL, float* outR,
                         int n) noexcept;

    // The outputs of the last sample processed, which the delay-into-reverb
    // routing feeds into the next sample's reverb input.
    float lastOutputLeft() const noexcept { return echoOutL; }
    float lastOutputRight() const noexcept { return echoOutR; }

    // What tests look at: the line length, whether the lines run, and what
    // they hold (a copy, left line then right).
    struct Inspection
    {
        int lineLength;
        bool running;
        std::vector<float> lineContents;
    };
    Inspection inspect() const noexcept;

private:
    static constexpr double kLineSeconds = 1.1;
    static constexpr float kLfoHz = 0.11f;
    static constexpr float kModulationDepth = 2.2f; // samples
    static constexpr float kTapLowPassHz = 11800.0f, kFeedbackLowPassHz = 6500.0f;
    static constexpr float kOutputGain = 0.78f;
    static constexpr float kLargestFeedback = 0.85f;
    // The line input bends softly above the threshold.
    static constexpr float kKneeThreshold = 0.8f, kKneeWidth = 1.0f - kKneeThreshold, kKneeSlope = 1.0f / kKneeWidth;

    void activate() noexcept;
    inline void processSampleBySample (const float* inL, const float* inR, const float* revL, const float* revR, float* outL, float* outR,
                                       int n) noexcept;
    inline bool locateReads (const corvane::dsp::GuardedLine& line, float delay, int32_t* index, float* fraction, int n) noexcept;
    static inline void readLine (const corvane::dsp::GuardedLine& line, const int32_t* index, const float* fraction, float* out,
                                 int n) noexcept;

    // The line input's soft knee.
    static float bend (float x) noexcept { return corvane::dsp::tanhKnee (x, kKneeThreshold, kKneeWidth, kKneeSlope); }

    corvane::dsp::GuardedLine echoLineL, echoLineR;
    bool echoActive = false;
    float echoLfoPhase = 0;
    float echoOutL = 0, echoOutR = 0; // kept for the next sample
    // The lines' loop's memory (see DspPrimitives.h): the write position, the
    // taps' and the feedback's low passes.
    struct LineMemory
    {
        int32_t index = 0;
        float tapL = 0, tapR = 0, feedbackA = 0, feedbackB = 0;
    };
    LineMemory lineMemory;

    float fs = 48000.0f;
    float lfoIncrement = 0, tapCoefficient = 0, feedbackCoefficient = 0;

    // Per block.
    bool running = false, dual = false, crossFeedback = false, feedReverb = false;
    float delay1 = 1, delay2 = 1; // samples, not rounded
    float feedback1 = 0, feedback2 = 0;

    alignas (32) corvane::dsp::ChunkSignal lfoPhase {}, modulation {};
    alignas (32) corvane::dsp::ChunkSignal readL {}, readR {}, lineInputL {}, lineInputR {};
    alignas (32) int32_t readIndexL[corvane::dsp::kMaxChunk] {}, readIndexR[corvane::dsp::kMaxChunk] {};
    alignas (32) float readFractionL[corvane::dsp::kMaxChunk] {}, readFractionR[corvane::dsp::kMaxChunk] {};
};

//==============================================================================
inline void EchoSection::process (const float* inL, const float* inR, const float* revL, const float* revR, float* outL, float* outR,
                                  int n) noexcept
{
    using namespace corvane::dsp;

    // The program holds for the whole block: off, or running from the first sample.
    if (! running)
    {
        echoActive = false;
        echoOutL = echoOutR = 0.0f;
        std::fill (outL, outL + n, 0.0f);
        std::fill (outR, outR + n, 0.0f);
        return;
    }
    if (! echoActive)
        activate();

    float phase = echoLfoPhase;
    for (int i = 0; i < n; ++i)
    {
        advancePhase (phase, lfoIncrement);
        lfoPhase[(size_t) i] = phase;
    }
    echoLfoPhase = phase;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
        modulation[(size_t) i] = kModulationDepth * sinOfPhase (lfoPhase[(size_t) i]);

    if (! (n + 2 <= echoLineL.length && locateReads (echoLineL, delay1, readIndexL, readFractionL, n)
           && locateReads (echoLineR, delay2, readIndexR, readFractionR, n)))
    {
        processSampleBySample (inL, inR, revL, revR, outL, outR, n);
        return;
    }

    // No read of the chunk reaches a sample the chunk writes: the reads go
    // first, then the filters sample by sample, then the knees side by side
    // and the writes at once.
    readLine (echoLineL, readIndexL, readFractionL, readL.data(), n);
    readLine (echoLineR, readIndexR, readFractionR, readR.data(), n);

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const float mono = (inL[i] + inR[i]) / 2.0f;
        const float reverbFeed = feedReverb ? kEchoReverbSendGain * (revL[i] + revR[i]) / 2.0f : 0.0f;
        lineInputL[(size_t) i] = reverbFeed + mono;
        lineInputR[(size_t) i] = reverbFeed + (dual ? inR[i] : mono);
    }

    auto m = lineMemory;
    for (int i = 0; i < n; ++i)
    {
        const auto j = (size_t) i;
        const float tapL = onePoleLowPass (m.tapL, readL[j], tapCoefficient);
        const float tapR = onePoleLowPass (m.tapR, readR[j], tapCoefficient);

        outL[i] = kOutputGain * tapL;
        outR[i] = dual ? kOutputGain * tapR : kOutputGain * tapL;

        const float feedbackA = onePoleLowPass (m.feedbackA, crossFeedback ? tapR : tapL, feedbackCoefficient);
        const float feedbackB = onePoleLowPass (m.feedbackB, crossFeedback ? tapL : tapR, feedbackCoefficient);
        lineInputL[j] = lineInputL[j] + feedback1 * feedbackA;
        lineInputR[j] = lineInputR[j] + feedback2 * feedbackB;
    }

    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        lineInputL[(size_t) i] = bend (lineInputL[(size_t) i]);
        lineInputR[(size_t) i] = bend (lineInputR[(size_t) i]);
    }
    echoLineL.writeRun (m.index, lineInputL.data(), n);
    echoLineR.writeRun (m.index, lineInputR.data(), n);
    m.index = m.index + n >= echoLineL.length ? m.index + n - echoLineL.length : m.index + n;
    lineMemory = m;
    if (n > 0)
    {
        echoOutL = outL[n - 1];
        echoOutR = outR[n - 1];
    }
}

// Sample by sample: what any chunk may take.
inline void EchoSection::processSampleBySample (const float* inL, const float* inR, const float* revL, const float* revR, float* outL,
                                                float* outR, int n) noexcept
{
    using namespace corvane::dsp;
    auto m = lineMemory;
    for (int i = 0; i < n; ++i)
    {
        const float wobble = modulation[(size_t) i];
        const float writePosition = (float) m.index;
        const float tapL = onePoleLowPass (m.tapL, echoLineL.readLinear (writePosition - delay1 + wobble), tapCoefficient);
        const float tapR = onePoleLowPass (m.tapR, echoLineR.readLinear (writePosition - delay2 + wobble), tapCoefficient);

        outL[i] = kOutputGain * tapL;
        outR[i] = dual ? kOutputGain * tapR : kOutputGain * tapL;

        const float feedbackA = onePoleLowPass (m.feedbackA, crossFeedback ? tapR : tapL, feedbackCoefficient);
        const float feedbackB = onePoleLowPass (m.feedbackB, crossFeedback ? tapL : tapR, feedbackCoefficient);

        const float mono = (inL[i] + inR[i]) / 2.0f;
        const float reverbFeed = feedReverb ? kEchoReverbSendGain * (revL[i] + revR[i]) / 2.0f : 0.0f;
        const float lineInL = bend (reverbFeed + mono + feedback1 * feedbackA);
        const float lineInR = bend (reverbFeed + (dual ? inR[i] : mono) + feedback2 * feedbackB);

        echoLineL.write (m.index, lineInL);
        echoLineR.write (m.index, lineInR);
        m.index = wrapNext (m.index, echoLineL.length);
    }
    lineMemory = m;
    if (n > 0)
    {
        echoOutL = outL[n - 1];
        echoOutR = outR[n - 1];
    }
}

// The positions that readLinear would read at each sample of the chunk, and
// whether none of them reaches the n samples the chunk writes from its write
// position on: counted from there, modulo the line, a read of the samples
// r and r + 1 misses them when n <= r <= length - 2.
inline bool EchoSection::locateReads (const corvane::dsp::GuardedLine& line, float delay, int32_t* index, float* fraction, int n) noexcept
{
    using namespace corvane::dsp;
    const int size = line.length;
    const float lineLength = (float) size;
    const int firstWrite = lineMemory.index;
    const auto span = (unsigned) (size - 2 - n);
    int clear = 1;
    CORVANE_SIMD
    for (int i = 0; i < n; ++i)
    {
        const int w = firstWrite + i >= size ? firstWrite + i - size : firstWrite + i;
        const float p = (float) w - delay + modulation[(size_t) i];
        // As wrapIntoLine, for the positions within a line of it, which are all there are.
        clear &= p > -lineLength && p < lineLength ? 1 : 0;
        const auto split = splitWrapped (p < 0.0f ? p + lineLength : p, size);
        index[i] = split.index;
        fraction[i] = split.fraction;
        int r = split.index - firstWrite;
        r = r < 0 ? r + size : r;
        clear &= (unsigned) (r - n) <= span ? 1 : 0;
    }
    return clear != 0;
}

// The reads of a line almost always lie side by side; then they load as vectors.
inline void EchoSection::readLine (const corvane::dsp::GuardedLine& line, const int32_t* index, const float* fraction, float* out,
                                   int n) noexcept
{
    using namespace corvane::dsp;
    const float* const data = line.storage.data();
    if (liesSideBySide (index, n))
    {
        const float* x = data + index[0];
        CORVANE_SIMD
        for (int i = 0; i < n; ++i)
            out[i] = linearBetween (x[i + 1], x[i + 2], fraction[i]);
    }
    else
        for (int i = 0; i < n; ++i)
        {
            const float* x = data + index[i];
            out[i] = linearBetween (x[1], x[2], fraction[i]);
        }
}

} // namespace corvane
