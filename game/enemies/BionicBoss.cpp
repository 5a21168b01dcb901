/*
 * Runs a boss as a state machine: each update calls the handler of the current state, then does
 * contact damage, writes the unit's rotation from yaw and roll, and lays the rope between wrist
 * and claw. Standing handlers move or keep the unit and derive the hang point from it, while the
 * rope and the fall move the hang point and place the unit under it. The claw is either attached
 * to the wrist bone or a free unit flown by the attacks, which measure its path from the point of
 * release. Attacks end in a timed wait, after which the next one is picked from the player's place
 * and the recent attacks.
 */
#include "game/enemies/BionicBoss.h"

#include <algorithm>
#include <cstddef>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kDegrees = kPi / 180.0f;
const char* const kWristPath =
    "bandit_rig|slaveskeleton|pelvis|waist|shoulder|l_collar|l_shoulder|l_elbow|l_wrist";

// The claw's reach up and forward (intro and swing), and its times.
constexpr float kClawReach = 65.0f;
constexpr float kClawOut = 0.3f;
constexpr float kHangAbove = 20.0f;  // the hang point above the unit's origin along the body
constexpr float kGravity = 300.0f;
// Reach of the claw straight up in the climb, and so also the rope's length when the boss starts
// to hang.
constexpr float kClimbReach = 38.0f;
constexpr float kAimLow = kPi / 6.0f;   // 30 degrees from straight down
constexpr float kAimHigh = 1.3962634f;  // 80 degrees
// The 50 degrees between the two aim limits, in radians. It turns the aim angle into a mix weight:
// 55 degrees gives (55 - 30) / 50 = 0.5. Change it together with the limits.
constexpr float kAimSpread = 0.8726646f;

// How far ahead of where it stood a full swing carries the body's far edge: the grapple 46 ahead
// of the wrist, the pendulum 42 past it at 70 degrees, and the body lying almost flat there.
constexpr float kSwingReach = 120.0f;
// The swinging boss's turning rate (the swing's own), used for a turn before it grapples.
constexpr float kSwingTurnRate = 5.0f;
// The arena's view: at most 30% farther than the following's (level014's arena of 185 needs 25.4%
// on a 5:4 display, the narrowest common one), eased in at 3 a second (as the cutscenes ease their
// camera point), its corners never moving faster than 140 a second (the 2.3 a step with which the
// intro's end hands the camera back to the following), and held with the pan rising at 2 a second.
constexpr float kMostPullBack = 1.3f;
constexpr float kFramingEase = 3.0f;
constexpr float kFramingTopSpeed = 140.0f;
constexpr float kFramingPanSpeed = 2.0f;

// The body axis for a tilt of phi degrees: the unit's y axis after the tilt.
Vec3 bodyAxis(float phiDegrees) {
    // Positive degrees lean the top of the body toward -x: 0 gives (0, 1, 0) and 90 gives (-1, 0,
    // 0). The result has length 1, so callers can multiply it by a distance.
    const float a = phiDegrees * kDegrees;
    return Vec3{-Quorvan::floatSin(a), Quorvan::floatCos(a), 0.0f};
}

// A turn of the degrees about one world axis (1 y, 2 z).
Quat turnAbout(float degrees, int axis) {
    // A quaternion holds the sine and cosine of half the angle, hence the division by 2.
    const float h = degrees * kDegrees / 2.0f;
    Quat q{Quorvan::floatCos(h), 0.0f, 0.0f, 0.0f};
    (axis == 1 ? q.y : q.z) = Quorvan::floatSin(h);
    return q;
}

// The rotation whose matrix has these columns.
Quat fromColumns(Vec3 x, Vec3 y, Vec3 z) {
    // The matrix is listed row by row, so each row takes one component from all three vectors. The
    // vectors must be of unit length and at right angles for the result to be a pure rotation.
    const Quorvan::Mat3 m{{x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z}};
    Quat q;
    Quorvan::quatFromMat3(q, m);
    Quorvan::quatNormalize(q);
    return q;
}

// The unit draws of the death's blasts: (rand() & 2047) / 2047.
float unitDraw() {
    // The mask keeps the low 11 bits, so the result runs from 0 to 1 with both ends included.
    return static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
}

}  // namespace

BionicBoss::BionicBoss(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    // Opens the shared boss state with health 80 before anything else here uses the frame.
    openBoss(*this, frame, 80.0f, Vec3{40.0f, 200.0f, 0.0f});
    const float blue[4] = {0.6f, 0.7f, 1.0f, 1.0f};
    std::copy(blue, blue + 4, colour);
    updateHitFlash(0.0f, 0.01f);
    setAnimation(unit, Plays::kFall);

    // The two hanging poses are mixes whose child weights follow the aim angle. They are kept as
    // members because the climb sets those weights on every update.
    hangIdleMix = createMixState(unit, Plays::kHangIdle);
    hangFireMix = createMixState(unit, Plays::kHangFire);
    for (const AnimationPlay* play : Plays::kFollowUps) setNextAnimation(unit, *play);

    gunBone = unit->findBone("gunJoint");
    wristBone = unit->findBone(kWristPath);

    // Without a level scene no claw or rope is created here, which is why the claw and rope
    // methods test the pointers before using them.
    if (Quorvan::Scene* scene = level::scene()) {
        claw = scene->createUnit("bionicclaw", Vec3{}, Quat{});
        scene->attachUnit(unit, claw, kWristPath);
        // The claw gets its own materials before they are coloured, so the blue does not spread to
        // other units sharing them.
        claw->makeMaterialsUnique();
        // The claw keeps the boss's colour; it takes no hit flash.
        for (Quorvan::SubMeshInstance& instance : claw->submeshes)
            if (instance.material) std::copy(blue, blue + 4, instance.material->colour);
        rope = scene->createUnit("bionicrope", Vec3{}, Quat{});
        rope->visible = false;
    }

    // The floor is the spawn height and must be read before the unit is lifted below. Landing,
    // falling and dying all measure against it.
    floorY = unit->position.y;
    // The facing comes from the spawn rotation and has to be read now, since each update later
    // overwrites that rotation from yaw and roll.
    facing = static_cast<float>(facingFromAxis(unit->rotation));
    boxOffset = Vec3{0.0f, 20.0f, 0.0f};
    clawAttached = true;
    // Yaw and its target start equal, so there is no turn to make at first. Facing +1 is 90
    // degrees and facing -1 is -90.
    yaw = targetYaw = facing * 90.0f;
    // Starts 80 behind and 50 above the spawn point. Spawned at x 100, y 10 with facing +1, he
    // waits at x 20, y 60, with the floor at 10.
    unit->position += Vec3{-80.0f * facing, 50.0f, 0.0f};
    hangFromBody();
}

