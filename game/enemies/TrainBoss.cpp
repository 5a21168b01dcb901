/*
 * Runs a boss fight as a state machine: an intro, then waits that alternate with one of three
 * attacks, then a death. Each update calls the handler of the current state, which sets the
 * velocity; the shared code after it deals the contact damage, moves the unit and refreshes bar
 * and tint. Inside a state, frame.step and frame.stateTime carry the progress; the clock runs down
 * during a wait and up elsewhere. A wait ends in chooseAttack, each attack ends in endAttack, and
 * the killing hit leads to the death from any fighting state. The boxes for hits, blows and shots
 * are taken from the posed bones.
 */
#include "game/enemies/TrainBoss.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/level/GameCamera.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDriveSpeed = 60.0f;

// The eight pistons, each a pair of halves that aim at each other: the first at the second, then back.
const char* const kPistons[8][2] = {
    {"root|l_hip|l_knee|l_knee_w|l_hip_leg_low", "root|l_hip|l_hip_w|l_hip_leg_up"},
    {"root|r_hip|r_knee|r_knee_w|r_hip_leg_low", "root|r_hip|r_hip_w|r_hip_leg_up"},
    {"root|l_hip|l_knee|l_knee_w|l_knee_leg_up", "root|l_hip|l_knee|l_foot|l_foot_w|l_knee_leg_low"},
    {"root|r_hip|r_knee|r_knee_w|r_knee_leg_up", "root|r_hip|r_knee|r_foot|r_foot_w|r_knee_leg_low"},
    {"root|l_shoulder|l_shoulder_w|l_shoulder_arm_up",
     "root|l_shoulder|l_elbow|l_elbow_w|l_shoulder_arm_low"},
    {"root|l_shoulder|l_elbow|l_elbow_w|l_elbow_arm_up",
     "root|l_shoulder|l_elbow|l_hand|l_hand_w|l_elbow_arm_low"},
    {"root|r_shoulder|r_shoulder_w|r_shoulder_arm_up",
     "root|r_shoulder|r_elbow|r_elbow_w|r_shoulder_arm_low"},
    {"root|r_shoulder|r_elbow|r_elbow_w|r_elbow_arm_up",
     "root|r_shoulder|r_elbow|r_hand|r_hand_w|r_elbow_arm_low"}};

Quorvan::Timer* timerNamed(const char* name) {
    return Quorvan::TimerManager::instance()->getTimer(name);
}

}  // namespace

TrainBoss::TrainBoss(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    openBoss(*this, frame, 60.0f, Vec3{40.0f, 200.0f, 0.0f});
    Quorvan::Skeleton* skeleton = unit->skeleton;
    if (skeleton)
        for (const auto& piston : kPistons) {
            skeleton->addAimConstraint(piston[0], piston[1]);
            skeleton->addAimConstraint(piston[1], piston[0]);
        }
    for (int i = 0; i < kWheels; ++i) wheelBones[i] = unit->findBone(kWheelPaths[i]);
    headBone = unit->findBone("root|neck|head");
    handBone = unit->findBone("root|r_shoulder|r_elbow|r_hand");
    forearmBone = unit->findBone("root|r_shoulder|r_elbow");
    bodyBone = skeleton && skeleton->boneCount > 0 ? 0 : -1;
    // The head's animations move the neck and what hangs from it, over the body's own. Only bones
    // that exist are masked: bone -1 would reach every root.
    const int root = unit->findBone("root"), neck = unit->findBone("root|neck");
    for (const AnimationPlay* play : {&Plays::kMouthFire, &Plays::kToMouthFire}) {
        Quorvan::Animation* head = findAnimation(unit, play->name);
        if (!head) continue;
        head->layer = 1;
        // The order matters: the mask on the root takes the whole body out of the head's
        // animation, then the neck's branch is put back. The other way round, the root's mask
        // would cover the neck again.
        if (root >= 0) skeleton->setAnimationBoneMask(head, root, true);
        if (neck >= 0) skeleton->setAnimationBoneMask(head, neck, false);
    }
    for (int i = 0; i < kWheels; ++i) {
        wheelAngles[i] = static_cast<float>(i) * kPi / 2.0f;
        wheelRates[i] = i < 6 ? -15.0f : -20.0f;
        // The target lies beyond a full turn on purpose. turnWheels wraps an angle at 2 pi, so a
        // wheel never arrives at 3 pi and keeps turning. The starting angles go up to 5.5 pi; one
        // turn comes off per update, so even that wheel is within a single turn after two updates.
        wheelTargets[i] = 3.0f * kPi;
    }
    arenaOrigin = unit->position;
    for (const AnimationPlay* play : Plays::kFollowUps) setNextAnimation(unit, *play);
    punchesInARow = bellyFiresInARow = attacksSinceMouthFire = 0;
    const float base[4] = {0.82f, 0.85f, 0.85f, 1.0f};
    for (int i = 0; i < 4; ++i) colour[i] = partColour[i] = base[i];
    // Writes the colours into the materials now, so the unit has its base look before its first
    // update.
    updateHitFlash(0.0f, 0.1f);
    boxOffset = Vec3{0.0f, 80.0f, 0.0f};
}

