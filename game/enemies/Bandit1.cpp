/*
 * Runs one enemy as a state machine: mode selects the behaviour, while step and timer hold the
 * place within it and mean different things from mode to mode. setParam() enters a mode; update()
 * calls that mode's method, then moves the unit by velocity, holds it between patrolLeft and
 * patrolRight or carries it with its platform, and turns it toward facing. The mode methods
 * therefore steer through velocity, facing and the patrol bounds. A hit can lead through
 * startDying() into kDying, which counts down to markDead(). fireBanditGun() is a free function
 * and takes any Thingy as the shooter.
 */
#include "game/enemies/Bandit1.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/ParamToInt.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/props/Pickup.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

const char* const kGunJoint = "gunJoint";
const char* const kPelvis = "bandit_rig|slaveskeleton|pelvis";
const char* const kShoulder = "bandit_rig|slaveskeleton|pelvis|waist|shoulder";
const char* const kRightShoulder = "bandit_rig|slaveskeleton|pelvis|waist|shoulder|r_collar|r_shoulder";

// Without a tile map nothing counts as solid, which callers read as open air.
bool solidAt(const TileMap* map, float x, float y, float z) {
    return map && map->getTileAt(x, y, z, kTileSolid);
}

}  // namespace

Bandit1::Bandit1(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    setAnimation(unit, Plays::kIdle);
    unit->makeMaterialsUnique();

    const Vec3 p = unit->position;
    // The ground row under the feet; without a tile map nothing bounds the walk.
    if (const TileMap* map = level::tileMap()) {
        patrolLeft = static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, -1, 2));
        patrolRight = static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, 1, 2));
    } else {
        patrolLeft = p.x - 300.0f;
        patrolRight = p.x + 300.0f;
    }
    health = 1.0f;
    runTarget = p;
    facing = facingFromAxis(unit->rotation);

    for (const AnimationPlay* play : Plays::kFollowUps) setNextAnimation(unit, *play);

    if (World* world = level::world()) {
        MovingPlatform* under = asPlatform(world->findNearest(ThingyGroup::Platforms, p.x, p.y, p.z));
        // The nearest platform may be far away; it counts as stood on only if it holds the point 2
        // below the feet.
        if (under && under->containsPoint(p.x, p.y - 2.0f, p.z)) {
            platform = world->ref(under);
            // A span of 10 is too narrow for chooseMove() to turn round and walk back, which asks
            // for more than 30.
            patrolLeft = p.x - 5.0f;
            patrolRight = p.x + 5.0f;
        }
    }

    // "armfire" jerks the gun arm over any pose: the whole skeleton masked, then the right shoulder
    // and what hangs from it let through. Without that bone the mask stays whole (bone -1 would
    // reach every bone).
    if (Quorvan::Skeleton* skeleton = unit->skeleton) {
        if (Quorvan::Animation* armfire = skeleton->getAnimation(Plays::kArmFire.name)) {
            armfire->additive = true;
            if (skeleton->boneCount > 0) skeleton->setAnimationBoneMask(armfire, 0, true);
            const int shoulder = skeleton->findBone(kRightShoulder);
            if (shoulder >= 0) skeleton->setAnimationBoneMask(armfire, shoulder, false);
        }
    }
    boxOffset = Vec3{0.0f, 9.0f, 0.0f};
}

// Besides startDying(), this covers a bandit removed without dying: its bird must not keep a rider
// that is gone.
Bandit1::~Bandit1() {
    releaseCarrier();
}

MovingPlatform* Bandit1::ridden() const {
    World* world = level::world();
    return world ? asPlatform(world->resolve(platform)) : nullptr;
}

Thingy* Bandit1::carrierBird() const {
    World* world = level::world();
    return world ? world->resolve(carrier) : nullptr;
}

void Bandit1::releaseCarrier() {
    // A bird that still carries this bandit lets go of it and flies on alone.
    World* world = level::world();
    if (auto* bird = dynamic_cast<CarrierBird*>(world ? world->resolve(carrier) : nullptr)) {
        // The bird may carry someone else by now, so its rider is cleared only while it still
        // names this bandit.
        if (world->resolve(bird->rider) == this) bird->rider = ThingyRef{};
    }
    carrier = ThingyRef{};
}