BionicBoss::~BionicBoss() {
    // A released claw is a free unit of the level scene; an attached one goes with the boss's unit.
    if (Quorvan::Scene* scene = level::scene()) {
        if (!clawAttached) scene->destroyUnit(claw);
        scene->destroyUnit(rope);
    }
    endBoss(*this, frame);
}

void BionicBoss::activate() {
    // When the shared activation refuses, nothing below runs, so a refused call neither launches
    // the boss again nor moves the camera.
    if (!activateBoss(*this, frame)) return;
    // A small leap out of the waiting place. From 50 up, with 70 upward against a gravity of 300,
    // he touches down after about 0.86 s, some 68 farther on and so about 12 short of the spawn x.
    velocity = Vec3{facing * 80.0f, 70.0f, 0.0f};
    if (GameCamera* camera = level::camera()) {
        const Vec3 p = unit->position;
        // The shot is centred 100 ahead of the waiting place and 25 below it, which is 20 past the
        // spawn x and 25 above the floor.
        camera->setPanTarget(p.x + facing * 100.0f, p.y - 25.0f, p.z + 125.0f, 3.6f);
    }
}

void BionicBoss::update(float time, float dt) {
    switch (frame.state) {
        case BossState::Intro:
            updateIntro(dt);
            break;
        case BossState::Wait:
            updateWait(dt);
            break;
        case kArmPunch:
            updateArmPunch(dt);
            break;
        case kSwing:
            updateSwing(dt);
            break;
        case kLand:
            updateLand(dt);
            break;
        case kShoot:
            updateShoot(dt);
            break;
        case kClimb:
            updateClimb(dt);
            break;
        case BossState::Death:
            updateDeath(dt);
            break;
        default:
            break;
    }
    // The test relies on the order of the state numbers: a state must be numbered below Death to
    // hurt by contact.
    if (frame.state < BossState::Death) contactBoxes();
    // Comes after the handler because that sets roll, targetYaw and yawRate. The rope follows, as
    // the wrist's world place depends on the rotation written here.
    turnAndTilt(dt);
    updateRope();
    if (frame.fighting()) frameTheArena(dt);
    feedBossBar(frame, *this, dt);
    updateHitFlash(time, dt);
}

// ---- Bones, the body and the rope --------------------------------------------------------------

Vec3 BionicBoss::boneWorldPosition(int bone) const {
    // The bone's model position is scaled, then rotated, then moved by the unit. A missing
    // skeleton or an index out of range gives the unit's own position, so callers need no check of
    // their own.
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    if (!skeleton || bone < 0 || bone >= skeleton->boneCount) return unit->position;
    Vec3 turned;
    Quorvan::quatRotateVec3(
        turned, unit->rotation,
        Quorvan::componentProduct(skeleton->bones[static_cast<size_t>(bone)].modelPosition, unit->scale));
    return unit->position + turned;
}

Vec3 BionicBoss::wristPosition() const {
    return boneWorldPosition(wristBone);
}

Quat BionicBoss::wristRotation() const {
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    // Starts from the unit's rotation, which remains the answer when the wrist bone is missing.
    Quat r = unit->rotation;
    if (skeleton && wristBone >= 0 && wristBone < skeleton->boneCount)
        Quorvan::quatMultiply(r, unit->rotation,
                              skeleton->bones[static_cast<size_t>(wristBone)].modelRotation);
    Quorvan::quatNormalize(r);
    return r;
}

Vec3 BionicBoss::rootPosition() const {
    return boneWorldPosition(0);
}

void BionicBoss::contactBoxes() {
    // Five boxes stacked along the tilted body axis. With length 30 their centres lie at -12, -6,
    // 0, 6 and 12 from the root and they cover -15 to 15. In the swing the length 23 ends them at
    // 8. The boxes themselves stay aligned to the world axes, so only their centres follow the
    // tilt.
    const Vec3 c = rootPosition();
    const Vec3 u = bodyAxis(roll);
    const float length = frame.state == kSwing ? 23.0f : 30.0f;
    for (int i = 0; i < 5; ++i) {
        const float s = (static_cast<float>(i) + 0.5f) * length / 5.0f - 15.0f;
        const Vec3 p = c + s * u;
        // The boxes narrow toward the top, from a half width of 4 down to 2.4. The half height is
        // a tenth of the length, so neighbouring boxes just meet.
        const Vec3 half{4.0f - 0.4f * static_cast<float>(i), length / 10.0f, 10.0f};
        contactDamage(*this, p - half, p + half);
    }
    // A flying claw hurts too, with a small box 2 ahead of its origin along its own x axis.
    if (!clawAttached && claw) {
        Vec3 a;
        Quorvan::quatAxisX(a, claw->rotation);
        const Vec3 q = claw->position + 2.0f * a;
        contactDamage(*this, q - Vec3{1.0f, 1.0f, 10.0f}, q + Vec3{1.0f, 1.0f, 10.0f});
    }
}

