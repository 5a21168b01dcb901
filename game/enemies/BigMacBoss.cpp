/*
 * Runs a boss fight as a state machine: the boss drops in from above its floor, shows its health
 * bar, then alternates waits with jumps, upward bursts and crouched volleys until a killing hit
 * starts its death. Within a state, frame.step marks the place and frame.stateTime is the clock,
 * counting down in some steps and up in others. Each update runs the state first, then contact
 * damage, casings, the turn toward the facing, the bar and the hit flash. The intro and the jump
 * work on moved_, the position to be stored at the end of the step, so a landing can correct it
 * first. What was attacked with last, and how often in a row, steers the next choice.
 */
#include "game/enemies/BigMacBoss.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kBulletSpeed = 250.0f;
// At the fall speed of 400 this height takes 150 / 400 = 0.375 s to drop.
constexpr float kHangHeight = 150.0f;

// The fire states' step durations, from step 1 on (index 0 unused).
constexpr float kUpFireSteps[] = {0.0f, 0.8333333f, 1.5833334f, 0.33333334f};
// Crouching down, the burst, the gap between volleys, the pause after the last one, standing up.
// One volley skips the gap: 0.75 + 0.4167 + 0.1667 + 0.5833 = 1.9167 s. Each further volley adds a
// gap and a burst, 1.3333 s.
constexpr float kCrouchFireSteps[] = {0.0f, 0.75f, 0.41666666f, 0.9166667f, 0.16666667f, 0.5833333f};

// The death's cues, seconds after the killing hit.
constexpr float kDeathShake = 0.41666666f;
constexpr float kDeathBlasts = 1.0416666f;
constexpr float kDeathEnd = 1.1805555f;

}  // namespace

BigMacBoss::BigMacBoss(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    openBoss(*this, frame, 80.0f, Vec3{40.0f, 200.0f, 0.0f});
    unit->scale = Vec3{1.0f, 1.0f, 1.0f};
    const float blue[4] = {0.6f, 0.7f, 1.0f, 1.0f};
    std::copy(blue, blue + 4, colour);
    updateHitFlash(0.0f, 0.01f);
    setAnimation(unit, Plays::kFallLoop);
    for (const AnimationPlay* play :
         {&Plays::kJump, &Plays::kFall, &Plays::kLand, &Plays::kUpFire, &Plays::kCrouch, &Plays::kStand})
        setNextAnimation(unit, *play);
    gunBone = unit->findBone("gun");
    neckBone = unit->findBone("root|pelvis|waist|shoulder|neck");
    pompadourBone = unit->findBone("pompador1");
    // Must be read before the unit is raised below: the spawn height is the floor that every
    // landing and the death fall stop at.
    floorY = unit->position.y;
    facing = static_cast<float>(facingFromAxis(unit->rotation));
    unit->position.y += kHangHeight;
    boxOffset = Vec3{0.0f, 20.0f, 0.0f};
    Quorvan::gManagers->soundManager->getSound("boss1land");
}

BigMacBoss::~BigMacBoss() {
    // Marked while the reference still exists; after the reset there is no way left to reach the
    // effect from here.
    if (casingEffect) casingEffect->finished = true;
    casingEffect.reset();
    endBoss(*this, frame);
}

void BigMacBoss::activate() {
    activateBoss(*this, frame);
}

// The state moves the unit before the boxes and casings are placed, so both use this step's
// position. The turn comes after them, so they still use the rotation of the step before. A state
// not listed here moves nothing, but the turn, bar and flash still run.
void BigMacBoss::update(float time, float dt) {
    switch (frame.state) {
        case BossState::Intro:
            updateIntro(dt);
            break;
        case BossState::Wait:
            updateWait(dt);
            break;
        case kJump:
            updateJump(dt);
            break;
        case kUpFire:
            updateUpFire(dt);
            break;
        case kCrouchFire:
            updateCrouchFire(dt);
            break;
        case BossState::Death:
            updateDeath(dt);
            break;
        default:
            break;
    }
    if (frame.fighting()) contactBoxes();
    updateShells();
    turn(dt);
    feedBossBar(frame, *this, dt);
    updateHitFlash(time, dt);
}

// ---- The intro, the wait and the choice ---------------------------------------------------------

