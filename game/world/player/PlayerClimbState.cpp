/*
 * Moves the climber up and down a ladder from rung to rung. Each update looks the ladder up again
 * and follows it, then either continues the climb over the top or handles letting go, shots and
 * steps. The clock stepTimer is shared by steps and the climb over: followLadder advances it,
 * rungs reads from it what the step is doing, and whatever starts a movement sets it back to 0.
 * The height aimed for is stepTargetY, while secondPose flips with each finished step so that the
 * animations alternate.
 */
#include "game/world/player/PlayerClimbState.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/MovingLadder.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

constexpr float kRung = 4.5f;  // the height of one step

// Null both without a tile map and where no tile matches the mask.
const TileDef* tileAt(Vec3 p, int mask) {
    const TileMap* map = level::tileMap();
    return map ? map->getTileAt(p.x, p.y, p.z, mask) : nullptr;
}

// The rung at or below y, truncating toward zero: below the reference it rounds upward.
float rungOf(float y, float referenceY) {
    // With y 25 above the reference, 25 / 4.5 truncates to 5, giving 22.5 - 2 = 20.5 above it.
    return referenceY + kRung * std::trunc((y - referenceY) / kRung) - 2.0f;
}

}  // namespace

PlayerClimbState::PlayerClimbState(PlayerStandard* owner) : PlayerState(owner) {}

// A grabbed tile takes precedence over a moving ladder. The outputs are filled with the unit's
// position and 1 first, so they are usable even when the result is false.
bool PlayerClimbState::findLadder(Vec3& reference, float& cells) const {
    reference = unit->position;
    cells = 1.0f;
    if (player->ladderCell) {
        // The record is looked up again: a blast or a removal may have freed the one grabbed.
        const TileDef* tile = tileAt(*player->ladderCell, kTileLadder);
        if (!tile) return false;
        reference = tile->position;
        cells = tile->size.y;
        return true;
    }
    if (!player->ladder.empty()) {
        const MovingLadder* ladder = player->movingLadder();
        if (!ladder) return false;
        reference = ladder->getBottom();
        // Turned into cells of 10, so that the callers' 10 * cells gives the length back.
        cells = ladder->length * 0.1f;
    }
    return true;
}

void PlayerClimbState::moveUnitTo(Vec3 to) {
    // The centre needs the shift from the old unit position, so it is moved before the unit.
    player->centre += to - unit->position;
    unit->position = to;
}

void PlayerClimbState::letGo() {
    player->changeState(PlayerStandard::kInAir);
    play(PlayerMoves::kFall, 0.1f);
}

void PlayerClimbState::showGun(bool shown) {
    if (player->gunAttachment) player->gunAttachment->child->visible = shown;
}