void BionicBoss::turnAndTilt(float dt) {
    // Closes a share of the gap to the target yaw: at rate 5 and a step of 0.02 s, a tenth of it.
    // A rate of 0 freezes the turn, which the swing uses to start one gently.
    yaw = yaw * (1.0f - dt * yawRate) + targetYaw * yawRate * dt;
    Quat r;
    // Yaw is applied first and the tilt second about the world's z axis, so roll leans the body
    // within the plane of play whichever way he faces. The whole rotation is replaced, so a
    // rotation set elsewhere lasts only until the next update.
    Quorvan::quatMultiply(r, turnAbout(roll, 2), turnAbout(yaw, 1));
    Quorvan::quatNormalize(r);
    unit->rotation = r;
}

void BionicBoss::updateRope() {
    if (!rope || !claw) return;
    rope->visible = !clawAttached;
    if (clawAttached) return;
    const Vec3 w = wristPosition();
    const Vec3 d = claw->position - w;
    Vec3 n = d;
    Quorvan::vec3Normalize(n);
    rope->position = w;
    // The rope is stretched along its y axis by a tenth of the distance, so 65 between wrist and
    // claw gives a scale of 6.5.
    rope->scale = Vec3{1.0f, Quorvan::vec3Length(d) * 0.1f, 1.0f};
    Vec3 x;
    Quorvan::vec3Normalized(x, Quorvan::vec3Cross(n, Vec3{0.0f, 0.0f, 1.0f}));
    // The rope's y axis points from wrist to claw, and the other two are built at right angles to
    // it. The minus keeps the three right-handed: for a rope straight up they come out as plain x,
    // y and z.
    rope->rotation = fromColumns(x, n, -Quorvan::vec3Cross(n, x));
}

void BionicBoss::releaseClaw() {
    // Does nothing when the claw is already free, so clawStart keeps the point of the first
    // release.
    if (!clawAttached || !claw) return;
    if (Quorvan::Scene* scene = level::scene()) scene->detachUnit(unit, claw);
    clawAttached = false;
    // The claw's flights are computed from this fixed point, not from the moving wrist. A target
    // that is relative to clawStart must therefore be set after the release.
    clawStart = wristPosition();
    claw->position = clawStart;
    claw->rotation = wristRotation();
}

void BionicBoss::attachClaw() {
    // Harmless when the claw is already on the wrist, so the landing can call it at its end even
    // though the flight home has usually done it.
    if (clawAttached || !claw) return;
    if (Quorvan::Scene* scene = level::scene()) scene->attachUnit(unit, claw, kWristPath);
    clawAttached = true;
}

void BionicBoss::flyClawHome(float dt) {
    if (clawAttached || !claw) return;
    // Goes from 0 to 1 in about 0.29 s. The caller that starts the flight sets clawReturn and
    // clawTarget beforehand.
    clawReturn = Quorvan::floatApproach(clawReturn, 1.0f, 3.5f * dt);
    const Vec3 w = wristPosition();
    // Blends from the fixed clawTarget to the wrist's place of this update, so the claw meets the
    // wrist even while the body falls or turns.
    claw->position = clawTarget * (1.0f - clawReturn) + w * clawReturn;
    Quat r;
    Quorvan::quatSlerp(r, claw->rotation, wristRotation(), dt, false);
    Quorvan::quatNormalize(r);
    claw->rotation = r;
    if (clawReturn >= 1.0f) {
        attachClaw();
        playBossSound("boss3linkclaw", unit->position);
    }
}

void BionicBoss::fallHangPoint(float dt) {
    // Velocity changes before the position, so a body at rest on the floor dips below it at once
    // and the callers' floor test holds it there on each update.
    velocity.y -= kGravity * dt;
    hangPoint += velocity * dt;
}

void BionicBoss::placeBody() {
    // The hang point lies 20 along the tilted body, so a change of roll swings the body about that
    // point instead of about its feet.
    unit->position = hangPoint - kHangAbove * bodyAxis(roll);
}

void BionicBoss::hangFromBody() {
    // The inverse of placeBody only while roll is 0, because it goes straight up and not along the
    // body. The landing keeps to this by ending only once its tilt has faded.
    hangPoint = unit->position + Vec3{0.0f, kHangAbove, 0.0f};
}

void BionicBoss::beginAttack(const AnimationPlay& animation) {
    // Shared first step of the attacks. The clock is cleared because it still holds what the
    // previous state left in it, and the later steps count up from 0.
    frame.step = 1;
    frame.stateTime = 0.0f;
    velocity = Vec3{};
    playAnimation(unit, animation, 0.05f);
}

void BionicBoss::releaseClawAfter(float dt, float wait) {
    frame.stateTime += dt;
    if (frame.stateTime <= wait) return;
    // The clock restarts here because the step that follows measures the claw's flight from 0.
    frame.stateTime = 0.0f;
    ++frame.step;
    releaseClaw();
    playBossSound("boss3rope", unit->position);
}

bool BionicBoss::shootClaw(float dt, Vec3 reach, float time, float hold, bool grapple) {
    // Taken before the clock advances, so the grapple sound plays only in the one update that
    // crosses the arrival time.
    const bool reached = frame.stateTime >= time;
    frame.stateTime += dt;
    const float k = Quorvan::floatClamp(frame.stateTime / time, 0.0f, 1.0f);
    // The position is computed afresh from the release point, so no error adds up: halfway through
    // a flight of 0.3 s the claw is at half the reach. After arrival it stays at the full reach
    // until hold has passed, and only then is the result true.
    if (claw) claw->position = clawStart + k * reach;
    if (grapple && !reached && frame.stateTime >= time) playBossSound("boss3grapple", unit->position);
    return frame.stateTime > hold;
}

// ---- The intro, the wait and the choice ---------------------------------------------------------

