/*
 * Draws pseudo-random integers and floats from one shared state, or from a replacement function
 * while one is set.
 */
#include "engine/math/Random.h"

#include <cstdint>

namespace Quorvan {
namespace {
std::uint32_t gState = 1;
int (*gSource)() = nullptr;
}  // namespace

int randomIntFrom(unsigned& state) {
    std::uint32_t s = state;
    // Unsigned arithmetic wraps at 32 bits by definition. State 1 becomes 2745024, whose upper
    // bits give 41.
    s = s * 214013u + 2531011u;
    state = s;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

int randomInt() {
    if (gSource) return gSource();
    unsigned state = gState;
    const int r = randomIntFrom(state);
    gState = state;
    return r;
}

float randomRange(float min, float max) {
    float r = static_cast<float>(randomInt() & 2047) / 2047.0f;
    return min + (max - min) * r;
}

void setRandomState(unsigned state) {
    gState = state;
}
void setRandomSource(int (*source)()) {
    gSource = source;
}

}  // namespace Quorvan
