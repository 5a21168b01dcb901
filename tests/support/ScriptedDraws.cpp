/*
 * Answers the engine's random draws from a list: the source is set to a static function that gets
 * no object, so a file-wide pointer, set by the constructor, leads it to the live instance.
 */
#include "tests/support/ScriptedDraws.h"

#include "engine/math/Random.h"

namespace testkit {

namespace {

ScriptedDraws* gScripted = nullptr;

}  // namespace

ScriptedDraws::ScriptedDraws() {
    gScripted = this;
    Quorvan::setRandomSource(next);
}

ScriptedDraws::~ScriptedDraws() {
    Quorvan::setRandomSource(nullptr);
    gScripted = nullptr;
}

void ScriptedDraws::script(std::vector<int> draws) {
    draws_ = std::move(draws);
    drawn_ = 0;
}

int ScriptedDraws::next() {
    ScriptedDraws& s = *gScripted;
    const std::size_t i = s.drawn_++;
    return i < s.draws_.size() ? s.draws_[i] : 0;
}

}  // namespace testkit