void BionicBoss::updateIntro(float dt) {
    // Marks that no attack came before, so the first choice is not narrowed by the rules that
    // follow a climb or a shot.
    previousAttack = BossState::Intro;
    // Unit direction at 45 degrees up and forward. The claw's reach of 65 along it is about 46 on
    // each axis.
    const Vec3 up = [this] {
        Vec3 e{facing, 1.0f, 0.0f};
        Quorvan::vec3Normalize(e);
        return e;
    }();
    switch (frame.step) {
        case 0: {
            velocity.y -= kGravity * dt;
            Vec3 moved = unit->position + velocity * dt;
            // Touchdown: the height is clamped to the floor before it is stored, so he is never
            // placed below it.
            if (moved.y < floorY) {
                velocity = Vec3{};
                moved.y = floorY;
                playAnimation(unit, Plays::kLand, 0.05f);
                playBossSound("land1", unit->position);
                shakeCamera(0.6f, 2.0f);
                frame.step = 1;
                frame.stateTime = 0.0f;
            }
            unit->position = moved;
            break;
        }
        case 1:
            frame.stateTime += dt;
            if (frame.stateTime > 19.0f / 24.0f) {
                // It holds its last pose with the claw out: its follow-up dropped.
                if (Quorvan::Animation* arm = playAnimation(unit, Plays::kArmShootHeld, 0.05f))
                    arm->queueNext("", 0.0f);
                frame.stateTime = 0.0f;
                frame.step = 2;
            }
            break;
        case 2:
            releaseClawAfter(dt, 7.0f / 24.0f);
            break;
        case 3:
            // Arrival and hold times are equal here, so the step ends as soon as the claw is fully
            // out.
            if (shootClaw(dt, kClawReach * up, kClawOut, kClawOut, false)) {
                showBossBar(frame);
                frame.stateTime = 0.0f;
                frame.step = 4;
            }
            break;
        case 4:
            frame.stateTime += dt;
            // The claw waits out until 0.65 s, then retraces its line to the release point in 0.3
            // s, which matches the 0.95 s at which it is attached again.
            if (frame.stateTime > 0.65f && claw) {
                const float k = 1.0f - Quorvan::floatClamp((frame.stateTime - 0.65f) / 0.3f, 0.0f, 1.0f);
                claw->position = clawStart + k * kClawReach * up;
            }
            if (frame.stateTime > 0.95f) {
                // Shown again: no change once it has grown in.
                showBossBar(frame);
                frame.stateTime = 0.0f;
                frame.step = 5;
                attachClaw();
                playBossSound("boss3linkclaw", unit->position);
                playAnimationReversed(unit, Plays::kArmShootBack, 0.05f);
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.2f) {
                releaseIntroTimers(*this);
                frame.beginWait(1.0f);
                if (GameCamera* camera = level::camera()) {
                    // An arena wider than the view is held whole from here, eased on from the
                    // intro's shot; otherwise the camera blends back to following the player.
                    Vec3 arena;
                    if (arenaView(*camera, arena)) {
                        framingArena = true;
                        // The easing starts from the shot the camera already holds, so taking over
                        // the framing causes no jump.
                        framingPoint = camera->panTarget;
                    } else {
                        camera->setPanTarget(0.0f, 0.0f, 0.0f, -2.0f);
                    }
                }
            }
            break;
    }
    // The hang point follows the body here as in the other standing states: a kill in the intro
    // (hits count from state 1) falls from where the boss is, not from where it hung while dormant.
    hangFromBody();
}

void BionicBoss::updateWait(float dt) {
    // In the wait the clock runs down from the waiting time, while in the attacks it runs up.
    frame.stateTime -= dt;
    if (frame.stateTime < 0.0f) frame.beginKeepingTime(chooseAttack());
    hangFromBody();
}

int BionicBoss::chooseAttack() {
    static constexpr int kPicks[4] = {kArmPunch, kSwing, kShoot, kClimb};
    // The plain draw, one in four for each. The rules below either return early or replace it, and
    // the later ones win over the earlier.
    int pick = kPicks[Quorvan::randomInt() & 3];
    if (Thingy* player = nearestPlayer(*this)) {
        const float px = player->unit->position.x, ux = unit->position.x;
        // A player more than 80 away draws a swing, but only if another attack was counted since
        // the last one, so distance alone does not make him swing twice running.
        if (Quorvan::floatAbs(px - ux) > 80.0f && otherAttacksInARow > 0) {
            ++swingsInARow;
            otherAttacksInARow = 0;
            return kSwing;
        }
        const float side = ux < px ? 1.0f : -1.0f;
        if (side != facing) {
            ++swingsInARow;
            otherAttacksInARow = 0;
            return (Quorvan::randomInt() & 1) == 1 ? kClimb : kSwing;
        }
    }
    // Neither a climb nor a shoot is picked straight after itself by these draws.
    if (previousAttack == kClimb) {
        static constexpr int kAfterClimb[3] = {kArmPunch, kShoot, kSwing};
        pick = kAfterClimb[Quorvan::randomInt() % 3];
    } else if (previousAttack == kShoot) {
        static constexpr int kAfterShoot[3] = {kArmPunch, kClimb, kSwing};
        pick = kAfterShoot[Quorvan::randomInt() % 3];
    }
    // After three counted swings the pick is one of the other attacks.
    if (swingsInARow > 2) {
        static constexpr int kNoSwing[3] = {kArmPunch, kShoot, kClimb};
        pick = kNoSwing[Quorvan::randomInt() % 3];
    }
    // After two other attacks a swing is forced half the time, and after three it is certain. This
    // cannot clash with the rule above, because raising one counter clears the other.
    if (otherAttacksInARow > 2 || (otherAttacksInARow == 2 && Quorvan::randomRange(0.0f, 1.0f) < 0.5f))
        pick = kSwing;
    if (pick == kSwing) {
        ++swingsInARow;
        otherAttacksInARow = 0;
    } else {
        ++otherAttacksInARow;
        swingsInARow = 0;
    }
    return pick;
}