// Key 0 sets the mode with its starting pose, key 1 whether the standing bandit changes place
// between shots, key 2 a delay before it acts; other keys are ignored.
void Bandit1::setParam(int key, float value) {
    if (key == 1) {
        reposition = value != 0.0f;
        return;
    }
    if (key == 2) {
        startDelay = value;
        return;
    }
    if (key != 0) return;
    // Stored even when no case below matches: the pose then stays as it was, and update() decides
    // whether that number has a behaviour.
    mode = paramToInt(value);
    World* world = level::world();
    switch (mode) {
        case kStand:
            playAnimation(unit, Plays::kIdle, 0.0f);
            crouched = false;
            break;
        case kCrouch:
            playAnimation(unit, Plays::kCrouch, 0.0f);
            crouched = true;
            // Row 0 of the cycle in updateCrouch(), so the bandit rises first when its timer runs
            // out.
            step = 0;
            break;
        case kCover:
            playAnimation(unit, Plays::kCover, 0.0f);
            crouched = true;
            step = 0;
            break;
        case kDynamite:
            playAnimation(unit, Plays::kDynamiteIdle, 0.0f);
            // One stick in the hand, however often the mode is given.
            if (!heldUnit && world && world->levelScene) {
                heldUnit = world->levelScene->createUnit("dynamite", Vec3{}, Quat{});
                world->levelScene->attachUnit(unit, heldUnit, kGunJoint);
            }
            boxOffset = Vec3{0.0f, 14.0f, 0.0f};
            step = 0;
            break;
        case kJumpAttack:
            playAnimation(unit, Plays::kRun, 0.0f);
            boxOffset = Vec3{0.0f, 14.0f, 0.0f};
            step = 0;
            // updateJumpAttack() times its shot and its jump from this zero.
            timer = 0.0f;
            break;
        case kHang:
            playAnimation(unit, Plays::kHang, 0.0f);
            // One bird per bandit: a bird still carrying it is kept. A spawn that gives none leaves the
            // bandit without one, and it falls.
            if (world && !carrierBird()) {
                const Vec3 above = unit->position + Vec3{0.0f, 24.0f, 0.0f};
                Thingy* bird =
                    world->spawnThingy(ThingyType::CarrierBird, "carrierbird", above, unit->rotation, 0);
                // The link is set on both sides, carrier here and rider on the bird;
                // releaseCarrier() undoes both.
                carrier = world->ref(bird);
                if (auto* carrierBird = dynamic_cast<CarrierBird*>(bird))
                    carrierBird->rider = world->ref(this);
            }
            boxOffset = Vec3{0.0f, 14.0f, 0.0f};
            step = 0;
            timer = 0.0f;
            break;
        default:
            break;
    }
}

void Bandit1::update(float time, float dt) {
    // Movement starts from this position, taken before the behaviour runs, so a mode method that
    // wrote unit->position itself would be overruled below.
    const Vec3 p0 = unit->position;
    // The delay holds back the behaviour only; movement, riding, turning and the hit flash go on.
    if (startDelay > 0.0f) {
        startDelay -= dt;
    } else {
        switch (mode) {
            case kStand:
                updateStand(dt);
                break;
            case kCrouch:
                updateCrouch(dt);
                break;
            case kCover:
                updateCover(dt);
                break;
            case kRun:
                updateRun(dt);
                break;
            case kDynamite:
                updateDynamite(dt);
                break;
            case kJumpAttack:
                updateJumpAttack(dt);
                break;
            case kFall:
                updateFall(dt);
                break;
            case kHang:
                updateHang(dt);
                break;
            default:
                break;
        }
    }
    // Stands outside the delay and the switch, so a bandit killed during its start delay still
    // plays out its death.
    if (mode == kDying) updateDying(dt);

    Vec3 p = p0 + velocity * dt;
    // While riding, the patrol bounds are not applied: they stay where they were set and would
    // hold the bandit back as the platform moves on.
    if (MovingPlatform* under = ridden()) {
        Vec3 carried;
        under->getDelta(&carried, p.x, p.y, p.z);
        p += carried;
    } else {
        p.x = std::min(p.x, patrolRight - 5.0f);
        // The left bound comes second and wins when the span is under 10: with bounds 100 and 104,
        // x becomes at most 99 and then 105.
        p.x = std::max(p.x, patrolLeft + 5.0f);
    }
    unit->position = p;

    // Facing 1 means a quarter turn about y and -1 the opposite one; a quaternion holds half the
    // angle, hence pi / 4.
    const float half = static_cast<float>(facing) * Quorvan::kPi / 4.0f;
    const Quat target{Quorvan::floatCos(half), 0.0f, Quorvan::floatSin(half), 0.0f};
    // Covers a share of the remaining turn each frame, about 12% at 60 frames a second, so the
    // turn starts fast and eases out.
    Quorvan::quatSlerp(unit->rotation, unit->rotation, target, 7.0f * dt, false);
    Quorvan::quatNormalize(unit->rotation);
    updateHitFlash(time, dt);
}

