/*
 * Drives a robot whose idle and charge handlers choose the velocity, after which update moves the
 * body, clamps it to its floor span and swings it round to its facing. Idle brakes, checks behind
 * at scheduled times and searches ahead for a player; charge accelerates until the floor or a
 * deadline runs out, then hands back to idle still rolling. Schedules are absolute times, and hit
 * influences idle by writing one of them.
 */
#include "game/enemies/Robot1.h"

#include <cmath>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

Robot1::Robot1(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    initMaterialColours();
    setAnimation(unit, Plays::kIdle);
    unit->scale = Vec3{2.6f, 2.6f, 2.6f};
    unit->makeMaterialsUnique();
    const Vec3 p = unit->position;
    // Without a tile map the stretch is the robot's own x: it stays where it stands.
    const TileMap* map = level::tileMap();
    spanLeft = map ? static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, -1, 3)) : p.x;
    spanRight = map ? static_cast<float>(map->findFreeSpan(p.x, p.y - 5.0f, p.z, 1, 3)) : p.x;
    health = 5.0f;
    velocity = Vec3{};
    // The constructor is given no time, so a negative value tells updateIdle to start its schedule
    // on the first update.
    stateStartTime = -1.0f;
    state = kIdle;
    turnCheckTime = -1.0f;
    updateCount = 0;
    Vec3 side;
    Quorvan::quatAxisX(side, unit->rotation);
    facing = side.x < 0.0f ? -1 : 1;
    if (World* world = level::world(); world && world->levelScene)
        dustEffect.reset(spawnEffect(world->levelScene, "robot1_wheel_dust", p, unit->rotation));
    boxOffset = Vec3{0.0f, 14.0f, 0.0f};
}

Robot1::~Robot1() {
    // Stopped for good: the scene frees it once its particles are gone.
    if (dustEffect) dustEffect->setEmitting(-1);
}

void Robot1::update(float time, float dt) {
    const Vec3 p = unit->position;
    if (dustEffect) {
        dustEffect->setPosition(p.x, p.y, p.z);
        const Quat& r = unit->rotation;
        dustEffect->setRotation(r.w, r.x, r.y, r.z);
        dustEffect->setEmitting(std::fabs(velocity.x) > 5.0f ? 1 : 0);
    }
    if (state == kIdle)
        updateIdle(time, dt, p);
    else
        updateCharge(time, dt, p);

    Vec3 next = p + velocity * dt;
    next.x = Quorvan::floatClamp(next.x, spanLeft + 5.0f, spanRight - 5.0f);
    unit->position = next;

    // h is half the turn about y, as a quaternion needs: facing 1 gives 0, facing -1 gives -pi/2
    // and so a half turn. The slerp below covers 7 * dt of what remains, 0.14 at a dt of 0.02, so
    // the swing slows as it nears its target.
    const float h = (0.5f * static_cast<float>(facing) - 0.5f) * kPi / 2.0f;
    const Quat target{Quorvan::floatCos(h), 0.0f, Quorvan::floatSin(h), 0.0f};
    Quat turned;
    Quorvan::quatSlerp(turned, unit->rotation, target, 7.0f * dt, false);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;
    updateHitFlash(time, dt);
}

bool Robot1::playerIn(float lo, float hi, Vec3 p, float top) const {
    const World* world = level::world();
    if (!world) return false;
    std::vector<Thingy*> found;
    world->collectInBox(ThingyGroup::Players, Vec3{lo, p.y - 10.0f, -10.0f}, Vec3{hi, p.y + top, 10.0f},
                        found);
    return !found.empty();
}