TrainBoss::~TrainBoss() {
    endBoss(*this, frame);
}

void TrainBoss::activate() {
    activateBoss(*this, frame);
}

// ---- The update -----------------------------------------------------------------------------------

void TrainBoss::update(float time, float dt) {
    if (frame.state < BossState::Death) turnWheels(dt);
    switch (frame.state) {
        case BossState::Intro:
            updateIntro(dt);
            break;
        case BossState::Wait:
            updateDrive(dt);
            break;
        case kBellyFire:
            updateBellyFire(dt);
            break;
        case kMouthFire:
            updateMouthFire(dt);
            break;
        case kPunch:
            updatePunch(dt);
            break;
        case BossState::Death:
            updateDeath(dt);
            break;
        default:
            break;
    }
    if (frame.fighting()) {
        const float target[4] = {1.0f, 1.0f, 0.3f, 1.0f};
        // Eases the part colour towards yellow at a rate of 3 a second. With dt 0.1 the blue
        // channel goes from 0.85 to 0.85 * 0.7 + 0.3 * 0.3 = 0.685 in the first step.
        for (int i = 0; i < 4; ++i)
            partColour[i] = partColour[i] * (1.0f - 3.0f * dt) + target[i] * 3.0f * dt;
        contactBox();
    }
    Vec3& p = unit->position;
    // The move comes after the state's handler, so a velocity set there counts in the same update.
    // The clamp holds only the position; the velocity keeps its value at the edge until a handler
    // changes it.
    p.x = Quorvan::floatClamp(p.x + velocity.x * dt, arenaOrigin.x, arenaOrigin.x + 100.0f);
    p.y += velocity.y * dt;
    p.z += velocity.z * dt;
    feedBossBar(frame, *this, dt);
    updateHitFlash(time, dt);
}

// Only wheelAngles carries the spin from one update to the next; the bone's rotation is rebuilt
// from its bind pose each time, so no error builds up in it. At a velocity of 60 the leg wheels
// turn at 15 + 3 = 18 radians a second, at -60 at 15 - 3 = 12. The sign of the rate does not set
// the direction, because the step is made positive and the approach towards the target decides.
void TrainBoss::turnWheels(float dt) {
    Quorvan::Skeleton* skeleton = unit->skeleton;
    for (int i = 0; i < kWheels; ++i) {
        // The drive adds to one way of turning and takes from the other; the wheels still turn one way.
        const float turnStep = Quorvan::floatAbs(wheelRates[i] * dt - 0.05f * velocity.x * dt);
        float angle = Quorvan::floatApproach(wheelAngles[i], wheelTargets[i], turnStep);
        if (angle > kTwoPi) angle -= kTwoPi;
        if (angle < 0.0f) angle += kTwoPi;
        wheelAngles[i] = angle;
        const int bone = wheelBones[i];
        if (!skeleton || bone < 0 || bone >= skeleton->boneCount) continue;
        // The bind rotation in the skeleton's frame, from the bone's inverse bind matrix.
        Quat inverseBind, bind, turn, turned;
        Quorvan::quatFromMat4(inverseBind, skeleton->bones[static_cast<size_t>(bone)].inverseBind);
        Quorvan::quatNormalize(inverseBind);
        Quorvan::quatInverse(bind, inverseBind);
        Quorvan::quatFromAxisAngle(turn, angle, Vec3{0.0f, 0.0f, 1.0f});
        Quorvan::quatMultiply(turned, bind, turn);
        skeleton->addBoneRotation(bone, turned);
    }
}