bool Bandit1::isOnScreen() const {
    GameCamera* camera = level::camera();
    if (!camera || !camera->camera) return true;
    // Accepts -0.05 to 1.05 across the view, a small margin past both edges. Height is not tested,
    // and without a camera the bandit counts as visible.
    const float sx = camera->camera->project(unit->position).x;
    return Quorvan::floatAbs(sx - 0.5f) < 0.55f;
}

void Bandit1::updateStand(float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    // Aims once for a pair of shots, in the last half second before the first of them: shots is
    // even then, and aimed blocks another look until a shot, a turn or a move clears it.
    if (timer < 0.5f && !aimed && shots % 2 == 0) {
        aimed = true;
        const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
        if (player) {
            const float dx = player->unit->position.x - p.x;
            const float dy = player->unit->position.y - p.y;
            if (!reposition || shots <= 2) {
                const int oldAim = step;
                const bool steep = Quorvan::floatAbs(dy) > 0.5f * Quorvan::floatAbs(dx);
                // Aim 0 is level, 1 up, 2 down. A player 40 across and 30 above gives 30 > 20, so
                // 1; 30 below gives 2; 10 above gives 10 < 20, so 0.
                const int aim = steep && player->unit->position.y < p.y - 8.0f ? 2 : (steep ? 1 : 0);
                if (aim != oldAim) playAnimation(unit, *Plays::kIdleByAim[aim], 0.1f);
                step = aim;
                const int oldFacing = facing;
                const float px = player->unit->position.x;
                // When aiming down, the bandit turns only toward an end of its patrol that it
                // stands less than 15 from. A player within 5 on either side passes both tests in
                // the level case, and the second wins with facing 1.
                if (px < p.x + 5.0f && !(aim == 2 && p.x >= patrolLeft + 15.0f)) facing = -1;
                if (px > p.x - 5.0f && !(aim == 2 && p.x <= patrolRight - 15.0f)) facing = 1;
                if (facing != oldFacing) {
                    playAnimation(unit, *Plays::kWalkThenIdleByAim[aim], 0.1f);
                    timer = 0.75f;
                    // 3 is no aim, so the next look sees a change and starts the idle pose again.
                    // The wait of 0.75 lets the turn play before aiming resumes below 0.5.
                    step = 3;
                    aimed = false;
                }
            }
            if (reposition && shots >= 2) {
                timer = 1.2f;
                shots = 0;
                aimed = false;
                // The mode is kRun from here on, so the countdown and the shot below must not run.
                // If no move was possible, the bandit stays and waits out the 1.2 seconds set
                // above.
                if (chooseMove(dy, player)) return;
            }
        }
    }

    timer -= dt;
    if (timer <= 0.0f) {
        // Without repositioning, shots come in pairs: at shots 0 it fires and waits 0.6, at shots
        // 1 it fires and waits 1.8, then the next pair begins. The wait is chosen before shots
        // goes up.
        timer = reposition ? 0.6f : (shots % 2 != 0 ? 1.8f : 0.6f);
        // Off screen the timer restarts but no shot is counted, so the pair goes on where it
        // stopped.
        if (isOnScreen()) {
            // step can still be 3 when no player was found to aim at; the clamp keeps it inside
            // the tables.
            const int aim = std::clamp(step, 0, 2);
            const float up = aim == 1 ? 1.0f : (aim == 2 ? -1.0f : 0.0f);
            playAnimation(unit, *Plays::kFireByAim[aim], 0.05f);
            fireBanditGun(this, Vec3{static_cast<float>(facing), up, 0.0f});
            ++shots;
            aimed = false;
        }
    }
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 20.0f, p.z + 4.0f});
}

