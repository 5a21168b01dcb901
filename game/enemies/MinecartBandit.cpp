/*
 * Drives a rider and his cart as one body with two states, riding and tumbling, switched once by
 * knockOut. The cart's position leads when there is a cart: update reads it, lets ride or tumble
 * change it, then writes it to both units. A ram inside ride or a shot through hit can start the
 * knock-out, and the tumble takes over from the next update. The tint comes last, since tumble
 * refreshes the flash it reads.
 */
#include "game/enemies/MinecartBandit.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kHalfPi = Quorvan::kPi / 2.0f;

Quat turnAbout(float angle, Vec3 axis) {
    Quat q;
    Quorvan::quatFromAxisAngle(q, angle, axis);
    return q;
}

// Blends from the fixed base colour, never from the material's present one, so repeated calls do
// not darken it. With a white base and f 0.3 the result is 0.85, 0.7, 0.7. The null check covers a
// bandit without a cart.
void tint(Quorvan::Unit* unit, const float base[4], float f) {
    if (!unit) return;
    const float red[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    for (Quorvan::SubMeshInstance& instance : unit->submeshes)
        if (instance.material)
            for (int i = 0; i < 4; ++i) instance.material->colour[i] = base[i] * (1.0f - f) + red[i] * f;
}

}  // namespace

MinecartBandit::MinecartBandit(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 3.0f;
    setAnimation(unit, Plays::kIdle);
    unit->makeMaterialsUnique();
    if (Quorvan::Scene* scene = level::scene()) {
        cartUnit = scene->createUnit("minecart", unit->position, Quat{});
        cartUnit->makeMaterialsUnique();
    }
    // Comes after both units have materials of their own, because it writes colours into them.
    MinecartBandit::updateHitFlash(0.0f, 0.01f);  // named: a constructor runs its own class's version
    boxHalfExtents = Vec3{10.0f, 10.0f, 40.0f};
    Vec3 forward;
    Quorvan::quatAxisZ(forward, unit->rotation);
    // A z axis with no x part counts as facing -1, so facing is never 0.
    facing = forward.x > 0.0f ? 1.0f : -1.0f;
    velocity = Vec3{60.0f * facing, 0.0f, 0.0f};
}

MinecartBandit::~MinecartBandit() {
    if (Quorvan::Scene* scene = level::scene()) scene->destroyUnit(cartUnit);
}

void MinecartBandit::setParam(int key, float value) {
    if (key != 0) return;
    speed = value;
    // Also clears any vertical speed. It relies on the facing that the constructor has set.
    velocity = Vec3{value * facing, 0.0f, 0.0f};
}

void MinecartBandit::update(float time, float dt) {
    Vec3 position = cartUnit ? cartUnit->position : unit->position;
    if (dying)
        tumble(dt, position);
    else
        ride(dt, position);
    if (cartUnit) cartUnit->position = position;
    unit->position = position;
    updateHitFlash(time, dt);
}

void MinecartBandit::ride(float dt, Vec3& position) {
    // At a slope angle of 30 degrees the sine is 0.5, so 15 percent comes off: 60 becomes 51. A
    // negative angle adds speed instead.
    const float cruise = airborne ? speed : speed * (1.0f - 0.3f * Quorvan::floatSin(slopeAngle));
    velocity.x = Quorvan::floatApproach(velocity.x, facing * cruise, 100.0f * dt);
    // Eases towards the target, so a kink between rails does not snap the cart round: at dt 0.02
    // it keeps 70 percent of the old angle and takes 30 percent of the target.
    slopeAngle = slopeAngle * (1.0f - 15.0f * dt) + targetSlopeAngle * 15.0f * dt;
    if (airborne) {
        // In flight the cart falls and its nose sinks.
        velocity.y -= 300.0f * dt;
        targetSlopeAngle = std::max(targetSlopeAngle - 0.3f * dt, -0.4f);
    }
    position += velocity * dt;

    World* world = level::world();
    bool onRail = false;
    if (world) {
        std::vector<Thingy*> rails;
        world->collectGroup(ThingyGroup::Rails, rails);
        for (Thingy* rail : rails) {
            // The type id is what makes the cast below valid, so other members of the group are
            // passed over.
            if (!rail || rail->typeId != ThingyType::RailThingy) continue;
            // There is no break: the remaining rails are sampled too, and after a match they are
            // given airborne as false.
            if (static_cast<RailThingy*>(rail)->sampleAt(position, velocity, targetSlopeAngle, airborne)) {
                onRail = true;
                airborne = false;
                velocity.y = 0.0f;
            }
        }
    }
    if (!onRail && !airborne) {
        // Off the rail's end along its slope.
        airborne = true;
        // Turns the slope into vertical speed: with a sine of 0.5 and 51 along x he leaves at 25.5
        // upwards. Gravity starts with the next step, as the move for this one is done.
        velocity.y = Quorvan::floatSin(slopeAngle) * velocity.x;
    }

    // A quarter turn about y brings the model's z axis to +x or -x, the same axis the constructor
    // read facing from.
    const Quat sideways = turnAbout(facing * kHalfPi, Vec3{0, 1, 0});
    if (cartUnit) {
        cartUnit->rotation = turnAbout(slopeAngle, Vec3{0, 0, 1});
        Quorvan::quatNormalize(cartUnit->rotation);
    }
    Quorvan::quatMultiply(unit->rotation, turnAbout(0.9f * slopeAngle, Vec3{0, 0, 1}), sideways);
    Quorvan::quatNormalize(unit->rotation);

    if (!world) return;
    // Ramming: a narrow tall box, then a wide low one; either strike knocks him out.
    const Vec3 none{};
    int struck =
        world->hitBox(ThingyGroup::Players, this, Vec3{position.x - 2.0f, position.y - 1.0f, position.z},
                      Vec3{position.x + 2.0f, position.y + 20.0f, position.z}, 1.0f, 0, none, false);
    // Tried only when the first box struck nobody, so one ram does not deal its damage twice.
    if (struck == 0)
        struck =
            world->hitBox(ThingyGroup::Players, this, Vec3{position.x - 13.0f, position.y + 3.0f, position.z},
                          Vec3{position.x + 13.0f, position.y + 8.0f, position.z}, 1.0f, 0, none, false);
    if (struck != 0) knockOut();
}