Vec3 TrainBoss::bonePoint(int bone) const {
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    if (!skeleton || bone < 0 || bone >= skeleton->boneCount) return unit->position;
    return skeleton->bones[static_cast<size_t>(bone)].modelPosition + unit->position;
}

Vec3 TrainBoss::bonePoint(const char* path) const {
    return bonePoint(unit->findBone(path));
}

Quat TrainBoss::boneTurn(int bone) const {
    return unit->getBoneRotation(bone);
}

// boneTurn is the rotation of the skinning matrix, which is the identity in the bind pose. The
// result is therefore measured along the skeleton's axes as they lie in the bind pose, however the
// bone is turned now. For a bone turned a quarter counter-clockwise about z, a point 10 above it
// comes out as (10, 0).
Vec3 TrainBoss::inBoneFrame(int bone, Vec3 point) const {
    Quat back;
    Quorvan::quatInverse(back, boneTurn(bone));
    Vec3 v;
    Quorvan::quatRotateVec3(v, back, point - bonePoint(bone));
    return v;
}

// The two corners hang on different things: the lower one follows the body bone, while the upper
// one stays fixed to the unit's position. The box thus changes its height and width as the body
// moves in its animations.
void TrainBoss::contactBox() {
    const Vec3 p = unit->position;
    contactDamage(*this, bonePoint(bodyBone) - Vec3{30.0f, 110.0f, 10.0f}, p + Vec3{30.0f, 300.0f, 10.0f});
}

void TrainBoss::updateHitFlash(float /*time*/, float dt) {
    hitFlash = Quorvan::floatClamp(hitFlash - 3.0f * dt, 0.0f, 1.0f);
    // The tint never takes more than 0.3 of the colour and fades out within a third of a second.
    // At full flash a red of 0.82 becomes 0.82 * 0.7 + 0.5 * 0.3 = 0.724.
    const float k = 0.3f * hitFlash;
    const float tint[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < unit->submeshes.size(); ++i) {
        Quorvan::Material* material = unit->submeshes[i].material;
        if (!material) continue;
        const float* base = i < 3 ? colour : partColour;
        for (int c = 0; c < 4; ++c) material->colour[c] = base[c] * (1.0f - k) + tint[c] * k;
    }
}

// ---- The intro, the drive and the choice ------------------------------------------------------------