// Looks for a new place to shoot from. On success it sets runTarget, facing and kRun for
// updateRun(); on false it has changed nothing. A player 16 or more above gives no move.
bool Bandit1::chooseMove(float dy, const Thingy* player) {
    const Vec3 p = unit->position;
    // std::clamp needs its lower bound not above the upper one, which a patrol span under 10 would
    // break without the max.
    const float lo = patrolLeft + 5.0f, hi = std::max(lo, patrolRight - 5.0f);
    bool move = false;
    // Player about level: go 15 forward, or at the end of the patrol turn and go 50 back. With a
    // patrol of 0..100 and facing 1, x = 90 aims for 95, while x = 95 turns round and aims for 45.
    if (Quorvan::floatAbs(dy) < 16.0f) {
        if ((facing == -1 && p.x > patrolLeft + 5.0f) || (facing == 1 && p.x < patrolRight - 5.0f)) {
            runTarget = p;
            runTarget.x = std::clamp(p.x + 15.0f * static_cast<float>(facing), lo, hi);
            move = true;
        } else if (patrolRight - patrolLeft > 30.0f) {
            facing = -facing;
            runTarget = p;
            runTarget.x = std::clamp(p.x + 50.0f * static_cast<float>(facing), lo, hi);
            move = true;
        }
    } else if (dy <= -16.0f) {
        const TileMap* map = level::tileMap();
        const float px = player->unit->position.x;
        // Player well below: walk to an end of the patrol that is open. For 0..100 the left end
        // suits a player left of 80 and the right end one beyond 20, so in between the left is
        // tried first. An empty cell in the ground row past the end tells a drop from ground that
        // continues under a wall.
        if (p.x > patrolLeft + 6.0f && px < 0.2f * patrolLeft + 0.8f * patrolRight &&
            !solidAt(map, patrolLeft - 5.0f, p.y - 5.0f, 0.0f)) {
            runTarget = p;
            runTarget.x = patrolLeft + 5.0f;
            facing = -1;
            move = true;
        } else if (p.x < patrolRight - 6.0f && px > 0.8f * patrolLeft + 0.2f * patrolRight &&
                   !solidAt(map, patrolRight + 5.0f, p.y - 5.0f, 0.0f)) {
            runTarget = p;
            runTarget.x = patrolRight - 5.0f;
            facing = 1;
            move = true;
        }
    }
    if (!move) return false;
    playAnimation(unit, Plays::kWalk, 0.1f);
    mode = kRun;
    return true;
}

void Bandit1::updateRun(float dt) {
    const float x = unit->position.x;
    velocity.x = Quorvan::floatApproach(velocity.x, static_cast<float>(facing) * 50.0f, 200.0f * dt);
    // Arrival means passing the target or reaching the patrol margin, where the clamp in update()
    // would stop the bandit short of any target beyond it.
    const bool arrived = facing == -1 ? (runTarget.x >= x || x <= patrolLeft + 5.0f)
                                      : (runTarget.x <= x || x >= patrolRight - 5.0f);
    if (!arrived) return;
    mode = kStand;
    // updateStand() leaves velocity alone, so without this the bandit would go on sliding while it
    // shoots.
    velocity.x = 0.0f;
    shots = 0;
    // Just above the 0.5 at which updateStand() starts to aim: it looks for the player almost at
    // once and fires half a second later. The step of 3 set below makes it play a fresh pose.
    timer = 0.52f;
    aimed = false;
    step = 3;
}

void Bandit1::updateCrouch(float dt) {
    // By step: the animation, how long it lasts, crouched, a shot.
    static const struct {
        // One round takes 0.25 + 0.6 + 0.7 + 2.0 = 3.55 seconds: rise, two shots, then the long
        // crouch.
        const AnimationPlay* animation;
        float time;
        bool crouch;
        bool shoots;
    } kCycle[4] = {{&Plays::kIdle, 0.25f, false, false},
                   {&Plays::kFire, 0.6f, false, true},
                   {&Plays::kFire, 0.7f, false, true},
                   {&Plays::kCrouch, 2.0f, true, false}};
    timer -= dt;
    if (timer < 0.0f) {
        if (isOnScreen()) {
            const auto& row = kCycle[std::clamp(step, 0, 3)];
            playAnimation(unit, *row.animation, 0.1f);
            timer = row.time;
            crouched = row.crouch;
            if (row.shoots) fireBanditGun(this, Vec3{static_cast<float>(facing), 0.0f, 0.0f});
            step = (std::clamp(step, 0, 3) + 1) % 4;
        } else {
            // Off screen the cycle holds at its step and is tried again after 0.6 seconds.
            timer = 0.6f;
        }
    }
    const Vec3 p = unit->position;
    // Crouching lowers the box that hurts on touch; hit() picks its smaller box by the same flag.
    const float h = crouched ? 9.0f : 20.0f;
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + h, p.z + 4.0f});
}