float BionicBoss::nextWaitTime() {
    return waitByHealth(*this);
}

void BionicBoss::endAttack() {
    frame.beginWait(nextWaitTime());
}

// ---- Shooting -----------------------------------------------------------------------------------

void BionicBoss::updateShoot(float dt) {
    // Two level shots, at about 0.67 s and 0.38 s later, then 0.625 s to finish the move: roughly
    // 1.7 s in all. The waits must stay in step with the shooting animation.
    previousAttack = kShoot;
    switch (frame.step) {
        case 0:
            beginAttack(Plays::kShoot);
            break;
        case 1:
            frame.stateTime += dt;
            if (frame.stateTime > 2.0f / 3.0f) {
                frame.stateTime = 0.0f;
                frame.step = 2;
                fireBullet(Vec3{facing, 0.0f, 0.0f});
            }
            break;
        case 2:
            frame.stateTime += dt;
            if (frame.stateTime > 23.0f / 60.0f) {
                frame.stateTime = 0.0f;
                frame.step = 3;
                fireBullet(Vec3{facing, 0.0f, 0.0f});
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.625f) endAttack();
            break;
    }
    hangFromBody();
}

void BionicBoss::fireBullet(Vec3 d) {
    playBossSound("shot1", unit->position);
    Vec3 p;
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    // The muzzle is an offset in the gun bone's frame, turned by the bone's palette rotation and
    // added to its model position. Without the bone p stays zero and the shot starts at the unit's
    // origin.
    if (skeleton && gunBone >= 0 && gunBone < skeleton->boneCount) {
        const size_t g = static_cast<size_t>(gunBone);
        Quat r;
        Quorvan::quatFromMat4(r, skeleton->palette[g]);
        Quorvan::quatNormalize(r);
        Quorvan::quatRotateVec3(p, r, Vec3{-7.0f, 2.0f, 0.0f});
        p += skeleton->bones[g].modelPosition;
    }
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, Quorvan::componentProduct(p, unit->scale));
    const Vec3 muzzle = unit->position + turned;
    // Bullets stay in the plane of play. The direction needs an x or y part, as it is normalized
    // next.
    d.z = 0.0f;
    Quorvan::vec3Normalize(d);
    // The bullet's x axis is its flight direction and its y axis is that direction turned by 90
    // degrees. Straight right gives no rotation, straight left half a turn about z.
    const Quat q = fromColumns(d, Vec3{-d.y, d.x, 0.0f}, Vec3{0.0f, 0.0f, 1.0f});
    World* world = level::world();
    if (!world || !world->levelScene) return;
    spawnEffect(world->levelScene, "turret_flash", muzzle, q);
    world->spawnThingy(ThingyType::Bullet, "bullet", muzzle, q, 0);
}

// ---- The claw attacks ---------------------------------------------------------------------------

void BionicBoss::updateArmPunch(float dt) {
    previousAttack = kArmPunch;
    switch (frame.step) {
        case 0:
            beginAttack(Plays::kArmPunch);
            break;
        case 1:
            frame.stateTime += dt;
            if (frame.stateTime > 0.5f) {
                frame.stateTime = 0.0f;
                frame.step = 2;
                // Must come before the target is set, since both the default target and the limits
                // are measured from clawStart.
                releaseClaw();
                playBossSound("boss3punch", unit->position);
                clawTarget = clawStart + Vec3{facing * 70.0f, 0.0f, 0.0f};
                if (Thingy* player = nearestPlayer(*this)) {
                    // Aims 15 past the player and 4 up, with the height kept 5 to 25 above the
                    // boss's origin. Along x the target stays 40 to 150 ahead of the release
                    // point, so a player who has slipped behind does not turn the punch round:
                    // with the claw at 0 and the player at 10, facing +1, the aim of 25 becomes
                    // 40.
                    clawTarget = player->unit->position + Vec3{facing * 15.0f, 4.0f, 0.0f};
                    clawTarget.y =
                        Quorvan::floatClamp(clawTarget.y, unit->position.y + 5.0f, unit->position.y + 25.0f);
                    if (facing > 0.0f)
                        clawTarget.x =
                            Quorvan::floatClamp(clawTarget.x, clawStart.x + 40.0f, clawStart.x + 150.0f);
                    else
                        clawTarget.x =
                            Quorvan::floatClamp(clawTarget.x, clawStart.x - 150.0f, clawStart.x - 40.0f);
                }
            }
            break;
        case 2: {
            frame.stateTime += dt;
            // The whole trip lasts a second for each 70 of distance. The limits on the target keep
            // this at 40 or more, so the division below is never by zero.
            const float t = Quorvan::vec3Length(clawTarget - clawStart) / 70.0f;
            const float a = Quorvan::floatClamp(frame.stateTime * kPi / t, 0.0f, kPi);
            // Half a sine wave takes the claw out and back: it is at the target at t / 2 and at
            // the release point again at t.
            const float s = Quorvan::floatSin(a);
            if (claw) claw->position = clawStart * (1.0f - s) + clawTarget * s;
            if (frame.stateTime > t) {
                frame.step = 3;
                frame.stateTime = 0.0f;
                attachClaw();
                playBossSound("boss3linkclaw", unit->position);
                playAnimation(unit, Plays::kArmPunchCatch, 0.01f);
            }
            break;
        }
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.625f) endAttack();
            break;
    }
    hangFromBody();
}

void BionicBoss::updateSwing(float dt) {
    previousAttack = kSwing;
    switch (frame.step) {
        case 0:
            beginAttack(Plays::kArmShoot);
            // Number of times, 0 to 2, that he swings back before he may let go.
            turnsLeft = Quorvan::randomInt() % 3;
            swingAcrossTheArena();
            break;
        case 1:
            releaseClawAfter(dt, 7.0f / 24.0f);
            break;
        case 2:
            grappleSwingPoint(dt);
            break;
        default:
            swingOnRope(dt);
            break;
    }
}

