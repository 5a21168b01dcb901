#include "engine/math/Random.h"

#include <cstdint>

namespace Quorvan {
namespace {
std::uint32_t gState = 1;
int (*gSource)() = nullptr;
}  // namespace

int randomInt() {
    if (gSource) return gSource();
    gState = gState * 214013u + 2531011u;
    return static_cast<int>((gState >> 16) & 0x7FFF);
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