void Bandit1::updateCover(float dt) {
    crouched = true;
    timer -= dt;
    if (timer < 0.0f) {
        // Step 0 starts the shooting pose, and the shots follow at steps 1 and 2: the first after
        // 0.5 seconds, the second 0.25 later, then a rest of 3 seconds. Unlike the crouch cycle,
        // this one also runs off screen.
        const int at = std::clamp(step, 0, 2);
        const float times[3] = {0.5f, 0.25f, 3.0f};
        timer = times[at];
        if (at == 0)
            playAnimation(unit, Plays::kCoverShoot, 0.1f);
        else
            fireBanditGun(this, Vec3{static_cast<float>(facing), 0.0f, 0.0f});
        step = (at + 1) % 3;
    }
    const Vec3 p = unit->position;
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 7.0f, p.z + 4.0f});
}

// Step 0 waits for a target, steps 1 to 3 are the throw and step 15 is a turn; timer counts up
// from the start of each.
void Bandit1::updateDynamite(float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    const float f = static_cast<float>(facing);
    timer += dt;
    if (step == 0) {
        const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
        bool inReach = false;
        if (player) {
            const Vec3 q = player->unit->position;
            // Behind means more than 20 past the bandit's back, so a player moving about close to
            // it does not make it spin.
            const bool behind = facing == 1 ? q.x + 20.0f < p.x : q.x - 20.0f > p.x;
            const TileMap* map = level::tileMap();
            // The turn also needs 40 units free of tiles behind it at chest height; without a map
            // that counts as free.
            const bool clear =
                !map ||
                !map->raycast(Vec3{p.x, p.y + 15.0f, p.z}, Vec3{p.x - 40.0f * f, p.y + 15.0f, p.z}).hit;
            if (behind && clear) {
                playAnimation(unit, Plays::kWalk, 0.1f);
                timer = 0.0f;
                step = 15;
                facing = -facing;
                if (heldUnit) heldUnit->visible = false;
                return;
            }
            const float dx = q.x - p.x, dy = q.y - p.y;
            const bool ahead =
                facing == 1 ? (p.x < q.x && q.x < p.x + 100.0f) : (p.x - 100.0f < q.x && q.x < p.x);
            // In reach: ahead within 100, less than 20 above the bandit's feet, and not too steep.
            // A player 30 across and 50 below passes with 30 > 25.
            inReach = q.y < p.y + 20.0f && Quorvan::floatAbs(dx) > 0.5f * Quorvan::floatAbs(dy) && ahead;
        }
        // After 3 seconds the throw starts even with nobody in reach.
        if (inReach || timer > 3.0f) {
            timer = 0.0f;
            step = 1;
            playAnimation(unit, Plays::kDynamiteThrow, 0.1f);
        }
    } else if (step >= 1 && step <= 3) {
        // How long steps 1 to 3 last: the stick flies after 0.75 seconds, a new one shows in the
        // hand 0.83 later, and after another 0.6 the wait begins again.
        const float due[3] = {0.75f, 0.83f, 0.6f};
        if (timer > due[step - 1]) {
            // Hidden as step 1 ends, because the bomb spawned below takes its place; shown again
            // as step 2 ends.
            if (heldUnit) heldUnit->visible = step != 1;
            if (step == 1 && world) {
                // The throw: the stick leaves the hand as a bomb of its own.
                Vec3 hand;
                Quorvan::quatRotateVec3(hand, unit->rotation, unit->getBonePosition(kGunJoint));
                Vec3 release = p + hand;
                // Puts the bomb on the plane z = 0, whatever depth the hand has in the pose.
                release.z = 0.0f;
                // The flying head's bomb class, in the dynamite mesh.
                if (Thingy* bomb = world->spawnThingy(ThingyType::FlyingRobotHeadBomb, "dynamite", release,
                                                      unit->rotation, 0)) {
                    const float up = Quorvan::randomRange(30.0f, 60.0f);
                    const float sideways = Quorvan::randomRange(50.0f, 100.0f);
                    bomb->velocity = Vec3{sideways * f, up, 0.0f};
                }
            }
            timer = 0.0f;
            crouched = false;
            step = step == 3 ? 0 : step + 1;
        }
    } else if (step == 15) {
        if (timer > 0.25f) {
            timer = 0.0f;
            playAnimation(unit, Plays::kDynamiteIdle, 0.1f);
            step = 0;
            if (heldUnit) heldUnit->visible = true;
        }
    }

    // The hit box follows the body as the throw bends it at the shoulder.
    float m = 0.0f;
    if (Quorvan::Skeleton* skeleton = unit->skeleton) {
        const int shoulder = skeleton->findBone(kShoulder);
        if (shoulder >= 0 && static_cast<size_t>(shoulder) < skeleton->palette.size())
            m = skeleton->palette[static_cast<size_t>(shoulder)].m[11];
    }
    // Without the bone m is 0 and the offset a fixed 1.2. hit() adds the same bodyOffset, so the
    // box that hurts and the box that can be hit move together.
    bodyOffset.x = 0.6f * (2.0f - static_cast<float>(facing) * m);
    const Vec3 c = unit->position + bodyOffset;
    contactDamage(*this, Vec3{c.x - 3.0f, c.y, c.z - 4.0f}, Vec3{c.x + 3.0f, c.y + 18.0f, c.z + 4.0f});
}