void TrainBoss::updateIntro(float dt) {
    Vec3& p = unit->position;
    p.x = Quorvan::floatApproach(p.x, arenaOrigin.x + 40.0f, 40.0f * dt);
    switch (frame.step) {
        case 0:
            // Both later steps build on this value, so it has to be set before the step changes.
            panTarget = arenaOrigin + Vec3{40.0f, 30.0f, 200.0f};
            if (frame.stateTime > 0.5f) {
                playAnimation(unit, Plays::kTransform, 0.1f);
                frame.step = 1;
                frame.stateTime = 0.0f;
            }
            break;
        case 1: {
            // The camera backs away at 30 a second and slows to a stop over the last 0.1 s, rising
            // with the left shoulder as the robot stands up.
            if (frame.stateTime > 1.0f && frame.stateTime < 3.5f)
                panTarget.z += dt * 30.0f * Quorvan::floatClamp((3.5f - frame.stateTime) * 10.0f, 0.0f, 1.0f);
            const float shoulder = bonePoint(wheelBones[6]).y - unit->position.y;
            // The further the camera has backed away, the lower it aims: at a panTarget.z of 260
            // the aim drops by 30. The next line follows this height at a rate of 1 a second, so a
            // jerk of the shoulder does not shake the view.
            const float rise = arenaOrigin.y + shoulder + 30.0f - (panTarget.z - 200.0f) * 0.5f;
            panTarget.y = panTarget.y * (1.0f - dt) + rise * dt;
            if (frame.stateTime > 4.85f) {
                frame.step = 2;
                frame.stateTime = 0.0f;
            }
            break;
        }
        default:
            if (frame.stateTime > 0.2f && frame.healthBar && !frame.healthBar->visible) showBossBar(frame);
            panTarget =
                panTarget * (1.0f - 3.0f * dt) + (arenaOrigin + Vec3{30.0f, 65.0f, 320.0f}) * (3.0f * dt);
            if (frame.stateTime > 2.0f) {
                frame.beginWait(nextWaitTime());
                playAnimation(unit, Plays::kPoseToIdle, 0.1f);
                // activate stopped these timers for the intro. They are let go together with the
                // first wait, so the game resumes when the fight starts.
                releaseIntroTimers(*this);
            }
            break;
    }
    // Also in the update that ends the intro: the first wait starts a step long.
    frame.stateTime += dt;
    if (GameCamera* camera = level::camera())
        camera->setPanTarget(panTarget.x, panTarget.y, panTarget.z, 1.0f);
}

void TrainBoss::updateDrive(float dt) {
    frame.stateTime -= dt;
    // The new attack's handler first runs in the next update; this one still finishes with the
    // drive and the camera.
    if (frame.stateTime <= 0.0f) frame.begin(chooseAttack());
    drive(dt);
    frameArena(dt);
}

// Between the two marks the boss keeps the direction it has, and from a standstill it goes left.
// Past a mark the desired speed flips, and braking from 60 at 90 a second takes about 60 * 60 /
// 180 = 20 units. It therefore swings from about 10 to 80 right of the origin, which stays inside
// the clamp in update.
void TrainBoss::drive(float dt) {
    const float x = unit->position.x;
    float desired = velocity.x > 0.0f ? kDriveSpeed : -kDriveSpeed;
    if (x < arenaOrigin.x + 30.0f) desired = kDriveSpeed;
    if (x > arenaOrigin.x + 60.0f) desired = -kDriveSpeed;
    velocity.x = Quorvan::floatApproach(velocity.x, desired, 90.0f * dt);
}

void TrainBoss::frameArena(float dt) {
    GameCamera* camera = level::camera();
    if (!camera) return;
    if (camera->camera) {
        const HalfView half = camera->halfViewAt(arenaOrigin.z + 300.0f);
        const Vec3& o = arenaOrigin;
        // The bounds are exactly one view wide and high, worked out anew at each call, so they
        // follow a change in the size of the view.
        camera->setBounds(Vec3{o.x - half.width, o.y + 60.0f - half.height, 0.0f},
                          Vec3{o.x + half.width, o.y + 60.0f + half.height, 0.0f}, true, nullptr);
    }
    panTarget = panTarget * (1.0f - dt) + (arenaOrigin + Vec3{0.0f, 60.0f, 300.0f}) * dt;
    camera->setPanTarget(panTarget.x, panTarget.y, panTarget.z, 2.0f);
}

float TrainBoss::nextWaitTime() {
    const float f = bossHealthFraction(*this);
    // The fight quickens as health falls: waits of 1.1 to 4.6 s at full health, 0.6 to 2.6 s at
    // half and 0.1 to 0.6 s near the end.
    return Quorvan::randomRange(f + 0.1f, 4.0f * f + 0.6f);
}