void BigMacBoss::updateIntro(float dt) {
    // Uses the velocity left by the previous step, so a velocity set in the switch first moves the
    // boss on the next update.
    moved_ = unit->position + velocity * dt;
    switch (frame.step) {
        case 0:
            // Set every step: the step after the activation does not move yet.
            velocity = Vec3{0.0f, -400.0f, 0.0f};
            if (moved_.y < floorY) {
                landOnFloor();
                frame.step = 1;
            }
            break;
        case 1:
            // The clock starts from the zero that landOnFloor left. The bar comes 0.625 s after
            // the landing and the first wait 0.75 s after that.
            frame.stateTime += dt;
            if (frame.stateTime > 0.625f) {
                showBossBar(frame);
                frame.stateTime = 0.0f;
                frame.step = 2;
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.75f) {
                releaseIntroTimers(*this);
                frame.beginWait(1.0f);
            }
            break;
    }
    unit->position = moved_;
}

void BigMacBoss::updateWait(float dt) {
    frame.stateTime -= dt;
    // The time left below zero does not matter to the attacks: step 0 of each one sets stateTime
    // itself.
    if (frame.stateTime < 0.0f) frame.beginKeepingTime(chooseAttack());
}

// A player behind the boss always brings a jump, however many came before, since landing turns it
// round. Otherwise r, 0 to 7, decides by the previous attack: half the draws switch between
// jumping and firing after a jump or a crouched volley, five in eight lead to a jump after an
// upward burst. The row counters cap repeats: crouch, up, crouch, up makes firesInARow 4, and then
// both firing branches give a jump.
int BigMacBoss::chooseAttack() {
    int attack = 0;
    Thingy* player = nearestPlayer(*this);
    const float playerSide = player && unit->position.x < player->unit->position.x ? 1.0f : -1.0f;
    if (player && playerSide != facing) {
        attack = kJump;
    } else {
        const int r = Quorvan::randomInt() & 7;
        if (previousAttack == kJump)
            attack = r >= 4 ? kCrouchFire : (jumpsInARow < 3 ? kJump : kCrouchFire);
        else if (previousAttack == kCrouchFire)
            attack = r >= 4 ? kJump : (firesInARow < 4 ? kUpFire : kJump);
        else
            attack = r >= 3 ? kJump : (firesInARow < 3 ? kCrouchFire : kJump);
    }
    // Counts the forced jump as well as the drawn one, so either kind ends a row of firing.
    if (attack == kJump) {
        ++jumpsInARow;
        firesInARow = 0;
    } else {
        jumpsInARow = 0;
        ++firesInARow;
    }
    return attack;
}

float BigMacBoss::nextWaitTime() {
    // Reads the attack that is ending, so this must run before beginWait replaces the state;
    // endAttack does so by calling it as the argument.
    previousAttack = frame.state;
    return waitByHealth(*this);
}

void BigMacBoss::endAttack() {
    frame.beginWait(nextWaitTime());
}

// Corrects moved_ and not the unit, so the caller must store moved_ afterwards. It also zeroes the
// clock, which the step after the landing counts from.
void BigMacBoss::landOnFloor() {
    shakeCamera(1.6f, 2.0f);
    playAnimation(unit, Plays::kLand, 0.1f);
    playBossSound("boss1land", unit->position);
    moved_.y = floorY;
    velocity = Vec3{};
    frame.stateTime = 0.0f;
    faceNearestPlayer(moved_.x);
}

void BigMacBoss::faceNearestPlayer(float x) {
    Thingy* player = nearestPlayer(*this);
    // Without a player the facing stays as it was. A player at exactly the same x counts as on the
    // left, as in chooseAttack.
    if (player) facing = player->unit->position.x > x ? 1.0f : -1.0f;
}

// ---- The attacks ----------------------------------------------------------------------------------