// Fires level while the running or falling pose goes on, since the constructor made this animation
// additive and limited it to the arm. Rewinding lets the second and later shots show the jerk
// again.
void Bandit1::armShot() {
    if (Quorvan::Animation* arm = setAnimation(unit, Plays::kArmFire)) {
        arm->setTime(0.0f);
        arm->weight = 1.0f;
    }
    fireBanditGun(this, Vec3{static_cast<float>(facing), 0.0f, 0.0f});
}

// Hands over to updateFall(), whose stages start at step 0 and whose gravity depends on timer.
// velocity.x is kept, so the run carries on through the air.
void Bandit1::jump(float upwardSpeed) {
    timer = 0.0f;
    mode = kFall;
    step = 0;
    playAnimation(unit, Plays::kJump, 0.1f);
    velocity.y = upwardSpeed;
}

void Bandit1::updateJumpAttack(float dt) {
    const Vec3 p = unit->position;
    const float f = static_cast<float>(facing);
    // Reopens the bounds around the bandit every frame so that it can leave its patrol;
    // probeWallAhead() then narrows them at a wall, so it has to come after this.
    patrolLeft = p.x - 300.0f;
    patrolRight = p.x + 300.0f;
    velocity.x = Quorvan::floatApproach(velocity.x, f * 50.0f, 200.0f * dt);
    timer += dt;
    probeWallAhead();
    if (GameCamera* camera = level::camera(); camera && camera->camera) {
        const float sx = camera->camera->project(p).x;
        // Running right it is removed 0.4 of a view past the right edge, running left the same
        // distance past the left one.
        if ((facing == 1 && sx > 1.4f) || (facing == -1 && sx < -0.4f)) markDead(*this);
    }
    if (timer > 1.2f && step == 0) {
        step = 1;
        armShot();
    }
    const TileMap* map = level::tileMap();
    // A run ends in a high jump after 1.6 seconds at the latest, past the shot at 1.2. From 0.2
    // seconds on, a tile 17 ahead at either height brings that jump early, and missing ground 7
    // ahead brings a lower one.
    if (timer > 1.6f) {
        jump(90.0f);
    } else if (timer > 0.2f) {
        if (solidAt(map, p.x + 17.0f * f, p.y + 5.0f, p.z) || solidAt(map, p.x + 17.0f * f, p.y + 15.0f, p.z))
            jump(90.0f);
        else if (!solidAt(map, p.x + 7.0f * f, p.y - 5.0f, p.z))
            jump(60.0f);
    }
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 20.0f, p.z + 4.0f});
}