void MinecartBandit::tumble(float dt, Vec3& position) {
    const float before = deathTimer;
    deathTimer -= dt;
    // Comparing the timer before and after the step catches the one step that crosses zero, such
    // as 0.01 to -0.01, so the burst comes once. The object is dead only in a later step, past
    // -0.5.
    if (before > 0.0f && deathTimer <= 0.0f) {
        unit->visible = false;
        if (Quorvan::Scene* scene = level::scene()) {
            Vec3 pelvis;
            // The bone position is relative to the unit, so it is turned by the unit's rotation
            // before the position is added.
            Quorvan::quatRotateVec3(pelvis, unit->rotation,
                                    unit->getBonePosition("bandit_rig|slaveskeleton|pelvis"));
            spawnEffect(scene, "bandit_death", unit->position + pelvis, unit->rotation);
        }
    } else if (before <= 0.0f && deathTimer < -0.5f) {
        dead = true;
    }

    velocity.z = Quorvan::floatApproach(velocity.z, 0.0f, 40.0f * dt);
    velocity.y -= 300.0f * dt;
    position += velocity * dt;

    spinRate = Quorvan::floatApproach(spinRate, 0.0f, dt);
    Quat cartTurn = cartUnit ? cartUnit->rotation : unit->rotation;
    // The left factor is passed as a copy because cartTurn is also the output.
    Quorvan::quatMultiply(cartTurn, Quat(cartTurn), turnAbout(spinRate * dt, spinAxis));
    Quorvan::quatNormalize(cartTurn);
    if (cartUnit) cartUnit->rotation = cartTurn;
    // Unlike in ride, the body follows the cart's full rotation, so the two tumble as one piece.
    Quorvan::quatMultiply(unit->rotation, cartTurn, turnAbout(facing * kHalfPi, Vec3{0, 1, 0}));
    Quorvan::quatNormalize(unit->rotation);
    // Body and cart stay tinted while they tumble.
    hitFlash = 1.0f;
}

void MinecartBandit::knockOut() {
    dying = true;
    // Each random value into its own local, in this order: the sign, the sideways speed, then the
    // spin axis's z, y and x, then the spin rate.
    const float sign = (Quorvan::randomInt() & 1) ? 1.0f : -1.0f;
    const float sideways = Quorvan::randomRange(50.0f, 70.0f);
    // Keeps 30 percent of the forward speed. Against a pull of 300 the upward 50 lasts a sixth of
    // a second, a hop of about 4 units before the fall.
    velocity = Vec3{0.3f * velocity.x, 50.0f, sign * sideways};
    const float axisZ = Quorvan::randomRange(0.0f, 0.7f);
    const float axisY = Quorvan::randomRange(-0.7f, 0.7f);
    const float axisX = Quorvan::randomRange(0.7f, 1.0f);
    // The x part is at least 0.7 in size, so the vector is never zero when normalised and the roll
    // about x stays strong. It shares its sign with the sideways speed.
    Quorvan::vec3Normalized(spinAxis, Vec3{sign * axisX, axisY, facing * axisZ});
    spinRate = Quorvan::randomRange(3.0f, 5.0f);
    deathTimer = 0.6f;
    playAnimation(unit, Plays::kDie2, 0.05f);
    tellSpawningEventAndForget(*this);
}

int MinecartBandit::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                        Vec3 /*direction*/) {
    // Knocked out he takes no more hits, so no shot can repeat the knock-out.
    if (refusesHits(*this, dying)) return 0;
    if (!bodyBoxStruck(bodyBoxAt(unit->position, kHitSize), boxMin, boxMax)) return 0;
    return strikeBody(*this, damage, [this] { knockOut(); });
}

void MinecartBandit::updateHitFlash(float /*time*/, float dt) {
    // A full flash fades in a third of a second. While tumbling it is set back to 1 just before
    // this, so it stays near full.
    hitFlash = Quorvan::floatClamp(hitFlash - 3.0f * dt, 0.0f, 1.0f);
    const float f = 0.3f * hitFlash;
    tint(unit, colour, f);
    tint(cartUnit, colour, f);
}