void BionicBoss::swingAcrossTheArena() {
    const GameCamera* camera = level::camera();
    if (!camera) return;
    const float x = unit->position.x;
    // Room to the arena's edges on either side. He turns round only if less than 120 is left ahead
    // and there is more behind: in an arena 185 wide, with 50 ahead and 135 behind, he turns.
    const float toMax = camera->boundsMax.x - x, toMin = x - camera->boundsMin.x;
    const float ahead = facing > 0.0f ? toMax : toMin, behind = facing > 0.0f ? toMin : toMax;
    if (ahead >= kSwingReach || behind <= ahead) return;
    facing = -facing;
    targetYaw = facing * 90.0f;
    yawRate = std::max(yawRate, kSwingTurnRate);
}

bool BionicBoss::arenaView(const GameCamera& camera, Vec3& at) const {
    const float distance = camera.distanceShowingWidth(camera.boundsMax.x - camera.boundsMin.x);
    // Written as a negated comparison, so a distance that is not a number is refused too. An arena
    // that fits the following view needs no framing, and one needing more than 1.3 times its
    // distance is not framed.
    if (!(distance > GameCamera::kFollowDistance)) return false;
    if (distance > GameCamera::kFollowDistance * kMostPullBack) return false;
    // The out parameter is written even if the test below fails, so callers may use it only when
    // the result is true.
    at = camera.clampToBounds(Vec3{camera.goal.x, camera.goal.y, distance});
    // Bounds too low for that view bring the camera closer: the width is not held then.
    return at.z >= distance * 0.999f;
}

void BionicBoss::frameTheArena(float dt) {
    GameCamera* camera = level::camera();
    if (!camera) return;
    Vec3 arena;
    if (!arenaView(*camera, arena)) {
        stopFramingArena();
        return;
    }
    if (!framingArena) {
        // Wanted in mid-fight (the window reshaped): eased on from where the camera stands.
        framingArena = true;
        framingPoint = camera->camera ? camera->camera->position : camera->goal;
    }
    // Eased inside the bounds, as following is: the view widens onto the arena and never shows
    // beyond it once it is there. From the intro's shot (which may show beyond the bounds) the ease,
    // and the bounds' clamp, would start at 3 to 9 a step: the speed is held to the hand-over's.
    const float k = Quorvan::floatClamp(kFramingEase * dt, 0.0f, 1.0f);
    // The step is measured after the clamp, so the speed limit applies to what the camera would
    // really do. Scaling the whole step keeps its direction.
    Vec3 step = camera->clampToBounds(framingPoint + (arena - framingPoint) * k) - framingPoint;
    const float corner = camera->viewCornerMove(step), most = kFramingTopSpeed * dt;
    if (corner > most) step = step * (most / corner);
    framingPoint += step;
    camera->setPanTarget(framingPoint.x, framingPoint.y, framingPoint.z, kFramingPanSpeed);
}

void BionicBoss::stopFramingArena() {
    // Hands the camera back only if this boss was framing the arena, so repeated calls leave other
    // camera shots alone.
    if (!framingArena) return;
    framingArena = false;
    if (GameCamera* camera = level::camera()) camera->setPanTarget(0.0f, 0.0f, 0.0f, -2.0f);
}

void BionicBoss::grappleSwingPoint(float dt) {
    Vec3 e{facing, 1.0f, 0.0f};
    Quorvan::vec3Normalize(e);
    if (!shootClaw(dt, kClawReach * e, kClawOut, 0.35f, true)) return;
    frame.step = 3;
    frame.stateTime = 0.0f;
    playAnimation(unit, Plays::kSwing, 0.2f);
    clawTarget = clawStart + kClawReach * e;
    // These phases start the pendulum at about 46 degrees on the side behind the claw: -46 facing
    // right and +46 facing left. That is near where he stands, so the blend onto the rope is
    // short.
    swingPhase = facing >= 0.0f ? 1.27f : 0.27f;
    swingAnimPhase = swingPhase + 0.5f;
    hangFromBody();
    // The start angle is already beyond the 40 degrees at which he may let go. Without the lock
    // the first update would end or reverse the swing.
    turnLock = true;
    roll = 0.0f;
    swingBlend = 0.0f;
    ropeLength = kClawReach;
    yaw = facing * 90.0f;
}

void BionicBoss::swingOnRope(float dt) {
    swingBlend = Quorvan::floatApproach(swingBlend, 1.0f, 4.0f * dt);
    // Phase 1 is one sweep from side to side, about 1.2 s at full speed. The blend makes the first
    // quarter of a second start slowly.
    const float advance = 0.85f * dt * swingBlend;
    swingPhase += advance;
    swingAnimPhase += advance;
    if (swingAnimPhase > 1.0f) swingAnimPhase -= 1.0f;
    yawRate = std::min(yawRate + 30.0f * dt, 5.0f);
    // Each swing back adds 180 to the target, so both angles are brought back by whole turns.
    // Shifting them together keeps the gap between them, and with it the direction of the turn.
    if (yaw > 180.0f) {
        yaw -= 360.0f;
        if (targetYaw > 180.0f) targetYaw -= 360.0f;
    }
    if (yaw < -180.0f) {
        yaw += 360.0f;
        if (targetYaw < -180.0f) targetYaw += 360.0f;
    }
    // The body's lean reaches 84 degrees to the pendulum's 70 and trails it by 0.2 of a radian.
    const float lean = 1.2f * 70.0f * Quorvan::floatSin(kPi * swingPhase + kPi / 2.0f - 0.2f);
    swingAngle = 70.0f * Quorvan::floatSin(kPi * swingPhase + kPi / 2.0f);
    // The choice is made once per sweep, as he rises past 40 degrees. The lock then holds until he
    // passes within 20 degrees of straight down.
    if (Quorvan::floatAbs(swingAngle) > 40.0f && !turnLock)
        letGoOrSwingBack();
    else if (Quorvan::floatAbs(swingAngle) < 20.0f)
        turnLock = false;
    // The rope closes on 25 by 12 times the gap a second, but by no more than 120 a second. From
    // 65 it shortens at that limit until it reaches 35, then eases in.
    ropeLength = std::max(ropeLength - 120.0f * dt, ropeLength + (25.0f - ropeLength) * 12.0f * dt);
    roll = swingBlend * lean;
    Vec3 p = clawTarget - (ropeLength + kHangAbove) * bodyAxis(swingAngle);
    hangPoint = hangPoint * (1.0f - swingBlend) + p * swingBlend;
    hangPoint.z = 0.0f;
    placeBody();
    // The pose follows the pendulum, not the clock.
    if (Quorvan::Animation* swing = findAnimation(unit, Plays::kSwing.name))
        swing->setTime(swingAnimPhase * Plays::kSwing.drivenTo);
}