void Bandit1::updateFall(float dt) {
    timer += dt;
    // Light at first, then five times as strong: a jump at 90 still rises at about 72 after 0.3
    // seconds and then loses 300 a second.
    const float gravity = timer > 0.3f ? 300.0f : 60.0f;
    const Vec3 p = unit->position;
    patrolLeft = p.x - 300.0f;
    patrolRight = p.x + 300.0f;
    velocity.y = std::max(velocity.y - gravity * dt, -300.0f);
    // The stages run once per jump: step 0 changes to the falling pose near the top, step 1 shoots
    // on the way down. A fall from the bird starts at step 3 and skips both.
    if (velocity.y < 15.0f && step == 0) {
        step = 1;
        playAnimation(unit, Plays::kFallFromJump, 0.4f);
    }
    if (velocity.y < -15.0f && step == 1) {
        step = 2;
        armShot();
    }
    probeWallAhead();
    if (collideVertical()) {
        playAnimation(unit, Plays::kLand, 0.05f);
        // Landing starts the next run from a standstill, so running and jumping repeat until the
        // bandit dies or leaves the view.
        mode = kJumpAttack;
        step = 0;
        timer = 0.0f;
        velocity.x = 0.0f;
    }
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 20.0f, p.z + 4.0f});
    if (GameCamera* camera = level::camera(); camera && camera->camera) {
        if (camera->camera->project(unit->position).y > 2.4f) markDead(*this);
    }
}

void Bandit1::updateHang(float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    patrolLeft = p.x - 300.0f;
    patrolRight = p.x + 300.0f;
    velocity = Vec3{};
    timer += dt;
    if (timer >= 1.2f) {
        timer = 0.0f;
        const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
        // Shoots only at a player more than 15 below, as the shot slants downward.
        if (player && player->unit->position.y < p.y - 15.0f) {
            playAnimation(unit, Plays::kHangFire, 0.05f);
            // 25 degrees below the horizontal.
            fireBanditGun(this, Vec3{static_cast<float>(facing) * 0.906307787f, -0.422618262f, 0.0f});
        }
    }
    // The bird is looked up every frame; once it is gone the bandit drops, starting with no speed
    // and with the light gravity of the first 0.3 seconds.
    if (!carrierBird()) {
        carrier = ThingyRef{};
        timer = 0.0f;
        mode = kFall;
        step = 3;
        playAnimation(unit, Plays::kFallFromBird, 0.1f);
    }
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 20.0f, p.z + 4.0f});
}

bool Bandit1::probeWallAhead() {
    const TileMap* map = level::tileMap();
    if (!map) return false;
    const Vec3 p = unit->position;
    // A hair beyond the 5 that update() keeps between the bandit and a wall, so one already held
    // at the wall still finds its tile.
    const float x = p.x + 5.01f * static_cast<float>(facing);
    const TileDef* tiles[2] = {map->getTileAt(x, p.y + 5.0f, p.z, kTileSolid),
                               map->getTileAt(x, p.y + 15.0f, p.z, kTileSolid)};
    if (!tiles[0] && !tiles[1]) return false;
    for (const TileDef* tile : tiles) {
        if (!tile) continue;
        // Moves the bound so that the clamp in update() stops the body 5 from the tile's face. A
        // tile with position.x 100 and size.x 3 reaches from 95 to 125: coming from the left
        // patrolRight becomes 95, from the right patrolLeft becomes 125.
        if (facing == 1)
            patrolRight = std::min(patrolRight, tile->position.x - 5.0f);
        else
            patrolLeft = std::max(patrolLeft, tile->position.x + 10.0f * tile->size.x - 5.0f);
    }
    return true;
}

// Checks two points 3 to either side, at head height while rising and at the feet while falling. A
// ceiling only stops the rise; true means a landing. The position is not corrected.
bool Bandit1::collideVertical() {
    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    if (velocity.y > 0.0f) {
        if (solidAt(map, p.x - 3.0f, p.y + 20.0f, p.z) || solidAt(map, p.x + 3.0f, p.y + 20.0f, p.z))
            velocity.y = 0.0f;
    } else if (velocity.y < 0.0f) {
        if (solidAt(map, p.x - 3.0f, p.y, p.z) || solidAt(map, p.x + 3.0f, p.y, p.z)) {
            velocity.y = 0.0f;
            return true;
        }
    }
    return false;
}

int Bandit1::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/, Vec3 direction) {
    if (refusesHits(*this, mode == kDying)) return 0;
    // Crouching shrinks the box, so shots at standing height can pass over.
    const BodyBox body = bodyBoxAt(unit->position + bodyOffset, crouched ? kCrouchedHitSize : kHitSize);
    return strikeEnemy(*this, boxMin, boxMax, damage, body, [&] { startDying(boxMin, boxMax, direction); });
}

