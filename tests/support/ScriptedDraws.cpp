#include "tests/support/ScriptedDraws.h"

#include <utility>

#include "engine/math/Random.h"

namespace testkit {
namespace {

// The generator takes a plain function: the script lives here, one at a time.
std::vector<int> gDraws;
std::size_t gDrawn = 0;

int nextDraw() {
    return gDrawn < gDraws.size() ? gDraws[gDrawn++] : (++gDrawn, 0);
}

}  // namespace

ScriptedDraws::~ScriptedDraws() {
    stop();
}

void ScriptedDraws::script(std::vector<int> draws) {
    gDraws = std::move(draws);
    gDrawn = 0;
    Quorvan::setRandomSource(nextDraw);
}

void ScriptedDraws::stop() {
    Quorvan::setRandomSource(nullptr);
}

std::size_t ScriptedDraws::drawn() const {
    return gDrawn;
}

}  // namespace testkit