void BionicBoss::letGoOrSwingBack() {
    bool mayLetGo = true;
    if (const GameCamera* camera = level::camera()) {
        // Within 60 of the edge ahead he must swing back, even when no turns are left.
        if (facing > 0.0f && hangPoint.x > camera->boundsMax.x - 60.0f) mayLetGo = false;
        if (facing < 0.0f && hangPoint.x < camera->boundsMin.x + 60.0f) mayLetGo = false;
    }
    if (const Thingy* player = nearestPlayer(*this)) {
        const float px = player->unit->position.x;
        // A player still more than 10 ahead clears the count, so the limit on swings in a row does
        // not stop him from swinging after that player.
        if ((facing > 0.0f && px > hangPoint.x + 10.0f) || (facing < 0.0f && px < hangPoint.x - 10.0f))
            swingsInARow = 0;
    }
    // The count can fall below zero when the edge keeps forcing him back, hence the test for zero
    // or less.
    if (turnsLeft <= 0 && mayLetGo) {
        velocity = Vec3{facing * 80.0f, 70.0f, 0.0f};
        beginLand(0.2f);
    } else {
        --turnsLeft;
        facing = -facing;
        turnLock = true;
        // Adding 180, instead of setting a side, makes him keep turning the same way. The rate
        // starts at 0 and builds up during the sweep.
        targetYaw += 180.0f;
        yawRate = 0.0f;
    }
}

void BionicBoss::beginLand(float fallBlend) {
    playAnimation(unit, Plays::kFall, fallBlend);
    // Starts the claw's flight home from clawTarget, the point where it was holding.
    clawReturn = 0.0f;
    // The step and the state time go on as the attack left them: the land's first update in the
    // air sets both to 0.
    frame.state = kLand;
}

void BionicBoss::updateLand(float dt) {
    // The tilt left from the swing fades in at most a third of a second. A climb leaves no tilt,
    // so its drop stays upright.
    swingBlend = Quorvan::floatApproach(swingBlend, 0.0f, 3.0f * dt);
    roll = swingBlend * swingAngle;
    fallHangPoint(dt);
    flyClawHome(dt);
    if (hangPoint.y >= floorY + kHangAbove) {
        // Cleared on every update in the air, so the ground clock counts from the touchdown.
        frame.step = 0;
        frame.stateTime = 0.0f;
    } else {
        frame.stateTime += dt;
        velocity = Vec3{};
        hangPoint.y = floorY + kHangAbove;
        // The landing move waits until he is upright, while the clock already runs. He leaves this
        // state once more than 0.5 s have passed since touchdown and the move has begun.
        if (swingBlend == 0.0f) {
            if (frame.step == 0) {
                frame.step = 1;
                playAnimation(unit, Plays::kLand, 0.05f);
                playBossSound("land1", unit->position);
                shakeCamera(0.6f, 2.0f);
            } else if (frame.stateTime > 0.5f) {
                attachClaw();
                endAttack();
            }
        }
    }
    if (const Thingy* player = nearestPlayer(*this))
        facing = player->unit->position.x > hangPoint.x ? 1.0f : -1.0f;
    targetYaw = facing * 90.0f;
    yawRate = std::min(yawRate + 30.0f * dt, 4.0f);
    placeBody();
}