void Bandit1::startDying(Vec3 boxMin, Vec3 boxMax, Vec3 direction) {
    // Reads the old mode, so it has to come before kDying is set. updateDying() pulls down only
    // what already falls: a hanging bandit has no speed and would otherwise stay in the air.
    if (mode == kFall || mode == kHang) velocity.y = std::min(velocity.y, -5.0f);
    releaseCarrier();
    mode = kDying;
    timer = 0.75f;
    const Vec3 hc = queryCentre(boxMin, boxMax);
    // One death is for hits more than 15 above the feet or from behind, where the blow travels the
    // way the bandit faces; the other is for the rest. timer is set to go with the chosen
    // animation.
    if (hc.y > unit->position.y + 15.0f || static_cast<float>(facing) * direction.x > 0.0f) {
        playAnimation(unit, Plays::kDie, 0.05f);
        timer = 0.75f;
    } else {
        playAnimation(unit, Plays::kDie2, 0.05f);
        timer = 0.67f;
    }
    dropPickup(level::session(), bonePoint(0));
    spawnBlood(level::world(), hc.x, hc.y, hc.z, bloodSide(direction));
}

void Bandit1::updateDying(float dt) {
    timer -= dt;
    hitFlash = 1.0f;
    velocity.x = Quorvan::floatApproach(velocity.x, 0.0f, 200.0f * dt);
    // Shown once, in the last 0.08 seconds, so the effect covers the moment the body goes away.
    if (!deathEffectShown && timer < 0.08f) {
        World* world = level::world();
        if (world && world->levelScene) {
            const int pelvis = unit->findBone(kPelvis);
            spawnEffect(world->levelScene, "bandit_death", bonePoint(pelvis), unit->rotation);
        }
        deathEffectShown = true;
    }
    // After a landing the speed is 0, so gravity stops acting and the body rests where it fell.
    if (velocity.y < 0.0f) {
        velocity.y -= 300.0f * dt;
        collideVertical();
    }
    if (timer < 0.0f) markDead(*this);
}

Vec3 Bandit1::bonePoint(int bone) const {
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    // A bone that was not found or is out of range gives the unit's own position, so callers pass
    // the result of findBone() unchecked.
    if (!skeleton || bone < 0 || bone >= skeleton->boneCount) return unit->position;
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, skeleton->bones[static_cast<size_t>(bone)].modelPosition);
    return unit->position + turned;
}

void fireBanditGun(Thingy* shooter, Vec3 direction) {
    if (!shooter) return;
    Quorvan::Unit* unit = shooter->unit;
    Quorvan::gManagers->soundManager->playSoundAt("shot1", unit->position, 1.0f);

    // Dropping z keeps the shot in the plane of play; normalizing lets callers pass lengths other
    // than 1, such as (1, 1) for 45 degrees up.
    Vec3 d{direction.x, direction.y, 0.0f};
    Quorvan::vec3Normalize(d);
    // Turns the x axis onto d about z.
    Quorvan::Mat3 turn;
    // The rows of a turn by the angle whose cosine is d.x and sine d.y: for straight up, d = (0,
    // 1), the x axis lands on y.
    const float rows[9] = {d.x, -d.y, 0.0f, d.y, d.x, 0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(rows, rows + 9, turn.m);
    Quat qs;
    Quorvan::quatFromMat3(qs, turn);

    // Out along the rifle from the hand; a unit without the bone fires from its origin.
    Vec3 along;
    Quorvan::quatRotateVec3(along, unit->getBoneRotation(unit->findBone(kGunJoint)), Vec3{-4.0f, 0.0f, 5.0f});
    Vec3 muzzle;
    // The bone's position and the offset along the gun are in the unit's space, so they are turned
    // with the unit before its position is added.
    Quorvan::quatRotateVec3(muzzle, unit->rotation, unit->getBonePosition(kGunJoint) + along);
    muzzle += unit->position;

    World* world = level::world();
    // The sound has already played by now; without a scene only the flash and the bullet are left
    // out.
    if (!world || !world->levelScene) return;
    spawnEffect(world->levelScene, "turret_flash", muzzle, qs);
    world->spawnThingy(ThingyType::Bullet, "bullet", muzzle, qs, 0);
}