int TrainBoss::chooseAttack() {
    // The draw for the mouth fire is made only once three attacks have passed since the last one.
    if (attacksSinceMouthFire > 2 && Quorvan::randomInt() % 3 == 0) {
        punchesInARow = bellyFiresInARow = attacksSinceMouthFire = 0;
        return kMouthFire;
    }
    int attack = Quorvan::randomInt() % 2 == 0 ? kPunch : kBellyFire;
    // The limits overrule the draw: after three punches in a row the fourth attack is a belly
    // fire, whatever was drawn. Both limits cannot apply at once, since counting one attack clears
    // the count of the other.
    if (punchesInARow > 2) attack = kBellyFire;
    if (bellyFiresInARow > 2) attack = kPunch;
    ++attacksSinceMouthFire;
    if (attack == kPunch) {
        ++punchesInARow;
        bellyFiresInARow = 0;
    } else {
        ++bellyFiresInARow;
        punchesInARow = 0;
    }
    return attack;
}

// Step 0 of the belly fire and of the punch asks this in each update and holds the attack back
// until it is true. For an idle 2 s long the open stretches are below 0.1, from 0.8 to 1.2 and
// above 1.8.
bool TrainBoss::atIdleSeam() {
    const Quorvan::Animation* idle = findAnimation(unit, Plays::kIdle.name);
    if (!idle) return true;
    const float t = idle->time, length = idle->length;
    return idle->weight <= 0.2f || t < 0.1f || t > length - 0.2f ||
           Quorvan::floatAbs(t - length / 2.0f) <= 0.2f;
}

void TrainBoss::endAttack(float waitScale) {
    frame.beginWait(nextWaitTime() * waitScale);
}

// ---- The attacks ----------------------------------------------------------------------------------

void TrainBoss::updateBellyFire(float dt) {
    switch (frame.step) {
        case 0:
            if (atIdleSeam()) {
                playAnimation(unit, Plays::kToBellyFire, 0.1f);
                frame.step = 1;
            }
            break;
        case 1:
            // The clock stood still during step 0, so time spent waiting for the seam does not
            // count towards the 0.3 s.
            frame.stateTime += dt;
            if (frame.stateTime > 0.3f) {
                frame.step = 2;
                frame.stateTime = 0.0f;
                playAnimation(unit, Plays::kBellyFire, 0.05f);
                dropBomb();
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.7f) {
                playAnimation(unit, Plays::kIdle, 0.2f);
                endAttack();
            }
            break;
    }
    // Runs in every step, also while waiting for the seam: from 60 the boss stands still after
    // about 0.13 s, well before the bomb drops.
    velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 450.0f * dt);
}

void TrainBoss::launchFrom(int turning, const char* at, Vec3 offset, float lift, Vec3& point,
                           Vec3& direction) const {
    const Quat r = boneTurn(turning);
    Vec3 turned, up;
    Quorvan::quatRotateVec3(turned, r, offset);
    point = bonePoint(at) + turned;
    point.z = 0.0f;
    Quorvan::quatAxisY(up, r);
    direction = up + Vec3{0.0f, lift, 0.0f};
    direction.z = 0.0f;
    Quorvan::vec3Normalize(direction);
    // Drawn after the normalising, so the length varies as well as the angle. A y axis of (-1, 0)
    // with lift 0.3 gives about (-0.96, 0.29), whose height then ends between 0.19 and 0.39.
    // Callers multiply this by a speed, so that speed is only approximate.
    direction.y += Quorvan::randomRange(-0.1f, 0.1f);
}

void TrainBoss::dropBomb() {
    Vec3 p, d;
    launchFrom(unit->findBone("root"), "root|hatch1", Vec3{5.0f, 0.0f, 0.0f}, 0.6f, p, d);
    World* world = level::world();
    if (!world || !world->levelScene) return;
    spawnEffect(world->levelScene, "bomb1_explosion", p, Quat{});
    // The velocity must be set after the spawn, because the bomb's constructor writes its own.
    // From there the bomb's gravity bends the throw into an arc.
    if (Thingy* bomb = world->spawnThingy(ThingyType::TrainBomb, "bomb1", p, Quat{}))
        bomb->velocity = d * 150.0f;
}

