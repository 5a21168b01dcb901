/*
 * Runs a bandit that waits hidden, pops up to shoot and goes down again, driven by mode. While
 * hidden, update calls watch, which looks for a player and starts the up mode; popUp then works
 * through kUpSequence, with step as its index, and goes back to hidden. A killing hit starts the
 * dying mode, which nothing here leaves. timer and step mean something else in each mode, so every
 * change of mode must leave them as the next one expects.
 */
#include "game/enemies/HatchBandit.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"

using Quorvan::Vec3;

namespace {

// The up sequence: how long each step waits, the animation it then plays, whether it shoots.
struct UpStep {
    float after;
    const AnimationPlay* animation;
    bool shoots;
};
// Each wait counts from the step before: shots come about 0.6 and 1.4 s after popping up, the way
// down starts at 2.1 and hiding at 2.4. The last row only waits, and the bandit can still be hit
// during it.
constexpr UpStep kUpSequence[] = {
    {0.6f, &HatchBandit::Plays::kFire, true},
    {0.8f, &HatchBandit::Plays::kFire, true},
    {0.7f, &HatchBandit::Plays::kDown, false},
    {0.3f, nullptr, false},
};
constexpr int kUpSteps = sizeof(kUpSequence) / sizeof(kUpSequence[0]);

}  // namespace

void hideBanditBody(Quorvan::Unit* unit) {
    for (Quorvan::SubMeshInstance& instance : unit->submeshes)
        if (instance.material && instance.material->name == "bandit1") instance.visible = false;
}

HatchBandit::HatchBandit(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    setAnimation(unit, Plays::kIdleDown);
    unit->makeMaterialsUnique();
    health = 1.0f;
    velocity = Vec3{};
    mode = kHidden;
    step = 0;
    facing = facingFromAxis(unit->rotation);
    // A player already in range and in front at the start must stay 1.35 s, not 0.35, before the
    // bandit pops up. Once a player is seen out of range, watch sets the timer to 0 and this head
    // start is gone.
    timer = -1.0f;
    for (const AnimationPlay* play : {&Plays::kFire, &Plays::kUp, &Plays::kDown})
        setNextAnimation(unit, *play);
}

void HatchBandit::update(float time, float dt) {
    if (mode == kHidden) {
        watch(dt);
    } else if (mode == kUp) {
        popUp(dt);
    } else if (mode == kDying && step == 0) {
        timer -= dt;
        if (timer <= 0.0f) {
            tellSpawningEventAndForget(*this);
            // Closes this branch, so the event is told and the body hidden just once.
            step = 1;
            hideBanditBody(unit);
        }
    }
    updateHitFlash(time, dt);
}

void HatchBandit::watch(float dt) {
    World* world = level::world();
    const Vec3 p = unit->position;
    const Thingy* player = world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
    if (!player) return;
    const float dx = player->unit->position.x - p.x, dy = player->unit->position.y - p.y;
    if (Quorvan::floatAbs(dx) < 40.0f && Quorvan::floatAbs(dy) < 40.0f) {
        const bool inFront = facing > 0 ? p.x < player->unit->position.x : player->unit->position.x < p.x;
        // Time behind the bandit adds nothing but takes nothing away; only leaving the range
        // clears the count.
        if (inFront) timer += dt;
        // Closer than 7 sideways it pops up at once, even for a player behind it.
        if (timer > 0.35f || Quorvan::floatAbs(dx) < 7.0f) {
            mode = kUp;
            step = 0;
            playAnimation(unit, Plays::kUp, 0.05f);
            timer = 0.0f;
        }
    } else {
        timer = 0.0f;
    }
}

void HatchBandit::popUp(float dt) {
    const Vec3 p = unit->position;
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 4.0f}, Vec3{p.x + 3.0f, p.y + 9.0f, p.z + 4.0f});
    timer += dt;
    const UpStep& current = kUpSequence[step];
    if (timer <= current.after) return;
    if (current.animation) playAnimation(unit, *current.animation, 0.1f);
    timer = 0.0f;
    if (current.shoots) fireBanditGun(this, Vec3{static_cast<float>(facing), 0.0f, 0.0f});
    // Keeps step inside the table for the next call. timer is already 0 here, so watch starts a
    // fresh count.
    if (++step >= kUpSteps) {
        step = 0;
        mode = kHidden;
    }
}

int HatchBandit::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                     Vec3 direction) {
    // Hits count only while up. Refusing them while dying also keeps a second hit from running the
    // death again.
    if (refusesHits(*this, mode != kUp)) return 0;
    const Vec3 p = unit->position;
    // A function takes the place of a death description, since this bandit stays on to play its
    // death. It captures locals by reference, so it must run before strikeEnemy returns.
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(p, kHitSize), [&] {
        mode = kDying;
        playAnimation(unit, Plays::kDie, 0.05f);
        // Gives the death animation 0.75 s before update tells the event and hides the body.
        timer = 0.75f;
        step = 0;
        for (float& c : colour) c = 1.0f;
        boxOffset = Vec3{0.0f, -1000.0f, 0.0f};  // homing shots stop steering to it
        dropPickup(level::session(), Vec3{p.x, p.y + 4.0f, p.z});
        const Vec3 blood = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), blood.x, blood.y, blood.z, bloodSide(direction));
    });
}