void BigMacBoss::updateJump(float dt) {
    moved_ = unit->position + velocity * dt;
    switch (frame.step) {
        case 0:
            playAnimation(unit, Plays::kJump, 0.1f);
            frame.stateTime = 0.33333334f;
            frame.step = 1;
            break;
        case 1:
            frame.stateTime -= dt;
            if (frame.stateTime <= 0.0f) {
                Thingy* player = nearestPlayer(*this);
                // Two jumps in three aim at where the player is now; the target is not updated in
                // the air. The rest, and those without a player, land at a random x at least 20
                // inside the camera bounds.
                if (player && Quorvan::randomInt() % 3 < 2) {
                    jumpTarget = player->unit->position;
                } else if (GameCamera* camera = level::camera()) {
                    jumpTarget.x =
                        Quorvan::randomRange(camera->boundsMin.x + 20.0f, camera->boundsMax.x - 20.0f);
                } else {
                    // Without a camera there are no bounds to land between: it jumps in place.
                    jumpTarget.x = moved_.x;
                }
                // The sideways speed here lasts for one move only, as step 2 sets its own from the
                // next update on.
                velocity = Vec3{2.0f * (jumpTarget.x - moved_.x), 200.0f, 0.0f};
                frame.stateTime = 0.0f;
                frame.step = 2;
                if (player) facing = player->unit->position.x > moved_.x ? 1.0f : -1.0f;
            }
            break;
        case 2:
            velocity.y -= 300.0f * dt;
            // Full speed until 150 / 7, about 21 from the target, then slowing in proportion to
            // the distance. The rise from 200 to 20 at 300 per second takes 0.6 s and gains about
            // 66 in height, so the boss covers roughly 90 sideways at most and comes down short of
            // a farther target.
            velocity.x = Quorvan::floatClamp(7.0f * (jumpTarget.x - moved_.x), -150.0f, 150.0f);
            if (velocity.y <= 20.0f) {
                // Hangs still for 0.35 s, following the player with its facing, before the
                // straight drop at 400.
                velocity = Vec3{};
                frame.stateTime = 0.0f;
                playAnimation(unit, Plays::kFall, 0.1f);
                frame.step = 3;
            }
            break;
        case 3:
            frame.stateTime += dt;
            faceNearestPlayer(moved_.x);
            if (frame.stateTime > 0.35f) {
                velocity = Vec3{0.0f, -400.0f, 0.0f};
                frame.step = 4;
            }
            break;
        case 4:
            if (moved_.y < floorY) {
                landOnFloor();
                frame.step = 5;
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.8333333f) endAttack();
            break;
    }
    unit->position = moved_;
}

// Shared clock of both fire attacks, true only on the update that enters a new step. Step 2 is the
// burst in both, and fires one bullet per call: 1.5833 s at 60 updates a second makes about 95.
// The bullet comes before the time check, so the update that ends the burst still fires. Time
// beyond a step's duration is dropped. The step may reach count, which the callers take as the end
// of the attack.
bool BigMacBoss::advanceFireStep(float dt, const float* durations, int count) {
    if (frame.step == 2) fireBullet();
    frame.stateTime += dt;
    if (frame.step < 1 || frame.step >= count || frame.stateTime < durations[frame.step]) return false;
    frame.stateTime = 0.0f;
    ++frame.step;
    return true;
}

void BigMacBoss::updateUpFire(float dt) {
    if (frame.step == 0) {
        playAnimation(unit, Plays::kUpFire, 0.1f);
        frame.stateTime = 0.0f;
        frame.step = 1;
        return;
    }
    if (!advanceFireStep(dt, kUpFireSteps, 4)) return;
    if (frame.step == 2) {
        startShells();
        playBossSound("boss1fireup", unit->position);
    } else if (frame.step == 3) {
        stopShells();
    } else if (frame.step == 4) {
        endAttack();
    }
}

void BigMacBoss::updateCrouchFire(float dt) {
    auto volley = [this] {
        playAnimation(unit, Plays::kCrouchFire, 0.1f);
        startShells();
        playBossSound("boss1firedown", unit->position);
        ++volleysDone;
    };
    if (frame.step == 0) {
        playAnimation(unit, Plays::kCrouch, 0.1f);
        frame.stateTime = 0.0f;
        frame.step = 1;
        volleys = 1 + Quorvan::randomInt() % 2;
        // Below half health the first draw is replaced by one of 1 to 4 volleys. The check on
        // maxHealth keeps the division from a zero.
        if (maxHealth > 0.0f && health / maxHealth < 0.5f) volleys = 1 + Quorvan::randomInt() % 4;
        volleysDone = 0;
        return;
    }
    if (!advanceFireStep(dt, kCrouchFireSteps, 6)) return;
    switch (frame.step) {
        case 2:
            volley();
            break;
        case 3:
            stopShells();
            // All fired: straight on to the short pause before standing up.
            if (volleysDone >= volleys) frame.step = 4;
            // Plays whether or not volleys remain, so the boss stays down through the gap or the
            // last pause.
            playAnimation(unit, Plays::kCrouchLoop, 0.1f);
            break;
        case 4:
            // The crouch loop ran out with volleys left: the next one.
            volley();
            // Back to the burst step, so its duration and bullets run again. Two volleys pass
            // through steps 1, 2, 3, 2, 4, 5.
            frame.step = 2;
            break;
        case 5:
            playAnimation(unit, Plays::kStand, 0.1f);
            break;
        default:
            endAttack();
            break;
    }
}

