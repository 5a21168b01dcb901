#pragma once
// A number of a level file as an int, for the level's readers and the objects alike.

#include <climits>

// Truncated toward zero, held inside the int range (NaN gives 0), so no value of a level file makes
// the conversion undefined.
inline int paramToInt(float value) {
    if (!(value == value)) return 0;
    // 2^31 is exact as a float: from there up the value does not fit.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}