void TrainBoss::updateMouthFire(float dt) {
    switch (frame.step) {
        case 0:
            playAnimation(unit, Plays::kToMouthFire, 0.1f);
            frame.step = 1;
            fireTimer = 0.4f;
            break;
        default: {
            const float before = frame.stateTime;
            frame.stateTime += dt;
            // Comparing the clock before and after the step plays the sound once, in the update
            // that crosses 0.35 s, just ahead of the first fireball at 0.4 s.
            if (before < 0.35f && frame.stateTime >= 0.35f) playBossSound("boss2fire", unit->position);
            fireTimer -= dt;
            // The jaw is held open at 1.2 s for the first half second.
            if (frame.stateTime < 0.5f) {
                if (Quorvan::Animation* jet = setLaterSpeed(unit, Plays::kMouthFire, Plays::kJawHeld))
                    jet->setTime(1.2f);
            } else {
                setLaterSpeed(unit, Plays::kMouthFire, Plays::kJetting);
            }
            if (fireTimer < 0.0f) {
                // Reset below any step: one fireball in every update from here on.
                fireTimer = 0.01f;
                fireFromJaw();
            }
            if (frame.stateTime > 2.0f) {
                if (Quorvan::Animation* jet = findAnimation(unit, Plays::kMouthFire.name)) {
                    // The jet lies on a layer above the body's animations, so fading it out is
                    // enough to show the body's own motion again; no idle is started here. At this
                    // rate the fade takes at most a third of a second.
                    jet->weightRate = -3.0f;
                    jet->fadingOut = true;
                }
                endAttack(0.5f);
            }
            break;
        }
    }
    drive(dt);
}

void TrainBoss::fireFromJaw() {
    Vec3 p, d;
    launchFrom(headBone, "root|neck|head|jaw", Vec3{-5.0f, 15.0f, 0.0f}, 0.3f, p, d);
    World* world = level::world();
    if (!world || !world->levelScene) return;
    // A larger fireball, with a larger damage cube, living and moving at nine tenths of the pace.
    if (auto* ball = static_cast<FireBallCannonShot*>(
            world->spawnThingy(ThingyType::FireBallCannonShot, "tiles/box", p, Quat{}))) {
        ball->velocity = d * 150.0f;
        ball->fullSize = 7.0f;
        ball->timeScale = 0.9f;
    }
}

void TrainBoss::updatePunch(float dt) {
    const float before = frame.stateTime;
    switch (frame.step) {
        case 0:
            if (atIdleSeam()) {
                // Drawn once for the whole attack: up to two further blows after the first.
                punchRepeats = Quorvan::randomInt() % 3;
                playAnimation(unit, Plays::kToPunch, 0.1f);
                frame.step = 1;
                frame.stateTime = 0.0f;
            }
            break;
        case 1:
            frame.stateTime += dt;
            if (frame.passed(before, 0.3f)) playBossSound("boss2punchload", unit->position);
            if (frame.stateTime > 0.5f) {
                const bool high = Quorvan::randomInt() % 2 == 0;
                playAnimation(unit, high ? Plays::kPunchHigh : Plays::kPunch, 0.03f);
                frame.stateTime = 0.0f;
                frame.step = 2;
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.passed(before, 0.4f)) playBossSound("boss2punch", unit->position);
            if (frame.passed(before, 0.8f) && punchRepeats > 0)
                playBossSound("boss2punchload", unit->position);
            hurtWithFist();
            if (frame.stateTime > 0.98f) {
                if (punchRepeats > 0) {
                    --punchRepeats;
                    frame.step = 1;
                    // A repeat skips the wind-up. With the clock at 1.0 the next update is already
                    // past 0.3, so the load sound stays silent, and past 0.5, so the next blow
                    // starts at once. The load sound for it was played at 0.8 s of the blow
                    // before.
                    frame.stateTime = 1.0f;
                } else {
                    playAnimationReversed(unit, Plays::kIdle, 0.2f);
                    endAttack();
                }
            }
            break;
    }
    // The charge runs through every step of the punch, not only the blow. Braking from 150 at 1450
    // a second takes about 0.1 s and 8 units, so the boss stops near 17 right of the origin. As
    // that is below 30, the following wait drives it back to the right.
    if (unit->position.x > arenaOrigin.x + 25.0f)
        velocity.x = Quorvan::floatApproach(velocity.x, -150.0f, 250.0f * dt);
    else
        velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 1450.0f * dt);
}