void BionicBoss::updateClimb(float dt) {
    yawRate = 4.0f;
    previousAttack = kClimb;
    switch (frame.step) {
        case 0:
            beginAttack(Plays::kArmUp);
            aimAngle = kAimLow;
            break;
        case 1:
            releaseClawAfter(dt, 0.375f);
            break;
        case 2:
            if (shootClaw(dt, Vec3{0.0f, kClimbReach, 0.0f}, 0.2f, 0.25f, true)) {
                frame.step = 3;
                frame.stateTime = 0.0f;
                clawTarget = clawStart + Vec3{0.0f, kClimbReach, 0.0f};
                hangFromBody();
                ropeLength = kClimbReach;
                // Equals the release point less the unit's position, so with the rope at its full
                // 38 the formula in the next step gives the place where he already stands and he
                // does not jump.
                hangOffset = clawTarget - Vec3{0.0f, kClimbReach, 0.0f} - unit->position;
                // One to four shots.
                shotsLeft = (Quorvan::randomInt() & 3) + 1;
            }
            break;
        default: {
            // Pulls him up by 34, from 38 to 4, in a little over 0.4 s.
            ropeLength = Quorvan::floatApproach(ropeLength, 4.0f, 80.0f * dt);
            frame.stateTime += dt;
            unit->position = clawTarget - hangOffset - Vec3{0.0f, ropeLength, 0.0f};
            if (const Thingy* player = nearestPlayer(*this)) {
                const Vec3 t = player->unit->position + Vec3{0.0f, 7.0f, 0.0f};
                const Vec3 f = unit->position + Vec3{0.0f, kHangAbove, 0.0f};
                facing = f.x < t.x ? 1.0f : -1.0f;
                targetYaw = facing * 90.0f;
                // The angle is measured from straight down and held between 30 and 80 degrees, so
                // he never fires level or upward: a player level with him is aimed at with 80.
                const float a = Quorvan::floatClamp(Quorvan::vec3AngleBetween(Vec3{0.0f, -1.0f, 0.0f}, t - f),
                                                    kAimLow, kAimHigh);
                // The aim follows at no more than 2 radians a second, which lets a moving player
                // outrun it.
                aimAngle = Quorvan::floatApproach(aimAngle, a, 2.0f * dt);
            }
            if (frame.stateTime > 1.0f) {
                // At 30 degrees facing right this is (0.5, -0.87), steeply down and forward.
                fireBullet(Vec3{facing * Quorvan::floatSin(aimAngle), -Quorvan::floatCos(aimAngle), 0.0f});
                playAnimation(unit, Plays::kHangFire, 0.05f);
                --shotsLeft;
                frame.stateTime = 0.0f;
            } else if (frame.stateTime > 0.5f && shotsLeft <= 0) {
                // The drop: it falls from the rope and the land state brings the claw home.
                frame.stateTime = nextWaitTime();
                beginLand(0.1f);
            }
            break;
        }
    }
    weighHangMixes(Quorvan::floatClamp((aimAngle - kAimLow) / kAimSpread, 0.0f, 1.0f));
    hangFromBody();
}

void BionicBoss::weighHangMixes(float w) {
    for (Quorvan::AnimationMixState* mix : {hangIdleMix, hangFireMix}) {
        if (!mix) continue;
        // The two weights add up to 1: the first child is the low aim, the second the high one.
        if (mix->childCount > 0) mix->childWeights[0] = 1.0f - w;
        if (mix->childCount > 1) mix->childWeights[1] = w;
    }
}

// ---- Hits and the death -------------------------------------------------------------------------

int BionicBoss::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                    Vec3 direction) {
    if (refusesHits(*this, frame.state == BossState::Dormant || frame.state >= BossState::Death)) return 0;
    const Vec3 c = rootPosition();
    const Vec3 u = bodyAxis(roll);
    bool struck = false;
    for (int i = 0; i < 5 && !struck; ++i) {
        // Five boxes as for contact, but over a length of 32, so they reach from -15 to 17 along
        // the body and do not shorten in the swing.
        const float s = (static_cast<float>(i) + 0.5f) * 32.0f / 5.0f - 15.0f;
        const Vec3 p = c + s * u;
        const Vec3 half{4.0f, 3.2f, 10.0f};
        // Every box tested also strikes the players it touches.
        contactDamage(*this, p - half, p + half);
        struck = bodyBoxStruck(BodyBox{p - half, p + half}, boxMin, boxMax);
    }
    if (!struck) return 0;
    strikeBody(*this, damage, [this] {
        frame.begin(BossState::Death);
        // The camera goes back to following over the death, as after the intro's end, so whatever
        // the level's end then shows blends in from there.
        stopFramingArena();
        explosionTimer = 0.0f;
        playAnimation(unit, Plays::kDie, 0.1f);
        // From here the state's clock runs down: a little under 0.9 s until the final blasts.
        frame.stateTime = 85.0f / 96.0f;
        // A claw in flight snaps back onto the wrist in the next update.
        if (!clawAttached && claw) {
            clawReturn = 1.0f;
            clawTarget = claw->position;
        }
    });
    // Blood at every strike, the killing one too.
    const Vec3 centre = queryCentre(boxMin, boxMax);
    spawnBlood(level::world(), centre.x, centre.y, centre.z, bloodSide(direction));
    return 1;
}

void BionicBoss::updateDeath(float dt) {
    // Falls and straightens up as in the landing, so a kill in mid-swing drops him from the rope
    // without a jump in pose.
    swingBlend = Quorvan::floatApproach(swingBlend, 0.0f, 3.0f * dt);
    roll = swingBlend * swingAngle;
    fallHangPoint(dt);
    flyClawHome(dt);
    if (hangPoint.y < floorY + kHangAbove) {
        velocity = Vec3{};
        hangPoint.y = floorY + kHangAbove;
    }
    yawRate = std::min(yawRate + 30.0f * dt, 4.0f);
    placeBody();
    frame.stateTime -= dt;
    explosionTimer += dt;
    World* world = level::world();
    Quorvan::Scene* scene = world ? world->levelScene : nullptr;
    if (explosionTimer > 0.2f) {
        explosionTimer = 0.0f;
        // Both draws are made before the scene is tested, so the random sequence does not depend
        // on there being one. The first sets the height, 0 to 30, and the second the side, 4
        // either way.
        const float r1 = unitDraw();
        const float r2 = unitDraw();
        if (scene)
            spawnEffect(scene, "bomb1_explosion", unit->position + Vec3{8.0f * r2 - 4.0f, 30.0f * r1, 1.0f},
                        unit->rotation);
    }
    if (frame.stateTime <= 0.0f) {
        for (int i = 0; i < 4; ++i) {
            const float r1 = unitDraw();
            const float r2 = unitDraw();
            if (scene)
                spawnEffect(scene, "bomb1_explosion",
                            unit->position + Vec3{(8.0f * facing - 12.0f) + 24.0f * r2, 10.0f * r1, 1.0f},
                            unit->rotation);
        }
        shakeCamera(3.0f, 3.0f);
        dead = true;
        // Clearing "boss" lets go only of this boss's own hold on it, and it holds none.
        if (Quorvan::Timer* boss = Quorvan::TimerManager::instance()->getTimer("boss")) boss->release(this);
        tellSpawningEventAndForget(*this);
    }
}