void PlayerClimbState::gunToHand(bool leftHand) {
    Quorvan::Attachment* gun = player->gunAttachment;
    if (!gun) return;
    gun->bone = unit->findBone(Player::handBone(leftHand));
    if (leftHand) {
        gun->localRotation =
            Quorvan::Quat{Quorvan::floatCos(kPi / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(kPi / 2.0f)};
        gun->localOffset = Vec3{-0.2f, -0.9f, 0.0f};
    } else {
        // Clears the turn and offset that the left hand needs, which would otherwise stay on the
        // gun.
        gun->localRotation = Quorvan::Quat{};
        gun->localOffset = Vec3{};
    }
}

void PlayerClimbState::enter(float /*time*/, int /*previousIndex*/) {
    shootTimer = 0.0f;
    shootRequested = false;
    stepTimer = 10.0f;  // a step may start at once
    gunShown = false;
    secondPose = false;
    stepDone = true;
    climbDirection = input->getStick().y < -0.5f ? -1 : 1;

    player->velocity = Vec3{};
    player->yaw = static_cast<float>(player->facing) * kPi;
    showGun(false);

    Vec3 reference;
    float cells = 1.0f;
    findLadder(reference, cells);
    // For a ladder of 6 cells this looks 60 above the centre of the lowest one, which is the cell
    // right above the ladder. Moving ladders never count as having a platform.
    platformAtTop =
        player->ladderCell && tileAt(reference + Vec3{0.0f, 10.0f * cells, 0.0f}, kTileLadderTop) != nullptr;
    climbingOver = false;

    if (climbDirection < 0 && tileAt(unit->position - Vec3{0, 1, 0}, kTileLadderTop)) {
        // Standing on the platform above the ladder: down through it first.
        climbingOver = true;
        Quorvan::Animation* down = playAnimationReversed(unit, PlayerMoves::kClimbDown, 0.1f);
        if (down) down->setTime(0.5f);
        // From here the timer is the climb's clock, replacing the 10 set above. The rung target is
        // left to climbOverTop, which sets it before using it.
        stepTimer = 0.0f;
        return;
    }
    play(PlayerMoves::kClimbIdle1, 0.05f);
    // Only the target is set; update then draws the unit to it at 50 a second.
    stepTargetY = rungOf(unit->position.y, reference.y);
}

void PlayerClimbState::exit(float /*time*/, int /*nextIndex*/) {
    const float f = static_cast<float>(player->facing);
    // Starting from pi with the sign of the side faced leaves a quarter turn to the yaw below; the
    // other sign would leave three quarters.
    player->shownYaw = f * kPi;
    player->yaw = f * kPi / 2.0f;
    showGun(true);
    gunToHand(false);
    // Checked by tryGrabLadder, except for a ladder top under the feet with the stick down, which
    // may be grabbed at once.
    player->ladderCooldown = 0.3f;
}

// Sets only the pose and the gun's hand. The caller picks the time in the pose: 0 for a new shot,
// 0.2 for a turn.
Quorvan::Animation* PlayerClimbState::shoot() {
    const bool right = player->facing > 0;
    using namespace PlayerMoves;
    Quorvan::Animation* pose = play(
        right ? (secondPose ? kClimbShoot2r : kClimbShoot1r) : (secondPose ? kClimbShoot2l : kClimbShoot1l),
        0.05f);
    gunToHand(!right);
    return pose;
}

float PlayerClimbState::stepTime() const {
    return 0.3f / speedFactor;
}

float PlayerClimbState::restTime() const {
    // Slightly longer than stepTime, at a factor of 1 by 1/60 s, so a step ends before the next
    // may begin.
    return (19.0f / 60.0f) / speedFactor;
}

void PlayerClimbState::update(float /*time*/, float dt) {
    Vec3 reference;
    float cells = 1.0f;
    if (!followLadder(dt, reference, cells)) return;
    if (climbingOver) {
        climbOverTop(dt);
        return;
    }

    const Vec3 stick = input->getStick();
    // Kept from before the stick is applied, so that rest can detect a turn.
    const int facingBefore = player->facing;
    if (stick.x > 0.5f) player->facing = 1;
    if (stick.x < -0.5f) player->facing = -1;
    // The lowest cell ends 5 below the reference, so the climber drops off 1.5 below the ladder's
    // end.
    if (input->wasPressed(kPlayerJump) || unit->position.y < reference.y - 6.5f) {
        letGo();  // with no upward speed
        return;
    }
    // Remembered until rest uses it, so a press in the middle of a step is not lost.
    if (input->wasPressed(kPlayerFire)) shootRequested = true;
    runShotClock(dt);

    float targetY = stepTargetY;
    switch (rungs()) {
        case Rungs::Stepping:
            targetY = continueStep(stick);
            // Only a step down ends on the ground below the ladder.
            if (climbDirection < 0 && tileAt(unit->position, kTileSolid)) {
                player->changeState(PlayerStandard::kOnGround);
                return;
            }
            break;
        // Reached once per step: with stepDone set, the next update finds AtRest. It also lets
        // rest run in this same update.
        case Rungs::StepEnding:
            stepDone = true;
            secondPose = !secondPose;
            break;
        case Rungs::HeldByShot:
        case Rungs::AtRest:
            break;
    }
    moveUnitTo(Vec3{unit->position.x, Quorvan::floatApproach(unit->position.y, targetY, 50.0f * dt),
                    unit->position.z});
    if (stepDone) rest(stick, facingBefore, reference.y + 10.0f * cells);
}

bool PlayerClimbState::followLadder(float dt, Vec3& reference, float& cells) {
    if (!findLadder(reference, cells)) {
        letGo();
        return false;
    }
    if (MovingLadder* ladder = player->movingLadder()) {
        Vec3 d;
        const Vec3 u = unit->position;
        ladder->getDelta(&d, u.x, u.y, u.z);
        moveUnitTo(u + d);
        reference = ladder->getBottom();
    }
    player->pushVelocity = Vec3{};
    // Advanced before anything reads it in this update, for steps and the climb over alike.
    stepTimer += dt;
    moveUnitTo(Vec3{Quorvan::floatApproach(unit->position.x, reference.x, 30.0f * dt), unit->position.y,
                    unit->position.z});
    return true;
}

void PlayerClimbState::runShotClock(float dt) {
    if (shootTimer > 0.0f) {
        shootTimer -= dt;
    } else if (gunShown) {
        showGun(false);
        gunShown = false;
    }
}

PlayerClimbState::Rungs PlayerClimbState::rungs() const {
    // The first 0.1 s after a shot hold the rungs still.
    if (shootTimer > 0.9f) return Rungs::HeldByShot;
    if (stepTimer < stepTime()) return Rungs::Stepping;
    return stepDone ? Rungs::AtRest : Rungs::StepEnding;
}

float PlayerClimbState::continueStep(Vec3 stick) {
    // A step cuts the shot short; the next runShotClock then puts the gun away.
    shootTimer = 0.0f;
    // Halfway through a step up to 24.5 this gives 24.5 - 0.5 * 4.5 = 22.25.
    const float targetY =
        stepTargetY - (1.0f - stepTimer / stepTime()) * kRung * static_cast<float>(climbDirection);
    if ((stick.y > 0.5f && climbDirection < 0) || (stick.y < -0.5f && climbDirection > 0)) reverseStep();
    return targetY;
}

void PlayerClimbState::reverseStep() {
    climbDirection = -climbDirection;
    // Mirroring the clock keeps the height continuous. A third into a step from 20 to 24.5 the
    // feet are at 21.5; reversed, the target is 20 with two thirds elapsed, which is again 21.5.
    stepTimer = stepTime() - stepTimer;
    // The end of the step flips it again, so the climber returns to the pose he left. With
    // direction and pose both flipped, stepAnimation also picks the same clip again, whose time
    // can be read below.
    secondPose = !secondPose;
    const bool up = climbDirection > 0;
    // The step runs back from where the animation stood.
    float at = 0.0f;
    Quorvan::Skeleton* skeleton = unit->skeleton;
    const char* name = stepAnimation(up).name;
    if (skeleton && skeleton->isPlaying(name))
        if (Quorvan::Animation* playing = skeleton->getAnimation(name); playing && playing->weight > 0.0f)
            at = playing->time;
    stepTargetY += static_cast<float>(climbDirection) * kRung;
    playStep(up, 0.01f, at);
}

void PlayerClimbState::rest(Vec3 stick, int facingBefore, float top) {
    if (player->facing != facingBefore && gunShown) {
        // Turning with the gun out swaps hands mid-pose.
        if (Quorvan::Animation* pose = shoot()) pose->setTime(0.2f);
        // Not above 0.9, so a turn keeps the gun out without holding the rungs still.
        shootTimer = 0.9f;
    }
    // A waiting shot goes before the stick, and no step starts in the same update.
    if (shootRequested) {
        fireFromRung();
        return;
    }
    if (stepTimer >= restTime() && shootTimer <= 0.9f) {
        if (stick.y < -0.5f)
            beginStep(-1);
        else if (stick.y > 0.5f)
            stepUpOrClimbOver(top);
    }
}

void PlayerClimbState::fireFromRung() {
    // Cleared even if the shot is refused, so it is not tried again without a new press.
    shootRequested = false;
    if (player->shoot(player->facing < 0, Vec3{})) {
        shootTimer = 1.0f;
        gunShown = true;
        showGun(true);
        if (Quorvan::Animation* pose = shoot()) pose->setTime(0.0f);
    }
}

void PlayerClimbState::stepUpOrClimbOver(float top) {
    // The same limits as in tryGrabLadder. With the reference at 5 and 6 cells the top is 65, so
    // steps up start below 52 with a platform and below 40 without.
    const float reach = platformAtTop ? -13.0f : -25.0f;
    if (unit->position.y < top + reach) {
        beginStep(1);
    } else if (platformAtTop) {
        stepTimer = 0.0f;
        climbDirection = 1;
        play(PlayerMoves::kClimbOver, 0.033f);
        climbingOver = true;
    }
    // Without a platform at the top the climber stays on the top rung.
}

void PlayerClimbState::beginStep(int direction) {
    // Counted from the last target, not from the unit's height, so a lagging unit does not shift
    // the rungs.
    stepTargetY += static_cast<float>(direction) * kRung;
    playStep(direction > 0, 0.02f, 0.0f);
    stepDone = false;
    climbDirection = direction;
    stepTimer = 0.0f;
}

const AnimationPlay& PlayerClimbState::stepAnimation(bool up) const {
    // On into the other resting pose.
    using namespace PlayerMoves;
    // Steps down play backwards, so a step up from the first pose and one down from the second
    // share a clip.
    if (up != secondPose) return secondPose ? kClimb1ToIdle1 : kClimb1ToIdle2;
    return secondPose ? kClimb2ToIdle1 : kClimb2ToIdle2;
}

void PlayerClimbState::playStep(bool up, float crossfade, float at) {
    const AnimationPlay& step = stepAnimation(up);
    Quorvan::Animation* played = up ? play(step, crossfade) : playAnimationReversed(unit, step, crossfade);
    // Where the step it reverses stood, within its length (the successor queued holds it there).
    if (played && at > 0.0f) played->setTime(at);
}

void PlayerClimbState::climbOverTop(float dt) {
    Vec3 reference;
    float cells = 1.0f;
    findLadder(reference, cells);
    const float top = reference.y + 10.0f * cells;
    const Vec3 u = unit->position;
    if (climbDirection > 0) {
        // Stays 0 for the first 1/30 s and reaches 1 at 8/30 s. With the top at 65 the feet rise
        // from 59.99 to 69.99, just inside the platform's surface at 70.
        const float f = Quorvan::floatClamp((stepTimer - 1.0f / 30.0f) / (7.0f / 30.0f), 0.0f, 1.0f);
        moveUnitTo(Vec3{u.x, Quorvan::floatApproach(u.y, top - 5.01f + 10.0f * f, 50.0f * dt), u.z});
        if (stepTimer > 7.0f / 30.0f) {
            const float facing = static_cast<float>(player->facing);
            player->shownYaw = facing * kPi;
            player->yaw = facing * kPi / 2.0f;
        }
        if (stepTimer > 1.0f / 3.0f) player->changeState(PlayerStandard::kOnGround);
        return;
    }
    const float surface = top + 5.01f;
    // With the reference at 5 and the top at 65, the surface is 70.01 and the rung comes out at
    // 52.5.
    stepTargetY = rungOf(surface - 13.0f, reference.y);
    const float f = Quorvan::floatClamp((stepTimer - 1.0f / 6.0f) / (7.0f / 30.0f), 0.0f, 1.0f);
    moveUnitTo(
        Vec3{u.x, Quorvan::floatApproach(u.y, surface - (surface - stepTargetY) * f, 50.0f * dt), u.z});
    // The 50 a second limit may leave part of the descent undone; update finishes it toward the
    // same stepTargetY.
    if (stepTimer > 7.0f / 15.0f) climbingOver = false;
}