void TrainBoss::hurtWithFist() {
    // Along the forearm: around the hand, then five points from the forearm out.
    const Vec3 h = bonePoint(handBone), f = bonePoint(forearmBone);
    const Vec3 half{3.0f, 3.0f, 20.0f};
    // A strike cancels the repeats but not the current blow, which still runs to its end at 0.98
    // s.
    if (contactDamage(*this, h - half, h + half) != 0) punchRepeats = 0;
    for (int i = 1; i <= 5; ++i) {
        const float s = 0.2f * static_cast<float>(i);
        // With the forearm at x 0 and the hand at -30 the centres lie at -6, -12, -18, -24 and
        // -30; the last is the hand again.
        const Vec3 c = f * (1.0f - s) + h * s;
        if (contactDamage(*this, c - half, c + half) != 0) punchRepeats = 0;
    }
}

// ---- Hits and the death -------------------------------------------------------------------------

int TrainBoss::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                   Vec3 /*direction*/) {
    if (refusesHits(*this, !frame.fighting())) return 0;
    const Vec3 c = queryCentre(boxMin, boxMax);
    const Vec3 armour = inBoneFrame(bodyBone, c);
    // Tested before the head, so where the two areas overlap the armour wins. Only the centre of
    // the shot's box counts, and its depth is ignored: a box that merely touches an area with its
    // edge does not strike it.
    if (armour.x > -10.0f && armour.x < 38.0f && armour.y > -10.0f && armour.y < 35.0f) return -1;
    const Vec3 head = inBoneFrame(headBone, c);
    if (!(head.x > -10.0f && head.x < 35.0f && head.y > -12.0f && head.y < 25.0f)) return 0;
    return strikeBody(*this, damage, [this] {
        // update goes on adding the velocity to the position during the death, so without this the
        // wreck would slide on.
        velocity = Vec3{};
        frame.begin(BossState::Death);
        // The robot freezes in its pose while the death runs on the game's time.
        unit->timer = timerNamed("game");
        if (unit->skeleton) unit->skeleton->timer = timerNamed("paused");
    });
}

void TrainBoss::explosionNearBody() {
    World* world = level::world();
    if (!world || !world->levelScene) return;
    const Vec3& p = unit->position;
    const float z = Quorvan::randomRange(0.0f, 20.0f);
    const float y = Quorvan::randomRange(10.0f, p.y + 110.0f);
    const float x = p.x + Quorvan::randomRange(-30.0f, 20.0f);
    spawnEffect(world->levelScene, "bomb1_explosion", Vec3{x, y, z}, Quat{});
}

void TrainBoss::updateDeath(float dt) {
    frame.stateTime += dt;
    // The mouth fire counts this same timer down; here it counts up. It is not cleared when the
    // death starts, so the first explosion may come a little sooner or later than 0.2 s.
    fireTimer += dt;
    if (fireTimer > 0.2f) {
        explosionNearBody();
        fireTimer = 0.0f;
    }
    if (frame.stateTime > 2.0f) {
        for (int i = 0; i < 4; ++i) explosionNearBody();
        shakeCamera(3.0f, 3.0f);
        markDead(*this);
    }
}
