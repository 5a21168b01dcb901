/*
 * Applies constant play records to the animations of a unit's skeleton. The three starting
 * functions differ only in the skeleton call that starts the animation; each hands its result to
 * played, which sets speed, looping and successor. setNextAnimation, queueNextAnimation and
 * setLaterSpeed look the animation up by name and change it without starting it. A missing unit or
 * skeleton gives a null result or no change, so callers need no test first.
 */
#include "game/base/AnimationPlay.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"

namespace {

Quorvan::Skeleton* skeletonOf(Quorvan::Unit* unit) {
    return unit ? unit->skeleton : nullptr;
}

// A stated speed, keeping the direction the animation runs in.
void setRate(Quorvan::Animation& animation, float speed) {
    // The sign of the current speed is the direction: at -1 a stated 2 becomes -2. A stated 0
    // leaves the rate alone.
    if (speed > 0.0f) animation.speed = animation.speed < 0.0f ? -speed : speed;
}

// The play's successor pending on the animation, at the speed its own record states.
void queue(Quorvan::Skeleton& skeleton, Quorvan::Animation& animation, const AnimationPlay& play) {
    animation.queueNext(play.next->name, play.lead);
    animation.nextStartTime = play.nextFrom;
    // Written to the successor's own animation now, not at the handover.
    if (Quorvan::Animation* next = skeleton.getAnimation(play.next->name)) setRate(*next, play.next->speed);
}

Quorvan::Animation* played(Quorvan::Skeleton& skeleton, Quorvan::Animation* animation,
                           const AnimationPlay& play) {
    if (!animation) return nullptr;
    // Has to follow the start: a reversed start has already turned the speed negative, and setRate
    // keeps that sign.
    setRate(*animation, play.speed);
    animation->looping = play.looping;
    if (play.next) queue(skeleton, *animation, play);
    // Keeps the record's address, not a copy, so a temporary record would leave a dangling
    // pointer.
    animation->startedAs = &play;
    return animation;
}

}  // namespace

Quorvan::Animation* playAnimation(Quorvan::Unit* unit, const AnimationPlay& play, float crossfade) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    return skeleton ? played(*skeleton, skeleton->playAnimation(play.name, crossfade), play) : nullptr;
}

Quorvan::Animation* playAnimationReversed(Quorvan::Unit* unit, const AnimationPlay& play, float crossfade) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    return skeleton ? played(*skeleton, skeleton->playAnimationReversed(play.name, crossfade), play)
                    : nullptr;
}

Quorvan::Animation* setAnimation(Quorvan::Unit* unit, const AnimationPlay& play) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    return skeleton ? played(*skeleton, skeleton->startAnimation(play.name), play) : nullptr;
}

void setNextAnimation(Quorvan::Unit* unit, const AnimationPlay& play) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    Quorvan::Animation* animation = skeleton ? skeleton->getAnimation(play.name) : nullptr;
    if (!animation || !play.next) return;
    animation->setFollowUp(play.next->name, play.lead);
    animation->followUpStartTime = play.nextFrom;
    // An animation was found above, so skeleton cannot be null here.
    if (Quorvan::Animation* next = skeleton->getAnimation(play.next->name)) setRate(*next, play.next->speed);
}

void queueNextAnimation(Quorvan::Unit* unit, const AnimationPlay& play) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    Quorvan::Animation* animation = skeleton ? skeleton->getAnimation(play.name) : nullptr;
    if (animation && play.next) queue(*skeleton, *animation, play);
}

Quorvan::Animation* setLaterSpeed(Quorvan::Unit* unit, const AnimationPlay& play, float speed) {
    const std::span<const float> later = play.laterSpeeds;
    // The comparison is exact, so pass the record's own constant. With speed 1 and later speeds
    // 0.5 and 2, a 2 is accepted and 1.5 returns null.
    const bool stated =
        speed > 0.0f && (speed == play.speed || std::ranges::find(later, speed) != later.end());
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    Quorvan::Animation* animation = skeleton && stated ? skeleton->getAnimation(play.name) : nullptr;
    if (animation) setRate(*animation, speed);
    return animation;
}

Quorvan::AnimationMixState* createMixState(Quorvan::Unit* unit, const AnimationPlay& play) {
    Quorvan::Skeleton* skeleton = skeletonOf(unit);
    if (!skeleton) return nullptr;
    Quorvan::AnimationMixState* mix = skeleton->createMixState(play.name);
    // The mix may end up with fewer children than the record lists, or none.
    for (const char* child : play.children)
        if (Quorvan::Animation* animation = skeleton->getAnimation(child)) mix->addChild(animation);
    return mix;
}
