#pragma once
// Small helpers the enemies share for their animations and their eased motion.

#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"

// The unit's animation of that name (file animations first, then mix states); null without a skeleton
// or without such an animation, so a class may chain or speed it only where its content has it.
inline Quorvan::Animation* findAnimation(Quorvan::Unit* unit, const std::string& name) {
    return unit && unit->skeleton ? unit->skeleton->getAnimation(name) : nullptr;
}

// value moved toward target by at most step, stopping exactly at it (a step of 0 or less leaves it).
inline float approach(float value, float target, float step) {
    if (!(step > 0.0f)) return value;
    if (value < target) return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}
