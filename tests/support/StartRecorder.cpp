/*
 * Listens to the managers' hooks and keeps a list of what the game starts. Each recorder installs
 * functions that capture its own address, and its destructor empties the hooks again, so the
 * managers must still live at that point. A hook holds one function, so a second recorder of the
 * same class would replace the first. The animation recorder also finds out which world object
 * owns the unit, and keeps the speeds heard while animations play.
 */
#include "tests/support/StartRecorder.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/effects/ParticleManager.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "engine/sound/SoundManager.h"
#include "game/base/AnimationPlay.h"
#include "game/base/Level.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

namespace testkit {

StartRecorder::StartRecorder() {
    Quorvan::gManagers->particleManager->effectStarted = [this](const std::string& name, Quorvan::Vec3 at) {
        starts.push_back(Start{Kind::Effect, name, at, true});
    };
    Quorvan::gManagers->soundManager->soundPlayed = [this](const std::string& name, const Quorvan::Vec3* at) {
        // The point is copied, as the pointer is only good for the call; a sound without one gets
        // the origin and placed false, which tells it from a sound played at the origin.
        starts.push_back(Start{Kind::Sound, name, at ? *at : Quorvan::Vec3{}, at != nullptr});
    };
}

StartRecorder::~StartRecorder() {
    Quorvan::gManagers->particleManager->effectStarted = nullptr;
    Quorvan::gManagers->soundManager->soundPlayed = nullptr;
}

std::vector<std::string> StartRecorder::names() const {
    std::vector<std::string> out;
    for (const Start& start : starts)
        out.push_back((start.kind == Kind::Effect ? "effect " : "sound ") + start.name);
    return out;
}

std::vector<StartRecorder::Start> StartRecorder::of(Kind kind, const std::string& name) const {
    std::vector<Start> out;
    for (const Start& start : starts)
        if (start.kind == kind && start.name == name) out.push_back(start);
    return out;
}

namespace {

// The type id of the world's object whose unit it is; 0 for none.
int typeOf(const Quorvan::Unit& unit) {
    int type = 0;
    if (const World* world = level::world())
        for (const std::vector<Thingy*>& group : world->groups)
            for (const Thingy* thingy : group)
                if (thingy && thingy->unit == &unit) type = thingy->typeId;
    return type;
}

}  // namespace

AnimationRecorder::AnimationRecorder() {
    Quorvan::gManagers->unitManager->animationStarted =
        [this](const Quorvan::Unit& unit, const Quorvan::Animation& animation, bool succession) {
            // The values are copied now, because the animation may change or go after the hook
            // returns.
            Start start;
            start.mesh = unit.getMeshName();
            start.type = typeOf(unit);
            start.name = animation.name();
            start.play = static_cast<const AnimationPlay*>(animation.startedAs);
            start.succession = succession;
            start.givenWay = animation.fadingOut;
            // The sign gives only the direction, so a clip played backwards at -1.5 is noted as
            // 1.5.
            start.speed = std::fabs(animation.speed);
            start.looping = animation.looping;
            start.next = animation.nextName;
            start.lead = animation.nextLeadTime;
            start.nextFrom = animation.nextStartTime;
            starts.push_back(std::move(start));
        };
    Quorvan::gManagers->unitManager->animationsPlaying = [this](const Quorvan::Unit& unit) {
        for (const Quorvan::Animation* animation : unit.skeleton->activeAnimations) {
            const float speed = std::fabs(animation->speed);
            // The insert reports false for a combination already in the set, so an animation that
            // keeps its speed is noted once and not at each update. If its speed goes from 1 to 2
            // and back to 1, two rates are kept. A new start through another record counts as new.
            if (!heardRates_.emplace(unit.unitId, animation, animation->startedAs, speed).second) continue;
            rates.push_back(Rate{unit.getMeshName(), typeOf(unit), animation->name(),
                                 static_cast<const AnimationPlay*>(animation->startedAs), speed});
        }
    };
}

AnimationRecorder::~AnimationRecorder() {
    Quorvan::gManagers->unitManager->animationStarted = nullptr;
    Quorvan::gManagers->unitManager->animationsPlaying = nullptr;
}

}  // namespace testkit
