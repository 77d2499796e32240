#include "DspPrimitives.h"

#include <gtest/gtest.h>

using namespace corvane::dsp;

TEST (DspPrimitives, RoundToSamplesTiesToEven)
{
    const std::pair<double, int> cases[] { { 2.5, 2 }, { 3.5, 4 }, { -2.5, -2 }, { 177.6, 178 }, { 1422.54, 1423 }, { 0.4999, 0 } };
    for (auto [x, expected] : cases)
        EXPECT_EQ (roundToSamples (x), expected) << x;
}

TEST (DspPrimitives, OnePoleFiltersMatchHandComputedSteps)
{
    // The coefficient is exp (-2 pi 1000 / 48000) = exp (-0.1309), about 0.8773.
    const float a = onePoleCoefficient (1000.0f, 48000.0f);
    EXPECT_NEAR (a, 0.8773058f, 1e-6f);

    float state = 0.0f;
    EXPECT_NEAR (onePoleLowPass (state, 1.0f, a), 0.1226942f, 1e-6f);
    EXPECT_NEAR (onePoleLowPass (state, 1.0f, a), 0.1226942f + 0.1226942f * 0.8773058f, 1e-6f);

    HighPassState hp;
    EXPECT_NEAR (onePoleHighPass (hp, 1.0f, a), 0.8773058f, 1e-6f);
    EXPECT_NEAR (onePoleHighPass (hp, 1.0f, a), 0.7696654f, 1e-6f); // a (1 + last output - last input)
    EXPECT_EQ (hp.lastInput, 1.0f);
}

TEST (DspPrimitives, TanhKneeIsUnityInsideAndBentOutside)
{
    EXPECT_EQ (tanhKnee (0.5f, 0.92f, 0.18f, 5.0f), 0.5f);
    EXPECT_EQ (tanhKnee (-0.92f, 0.92f, 0.18f, 5.0f), -0.92f);
    // The bent value is 0.92 + 0.18 tanh (5 * 0.08) = 0.92 + 0.18 * 0.37995 = 0.98839. As tanh
    // does not exceed 1, the output levels off at 0.92 + 0.18 = 1.1, the limit in the last check.
    EXPECT_NEAR (tanhKnee (1.0f, 0.92f, 0.18f, 5.0f), 0.9883908f, 1e-6f);
    EXPECT_NEAR (tanhKnee (-1.0f, 0.92f, 0.18f, 5.0f), -0.9883908f, 1e-6f);
    EXPECT_LE (tanhKnee (1.0e6f, 0.92f, 0.18f, 5.0f), 1.1f);
}

TEST (DspPrimitives, FractionalReadsInterpolateAndWrap)
{
    GuardedLine ramp, square;
    ramp.prepare (8);
    square.prepare (8);
    for (int i = 0; i < 8; ++i)
    {
        ramp.write (i, (float) i);
        square.write (i, (float) (i * i));
    }

    struct Case
    {
        const GuardedLine* line;
        float position;
        float linear, cubic, lagrange;
    };
    const Case cases[] {
        { &ramp, 2.5f, 2.5f, 2.5f, 2.5f },
        { &ramp, 26.5f, 2.5f, 2.5f, 2.5f }, // beyond the end: taken mod N
        { &ramp, -0.5f, 3.5f, 3.5f, 3.5f }, // before the start: position 7.5, neighbour wraps to 0
        { &square, 3.25f, 10.75f, 11.03125f, 10.5625f }, // the cubic formula is not exact on x^2, Lagrange is
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.line->readLinear (c.position), c.linear, 1e-5f) << c.position;
        // Lets the rows at 2.5, 26.5 and 3.25 through; the row at -0.5 is checked by the linear
        // read alone.
        if ((c.position >= 0.0f && c.position < 6.0f) || c.position > 8.0f)
        {
            const float wrapped = wrapIntoLine (c.position, 8.0f);
            EXPECT_NEAR (c.line->readCubicWrapped (wrapped), c.cubic, 1e-5f) << c.position;

            // The tanks' read.
            const auto [index, fraction] = splitWrapped (wrapped, 8);
            const float* x = c.line->neighbours (index);
            EXPECT_NEAR (lagrangeBetween (lagrangeWeights (fraction), x[0], x[1], x[2], x[3]), c.lagrange, 1e-5f) << c.position;
        }
    }

    // Floats just below 8 lie about 4.8e-7 apart, so 8 - 1e-9 is stored as 8 itself, one past the
    // last index.
    const auto [index, fraction] = splitWrapped (wrapIntoLine (-1.0e-9f, 8.0f), 8);
    EXPECT_EQ (index, 0); // rounds up to N and wraps back to 0
    EXPECT_EQ (fraction, 0.0f);
}

