/*
 * Pins the generator's integer sequence for given states and the way randomRange turns a draw into
 * a float. The state and the replaceable source are global, so the fixture restores both after
 * each test.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

namespace Quorvan {
namespace {

int gNextValue = 0;
int fixedSource() {
    return gNextValue;
}

class RandomTest : public testing::Test {
  protected:
    void SetUp() override { setRandomState(1); }
    void TearDown() override {
        setRandomSource(nullptr);
        setRandomState(1);
    }
};

TEST_F(RandomTest, ClassicSequenceFromTheStartState) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(value, randomInt());
}

TEST_F(RandomTest, StateCanBeSetAndWrapsAsUnsigned32Bit) {
    setRandomState(0xFFFFFFFFu);
    // 0xFFFFFFFF * 214013 + 2531011 modulo 2^32 is 2316998, whose bits 16..30 are 35.
    EXPECT_EQ(35, randomInt());
}

TEST_F(RandomTest, RangeUsesOnlyTheLow11Bits) {
    setRandomSource(fixedSource);
    struct Case {
        int draw;
        float expected;
    };
    // The low 11 bits over 2047 give the fraction, so 2047 reaches the upper bound itself and 2048
    // starts again at 10.
    const Case cases[] = {
        {0, 10.0f},      {2047, 20.0f}, {1024, 10.0f + 10.0f * (1024.0f / 2047.0f)},
        {0x7FFF, 20.0f},  // high bits are masked off
        {2048, 10.0f},
    };
    for (const Case& c : cases) {
        gNextValue = c.draw;
        EXPECT_FLOAT_EQ(c.expected, randomRange(10, 20)) << "draw " << c.draw;
    }
    gNextValue = 1024;
    // The span is then -10, which gives about -0.0024.
    EXPECT_FLOAT_EQ(5.0f - 10.0f * (1024.0f / 2047.0f), randomRange(5, -5));  // max below min
}

TEST_F(RandomTest, RangeDrawsOneNumberAndRestoringTheSourceContinuesTheSequence) {
    EXPECT_FLOAT_EQ(41.0f, randomRange(0, 2047));  // the first draw, 41
    setRandomSource(fixedSource);
    gNextValue = 7;
    EXPECT_EQ(7, randomInt());
    setRandomSource(nullptr);
    // Draws from the fixed source leave the generator's own state alone, so its second number
    // comes next.
    EXPECT_EQ(18467, randomInt());
}

}  // namespace
}  // namespace Quorvan
