#pragma once
// Small helpers the enemies share for their animations.

#include <string>

#include "engine/animation/Skeleton.h"
#include "engine/math/Math.h"
#include "engine/scene/Unit.h"

// The unit's animation of that name (file animations first, then mix states); null without a skeleton
// or without such an animation, so a class may chain or speed it only where its content has it.
inline Quorvan::Animation* findAnimation(Quorvan::Unit* unit, const std::string& name) {
    return unit && unit->skeleton ? unit->skeleton->getAnimation(name) : nullptr;
}