TEST (DspPrimitives, HadamardMatchesSylvesterMatrix)
{
    float v[8] { 1, 2, 3, 4, 5, 6, 7, 8 };
    // An entry's sign is the parity of the bits that row and column share: row 3 and column 1
    // share one bit, so that entry is negative. The sums are taken before hadamard8 overwrites v
    // in place.
    float expected[8] {};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            expected[row] += (__builtin_popcount ((unsigned) (row & col)) % 2 == 0 ? 1.0f : -1.0f) * v[col] / std::sqrt (8.0f);

    hadamard8 (v);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (v[i], expected[i], 1e-5f) << i;
}

TEST (DspPrimitives, HadamardAcrossIsHadamardOfEachColumnBitForBit)
{
    constexpr int n = 19; // whole vectors and a remainder
    float across[8][n];
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < n; ++i)
            across[k][i] = std::sin (1.7f * (float) (k * n + i) + 0.3f) * (float) (k + 1);
    float columns[n][8];
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < 8; ++k)
            columns[i][k] = across[k][i];
        hadamard8 (columns[i]);
    }
    float* const rows[8] { across[0], across[1], across[2], across[3], across[4], across[5], across[6], across[7] };
    hadamard8Across (rows, n);
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (across[k][i], columns[i][k]) << k << " " << i;
}

TEST (DspPrimitives, TransposeEightTurnsRowsIntoColumns)
{
    float rows[8][8], columns[8][8] {};
    // The values all differ, so a misplaced one shows: rows[2][5] holds 25 and must land in
    // columns[5][2].
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k)
            rows[j][k] = (float) (10 * j + k);
    const float* const rowPointers[8] { rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7] };
    float* const columnPointers[8] { columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6], columns[7] };
    transposeEight (rowPointers, columnPointers);
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (columns[k][j], rows[j][k]) << j << " " << k;
}

TEST (DspPrimitives, NoiseSequenceAndRange)
{
    uint32_t seed = 0;
    // The new seed is mapped from the 32-bit range onto -1 up to, but not including, 1: 1013904223
    // / 2^31 - 1 = -0.52786.
    EXPECT_NEAR (nextNoise (seed), -0.5278641f, 1e-7f);
    EXPECT_EQ (seed, 1013904223u);

    seed = 0x9E3779B9u;
    EXPECT_NEAR (nextNoise (seed), -0.4780017f, 1e-7f);

    for (int i = 0; i < 100000; ++i)
    {
        const float x = nextNoise (seed);
        ASSERT_GE (x, -1.0f);
        ASSERT_LT (x, 1.0f);
    }
}

TEST (DspPrimitives, DiffuserStageDelaysAndChainMixes)
{
    DiffuserStage stage;
    stage.prepare (48000.0, 0.1, 0.5f); // shorter than 8 samples: held at 8
    // A fatal check, because the loop below counts on this length: 0.1 ms at 48 kHz is 4.8
    // samples, raised to 8.
    ASSERT_EQ (stage.buffer.size(), 8u);

    // The first pass returns -x; after N samples the stored x + gain * 0 comes back.
    EXPECT_EQ (stage.process (1.0f), -1.0f);
    // Seven more calls go once round the line; the ninth call overall is the first to read the
    // stored 1.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ (stage.process (0.0f), 0.0f);
    EXPECT_EQ (stage.process (0.0f), 1.0f);

    DiffuserChain chain;
    chain.prepare (48000.0, { 0.1, 0.5f, 0.1, 0.5f });
    EXPECT_EQ (chain.process (1.0f, 0.0f), 1.0f); // amount 0: dry
    chain.reset();
    EXPECT_EQ (chain.process (1.0f, 0.25f), 0.75f * 1.0f + 0.25f * 1.0f); // stage1 -> -1, stage2 -> 1
}

TEST (DspPrimitives, PhaseWrapsOnceAboveOneTurn)
{
    float phase = kTwoPi - 0.001f;
    advancePhase (phase, 0.002f);
    EXPECT_NEAR (phase, 0.001f, 1e-5f);
    phase = 1.0f;
    advancePhase (phase, 0.5f);
    // Compared exactly, as 1.0, 0.5 and 1.5 have exact float forms and no wrap takes part.
    EXPECT_EQ (phase, 1.5f);
}
