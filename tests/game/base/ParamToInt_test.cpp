// A level file's number as an int: truncated toward zero and held inside the int range, NaN as 0,
// with no value whose conversion is undefined.
#include "game/base/ParamToInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(ParamToInt, TruncatesTowardZeroAndHoldsEveryValueInsideTheIntRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int expected;
    } rows[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, INT_MAX},     // 2^31: the first that does not fit
        {2.5e9f, INT_MAX},
        {1e30f, INT_MAX},
        {inf, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-2.5e9f, INT_MIN},
        {-inf, INT_MIN},
        {std::nanf(""), 0},
    };
    for (const auto& row : rows) EXPECT_EQ(paramToInt(row.value), row.expected) << row.value;
}

}  // namespace