// ---- Bullets and casings ---------------------------------------------------------------------------

Vec3 BigMacBoss::gunPoint(Vec3 local) const {
    Vec3 inModel = local;
    if (unit->skeleton && gunBone >= 0 && gunBone < unit->skeleton->boneCount) {
        const Quorvan::Bone& bone = unit->skeleton->bones[static_cast<size_t>(gunBone)];
        Quorvan::quatRotateVec3(inModel, bone.modelRotation, local);
        inModel += bone.modelPosition;
    }
    Vec3 world;
    Quorvan::quatRotateVec3(world, unit->rotation, Quorvan::componentProduct(inModel, unit->scale));
    return unit->position + world;
}

void BigMacBoss::fireBullet() {
    const Vec3 muzzle = gunPoint(Vec3{20.0f, 2.0f, 0.0f});
    Vec3 g{1.0f, 0.0f, 0.0f};
    if (unit->skeleton && gunBone >= 0 && gunBone < unit->skeleton->boneCount)
        Quorvan::quatRotateVec3(g, unit->skeleton->bones[static_cast<size_t>(gunBone)].modelRotation,
                                Vec3{1.0f, 0.0f, 0.0f});
    // The angle is taken in the model's axes, where z is forward, and mirrored by the facing, so a
    // turn still in progress does not bend the shots. Level ahead gives 0 when facing right and pi
    // when facing left; a gun tilted 45 degrees up while facing left gives 135 degrees. The angle
    // lies between 0 and pi, so it cannot tell up from down by itself.
    float theta = Quorvan::vec3AngleBetween(Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, g.y, facing * g.z});
    // A gun pointing down fires level, ahead in the facing direction: the angle measured from the
    // facing side (forward) stays forward, whatever the tilt.
    if (g.y < 0.0f) theta = theta < kPi / 2.0f ? 0.0f : kPi;
    // A turn by theta about z, built from the half angle as quaternions need.
    const Quat r{Quorvan::floatCos(theta / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(theta / 2.0f)};
    World* world = level::world();
    if (!world || !world->levelScene) return;
    spawnEffect(world->levelScene, "turret_flash", muzzle, r);
    if (auto* bullet = static_cast<Bullet*>(world->spawnThingy(ThingyType::Bullet, "bullet", muzzle, r, 0)))
        bullet->setVelocity(kBulletSpeed);
}

// The effect is made at the first burst and kept; later bursts only switch its emission on again.
void BigMacBoss::startShells() {
    if (casingEffect) {
        casingEffect->setEmitting(1);
        return;
    }
    World* world = level::world();
    if (world && world->levelScene)
        casingEffect.reset(spawnEffect(world->levelScene, "boss1_shells", unit->position, unit->rotation));
}

void BigMacBoss::stopShells() {
    // A kill before the first burst finds no effect to stop.
    if (casingEffect) casingEffect->setEmitting(0);
}

void BigMacBoss::updateShells() {
    if (!casingEffect) return;
    // A point behind the muzzle in the bone's axes. It is followed between bursts too, so the next
    // burst starts at the gun.
    const Vec3 at = gunPoint(Vec3{-2.0f, 2.0f, 0.0f});
    casingEffect->setPosition(at.x, at.y, at.z);
    const Quat& r = unit->rotation;
    casingEffect->setRotation(r.w, r.x, r.y, r.z);
}

// ---- Boxes, hits and the death ----------------------------------------------------------------------

Vec3 BigMacBoss::turnedBone(int bone) const {
    if (!unit->skeleton || bone < 0 || bone >= unit->skeleton->boneCount) return Vec3{};
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation,
                            unit->skeleton->bones[static_cast<size_t>(bone)].modelPosition);
    return Quorvan::componentProduct(turned, unit->scale);
}

