/*
 * A small state machine: aimAt turns the aim toward the player and fires, which starts the reload;
 * the reload leads back to aiming, and a deadly hit leads to dying from either. The timer is
 * shared by all of them, counting up while aiming and reloading but down while dying, so each
 * change of mode has to set it anew. setAim turns the aim angle into animation weights. Once
 * dieOut has set step to 1, update only runs the hit flash.
 */
#include "game/enemies/WindowBandit.h"

#include <cmath>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/enemies/HatchBandit.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kQuarterPi = Quorvan::kPi / 4.0f;

// The mix's children (level, up, down) weighed each by its name.
void weigh(Quorvan::AnimationMixState* mix, const AnimationPlay& play, const float weights[3]) {
    if (!mix) return;
    for (int c = 0; c < mix->childCount; ++c)
        for (std::size_t i = 0; i < 3; ++i)
            if (mix->children[c] && mix->children[c]->name() == play.children[i])
                mix->childWeights[c] = weights[i];
}

}  // namespace

WindowBandit::WindowBandit(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    unit->makeMaterialsUnique();
    aim = 0.0f;
    health = 1.0f;
    velocity = Vec3{};
    mode = kAiming;
    step = 0;
    facing = facingFromAxis(unit->rotation);
    // Starting at -1 makes the first shot wait for 1.5 s of aiming on screen.
    timer = -1.0f;
    for (const AnimationPlay& followUp : Plays::kFireFollowUps) setNextAnimation(unit, followUp);
    idleAimMix = createMixState(unit, Plays::kIdleAim);
    fireAimMix = createMixState(unit, Plays::kFireAim);
    // Needs both mixes to exist; with aim 0 it weighs the level child 1 and the others 0 before
    // the stance starts.
    setAim();
    setNextAnimation(unit, Plays::kFireAim);
    setAnimation(unit, Plays::kIdleAim);
    boxOffset = Vec3{0.0f, 12.0f, 0.0f};
}

void WindowBandit::setAim() {
    aim = Quorvan::floatClamp(aim, -kQuarterPi, kQuarterPi);
    const float u = aim / kQuarterPi;
    // At most one of down and up is above zero, so the three weights add up to 1. An aim of pi/8
    // gives level 0.5, up 0, down 0.5.
    const float down = u > 0.0f ? u : 0.0f;
    const float up = -u > 0.0f ? -u : 0.0f;
    const float weights[3] = {1.0f - up - down, up, down};
    weigh(idleAimMix, Plays::kIdleAim, weights);
    weigh(fireAimMix, Plays::kFireAim, weights);
}

void WindowBandit::update(float time, float dt) {
    if (mode == kAiming) {
        aimAt(dt);
    } else if (mode == kReloading) {
        timer += dt;
        // One second here and the half second in aimAt make up the 1.5 s between shots. The aim
        // stands still meanwhile, and this part runs off screen too.
        if (timer > 1.0f) {
            mode = kAiming;
            timer = 0.0f;
        }
    } else if (mode == kDying && step == 0) {
        dieOut(dt);
    }
    updateHitFlash(time, dt);
}

void WindowBandit::aimAt(float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y + 15.0f, p.z) : nullptr;
    const GameCamera* camera = level::camera();
    if (!player || !camera) return;
    // He aims and counts toward his shot only while he is on screen.
    if (!(Quorvan::floatAbs(camera->screenDistance(p.x, p.y + 17.0f, p.z)) < 1.05f)) return;
    const Vec3 target = player->unit->position;
    Vec3 v{target.x - p.x, target.y - p.y, 0.0f};
    const bool behind = facing > 0 ? target.x < p.x : target.x > p.x;
    if (behind) v.x = 0.0f;  // straight above or below him
    // The angle from straight up, less 90 degrees: a target 10 ahead and 10 above gives 45 - 90 =
    // -45 degrees, the full upward aim, and one at equal height gives 0.
    const float wanted = Quorvan::floatClamp(Quorvan::vec3AngleBetween(v, Vec3{0, 1, 0}) - 2.0f * kQuarterPi,
                                             -kQuarterPi, kQuarterPi);
    // Closes 8 * dt of the gap, about 13% at 60 updates per second. Up to a dt of 1/8 s the result
    // stays between two angles within the limits, so the shot below may use it before setAim
    // clamps it.
    aim = aim * (1.0f - 8.0f * dt) + wanted * 8.0f * dt;
    timer += dt;
    if (timer <= 0.5f) {
        setAim();
        return;
    }
    mode = kReloading;
    // The sine is negated because a positive aim points down: facing left with pi/4 gives about
    // (-0.71, -0.71).
    fireBanditGun(this, Vec3{static_cast<float>(facing) * std::cos(aim), -std::sin(aim), 0.0f});
    playAnimation(unit, Plays::kFireAim, 0.05f);
    timer = 0.0f;
    setAim();
}

void WindowBandit::dieOut(float dt) {
    timer -= dt;
    // With 0.6 s set by the hit, the effect comes after about 0.52 s. A long frame can pass both
    // marks at once; the effect still comes before the body is hidden.
    if (!deathEffectShown && timer < 0.08f) {
        deathEffectShown = true;
        Vec3 offset;
        Quorvan::quatRotateVec3(offset, unit->rotation, Vec3{0.0f, 8.0f, 4.0f});
        Quat quarter, turned;
        Quorvan::quatFromAxisAngle(quarter, 2.0f * kQuarterPi, Vec3{1, 0, 0});
        Quorvan::quatMultiply(turned, unit->rotation, quarter);
        if (World* world = level::world(); world && world->levelScene)
            spawnEffect(world->levelScene, "bandit_death", unit->position + offset, turned);
    }
    if (timer <= 0.0f) {
        tellSpawningEventAndForget(*this);
        // Stops update from calling dieOut again, so the event is told once.
        step = 1;
        hideBanditBody(unit);
    }
}

int WindowBandit::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                      Vec3 direction) {
    // Refusing hits from kDying on keeps a second shot from restarting the death or dropping
    // another pickup.
    if (refusesHits(*this, mode >= kDying)) return 0;
    const Vec3 p = unit->position;
    // Facing right at x = 100 the body is centred on 95, so the shot has to meet x 92 to 98.
    const Vec3 body{p.x - kBodyBehind * static_cast<float>(facing), p.y, p.z};
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(body, kHitSize), [&] {
        mode = kDying;
        playAnimation(unit, Plays::kDie, 0.05f);
        timer = 0.6f;
        step = 0;
        for (float& c : colour) c = 1.0f;
        boxOffset = Vec3{0.0f, -1000.0f, 0.0f};
        dropPickup(level::session(), Vec3{p.x + 2.0f * static_cast<float>(facing), p.y + 8.0f, p.z});
        // The blood appears at the centre of the shot's box, not at the body's.
        const Vec3 blood = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), blood.x, blood.y, blood.z, bloodSide(direction));
    });
}
