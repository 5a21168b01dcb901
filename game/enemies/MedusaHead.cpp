/*
 * Moves a flying enemy whose height depends only on its age, so the weave does not drift however
 * long the steps are. An update puts the smoke where the last step left the head, adds to the age,
 * poses the neck, probes the tiles ahead, then moves the unit and deals contact damage there. The
 * neck reads the same height curve at earlier ages, so no past positions are stored.
 */
#include "game/enemies/MedusaHead.h"

#include <cmath>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

constexpr float kTwoPi = 2.0f * Quorvan::kPi;

}  // namespace

MedusaHead::MedusaHead(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    startPosition = unit->position;
    period = 2.5f;
    amplitude = 20.0f;
    health = 2.0f;
    age = 0.0f;
    Vec3 axisX;
    Quorvan::quatAxisX(axisX, unit->rotation);
    // Only the axis's x part counts: a spawn turned half round about y gives -25 and flies towards
    // -x.
    speedX = 25.0f * axisX.x;
    unit->makeMaterialsUnique();
    if (World* world = level::world(); world && world->levelScene)
        smoke.reset(spawnEffect(world->levelScene, "medusa_smoke", unit->position, unit->rotation));
}

MedusaHead::~MedusaHead() {
    if (smoke) smoke->setEmitting(-1);
}

float MedusaHead::heightAt(float s) const {
    return startPosition.y + amplitude * std::sin(kTwoPi * s / period);
}

float MedusaHead::neckAngleAt(float s) const {
    // Runs 0.5 s ahead, a fifth of the 2.5 s cycle: at age 0 the angle is 0.3 * cos(72 degrees),
    // about 0.09.
    return 0.3f * std::cos(kTwoPi * (s + 0.5f) / period);
}

void MedusaHead::poseNeck(float t, float y) {
    Quorvan::Skeleton* skeleton = unit->skeleton;
    // The neck is bones 1 to 3: a smaller skeleton has nothing to pose.
    if (!skeleton || skeleton->bones.size() < 4) return;
    const float a = neckAngleAt(t);
    turnBone(unit, 1, a, Vec3{0, 0, 1});
    // Just after spawning these earlier ages are negative, which the sine takes as well.
    const float y2 = heightAt(t - 0.05f) - 7.0f * std::sin(neckAngleAt(t - 0.05f));
    const float y3 = heightAt(t - 0.15f) - 9.0f * std::sin(neckAngleAt(t - 0.15f));
    Quorvan::Bone& middle = skeleton->bones[2];
    // Added to the bind position, not the current one, so the offsets never pile up from step to
    // step.
    middle.localPosition = middle.bindLocalPosition + Vec3{0.0f, 0.5f * (y2 - y), 0.0f};
    Quorvan::Bone& tail = skeleton->bones[3];
    tail.localPosition = tail.bindLocalPosition + Vec3{0.0f, 0.66f * (y3 - y2), 0.0f};
}

void MedusaHead::update(float time, float dt) {
    const Vec3 p = unit->position;
    if (smoke) {
        const Quat& r = unit->rotation;
        smoke->setPosition(p.x, p.y, p.z);
        smoke->setRotation(r.w, r.x, r.y, r.z);
    }
    age += dt;
    const float t = age;
    Vec3 next{p.x + speedX * dt, heightAt(t), p.z};
    poseNeck(t, p.y);

    bool inTheWay = false;
    if (const TileMap* map = level::tileMap()) {
        // At speed 25 this looks 5 units ahead. Going from z 4 to 12 at 50 per second takes 0.16
        // s, less than the 0.2 s of warning.
        const float aheadX = next.x + 0.2f * speedX, aheadY = heightAt(t + 0.2f);
        const float points[4][2] = {{aheadX, aheadY - 5.0f},
                                    {aheadX, aheadY + 5.0f},
                                    {next.x, next.y - 5.0f},
                                    {next.x, next.y + 5.0f}};
        for (const auto& point : points)
            if (map->getTileAt(point[0], point[1], p.z, kTileSolid)) {
                inTheWay = true;
                break;
            }
    }
    next.z = Quorvan::floatApproach(p.z, inTheWay ? 12.0f : 4.0f, 50.0f * dt);
    unit->position = next;

    // The depth of 14 either way spans the sidestep: at z 12 the box runs from -2 to 26 and still
    // covers z 4.
    contactDamage(*this, next - Vec3{3.0f, 3.0f, 14.0f}, next + Vec3{3.0f, 3.0f, 14.0f});
    updateHitFlash(time, dt);
}

int MedusaHead::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                    Vec3 direction) {
    return strikeEnemy(*this, boxMin, boxMax, damage, bodyBoxAt(unit->position, kHitSize),
                       EnemyDeath{"bomb1_explosion", false, true}, direction);
}