void Robot1::updateIdle(float time, float dt, Vec3 p) {
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 25.0f, p.z + 4.0f});
    if (stateStartTime < 0.0f) {
        stateStartTime = time;
        nextLookTime = time + 2.0f;
    }
    ++updateCount;
    // Clamping the target 0 into the reach of one step brakes by at most 90 * dt without crossing
    // zero: from 130 at a dt of 0.02 the range is 128.2 to 131.8, giving 128.2.
    velocity.x = Quorvan::floatClamp(0.0f, velocity.x - 90.0f * dt, velocity.x + 90.0f * dt);
    // Zero counts as due, which is how hit asks for an early check; -1 does not.
    if (turnCheckTime >= 0.0f && turnCheckTime < time) {
        turnCheckTime = -1.0f;
        const bool behind =
            facing > 0 ? playerIn(p.x - 100.0f, p.x, p, 20.0f) : playerIn(p.x, p.x + 100.0f, p, 20.0f);
        if (behind) facing = -facing;
    }
    if (nextLookTime < time) {
        nextLookTime = time + Quorvan::randomRange(3.0f, 10.0f);
        playAnimation(unit, Plays::kLook, 0.1f);
        turnCheckTime = time + 1.2f;
    }
    // The search ahead runs on every fourth idle update. A charge can begin only past this line,
    // which is what leaves the count at a multiple of 4 for updateCharge.
    if (updateCount % 4 != 0) return;
    // The window runs from the robot toward the end it faces, at most 80 long: facing right at x =
    // 100, a spanRight of 150 gives 100 to 150, and one of 300 gives 100 to 180.
    float lo = facing > 0 ? p.x : spanLeft, hi = facing > 0 ? spanRight : p.x;
    lo = Quorvan::floatClamp(lo, p.x - 80.0f, p.x + 80.0f);
    hi = Quorvan::floatClamp(hi, p.x - 80.0f, p.x + 80.0f);
    if (!playerIn(lo, hi, p, 20.0f)) return;
    // Too near the end it faces, there is no room for a charge.
    if ((facing < 0 && p.x < spanLeft + 30.0f) || (facing > 0 && p.x > spanRight - 30.0f)) return;
    playAnimation(unit, Plays::kStart, 0.1f);
    state = kCharging;
    chargeDeadline = time + 10.0f;
    stateStartTime = time;
}

void Robot1::updateCharge(float time, float dt, Vec3 p) {
    const float f = static_cast<float>(facing);
    contactDamage(*this, Vec3{p.x + 2.0f * f - 3.0f, p.y, p.z - 4.0f},
                  Vec3{p.x + 2.0f * f + 3.0f, p.y + 17.0f, p.z + 4.0f});
    // The robot gets no push for the first 0.2 s; then it gains 90 a second, reaching 130 from
    // rest in about 1.4 s.
    if (time - stateStartTime > 0.2f)
        velocity.x = Quorvan::floatClamp(130.0f * f, velocity.x - 90.0f * dt, velocity.x + 90.0f * dt);
    // Never backward while charging.
    if ((facing > 0 && velocity.x < 0.0f) || (facing < 0 && velocity.x > 0.0f)) velocity.x = 0.0f;
    // The count stands still while charging, at the multiple of 4 it had at the start: every update.
    if (updateCount % 4 == 0 && playerIn(p.x - 10.0f, p.x + 10.0f, p, 80.0f)) chargeDeadline = time + 0.7f;
    // Passing a player replaces the ten-second deadline: begun at 0 with the player last near at
    // 2, the charge ends just after 2.7. Velocity is kept on leaving, so updateIdle brakes the
    // roll while the clamp in update bounds it.
    if ((facing < 0 && p.x < spanLeft + 37.0f) || (facing > 0 && p.x > spanRight - 37.0f) ||
        chargeDeadline < time) {
        stateStartTime = time;
        state = kIdle;
        nextLookTime = time + 0.8f;
        turnCheckTime = -1.0f;
        playAnimation(unit, Plays::kStop, 0.1f);
    }
}

int Robot1::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/, Vec3 direction) {
    const Vec3 p = unit->position;
    EnemyDeath death{"bomb1_explosion", false, true};
    death.dropAt = death.effectAt = p + Vec3{0.0f, 10.0f, 0.0f};
    const int struck = strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(p, kHitSize),
                                   [&] { killEnemy(*this, death, bloodSide(direction)); });
    // Shot while idle: it looks behind on its next update.
    if (struck && state == kIdle) turnCheckTime = 0.0f;
    return struck;
}