void BigMacBoss::contactBoxes() {
    const Vec3 p = unit->position;
    const Vec3 n = turnedBone(neckBone), top = turnedBone(pompadourBone);
    contactDamage(*this, Vec3{p.x - 10.0f, p.y + 4.0f, p.z}, Vec3{p.x + 10.0f, p.y + n.y, p.z});
    // The head box spans neck and hair, whichever is further left or lower, because facing and
    // animation swap them. With the neck at (2, 30) and the hair at (8, 40) it covers x 1 to 9 and
    // y 25 to 41 from the unit position.
    contactDamage(*this, Vec3{p.x + std::min(n.x, top.x) - 1.0f, p.y + std::min(n.y, top.y) - 5.0f, p.z},
                  Vec3{p.x + std::max(n.x, top.x) + 1.0f, p.y + std::max(n.y, top.y) + 1.0f, p.z});
    const Vec3 gun = gunPoint(Vec3{15.0f, 0.0f, 0.0f});
    contactDamage(*this, gun - Vec3{3.0f, 3.0f, 3.0f}, gun + Vec3{3.0f, 3.0f, 3.0f});
}

int BigMacBoss::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                    Vec3 direction) {
    // Refusal comes before the box test, so outside the fight shots pass through without blood.
    if (refusesHits(*this, !frame.fighting())) return 0;
    const Vec3 p = unit->position;
    const Vec3 n = turnedBone(neckBone), top = turnedBone(pompadourBone);
    // Only body and head can be struck; the gun hurts on contact but stops no shot. This box
    // reaches down to the feet, while the contact one starts 4 above them.
    const BodyBox body{Vec3{p.x - 10.0f, p.y, p.z}, Vec3{p.x + 10.0f, p.y + n.y, p.z}};
    const BodyBox head{Vec3{p.x + std::min(n.x, top.x) - 1.0f, p.y + std::min(n.y, top.y) - 5.0f, p.z},
                       Vec3{p.x + std::max(n.x, top.x) + 1.0f, p.y + std::max(n.y, top.y) + 1.0f, p.z}};
    if (!bodyBoxStruck(body, boxMin, boxMax) && !bodyBoxStruck(head, boxMin, boxMax)) return 0;
    strikeBody(*this, damage, [this] {
        frame.begin(BossState::Death);
        playAnimation(unit, Plays::kDie, 0.1f);
        // A kill in mid-burst would otherwise leave the casings pouring, as the death state does
        // not stop them.
        stopShells();
        // The first of the two notices: the level hears of the kill at once.
        tellSpawningEventAndKeep(*this);
    });
    // Blood at every strike, the killing one too.
    const Vec3 centre = queryCentre(boxMin, boxMax);
    spawnBlood(level::world(), centre.x, centre.y, centre.z, bloodSide(direction));
    return 1;
}

void BigMacBoss::updateDeath(float dt) {
    // Kept so that each cue runs on the one update whose clock crosses its time, whatever the step
    // length: going from 0.41 to 0.42 sets off the first shake.
    const float before = frame.stateTime;
    frame.stateTime += dt;
    if (frame.passed(before, kDeathShake)) shakeCamera(2.0f, 2.0f);
    if (frame.passed(before, kDeathBlasts)) {
        World* world = level::world();
        if (world && world->levelScene) {
            const Vec3 p = unit->position;
            // The blasts lie behind the boss, along the way opposite its facing: at x 100 facing
            // right they are at 81, 67 and 52.
            const Vec3 blasts[] = {{p.x - 19.0f * facing, p.y + 5.0f, p.z},
                                   {p.x - 33.0f * facing, p.y + 8.0f, p.z},
                                   {p.x - 48.0f * facing, p.y + 4.0f, p.z}};
            for (const Vec3& at : blasts) spawnEffect(world->levelScene, "bandit_death", at, unit->rotation);
        }
        shakeCamera(2.0f, 2.0f);
    }
    if (frame.passed(before, kDeathEnd)) {
        dead = true;
        // The second notice, at the removal, as every boss gives it.
        tellSpawningEventAndForget(*this);
    }
    // Carries on from the velocity at the kill, so a boss shot in mid-jump falls to the floor. A
    // sideways 150 fades in 0.75 s, over about 56.
    velocity.y -= 500.0f * dt;
    velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 200.0f * dt);
    unit->position += velocity * dt;
    unit->position.y = std::max(unit->position.y, floorY);
}

void BigMacBoss::turn(float dt) {
    // Half of the quarter turn about y that takes the model's forward z to +x or -x.
    const float h = facing * kPi / 4.0f;
    const Quat target{Quorvan::floatCos(h), 0.0f, Quorvan::floatSin(h), 0.0f};
    Quat turned;
    // Covers a share of the remaining turn, about 0.12 at 60 updates a second, so the turn starts
    // fast and eases in.
    Quorvan::quatSlerp(turned, unit->rotation, target, 7.0f * dt, false);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;
}
