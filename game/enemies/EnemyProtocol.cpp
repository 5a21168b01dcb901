/*
 * Answers hits on enemies in layers: a refusal check, an overlap test of two boxes, then the
 * strike that takes health and may run a death callback. Blockers use the overlap test alone, so a
 * shot costs them no health. Contact damage goes the other way, from an enemy to the players
 * through the world. These functions keep no state of their own; what they change is the enemy
 * passed in or the level's camera.
 */
#include "game/enemies/EnemyProtocol.h"

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

using Quorvan::Vec3;

// With no rotation, local z stays (0, 0, 1), so x is 0 and the answer is -1.
int facingFromAxis(const Quorvan::Quat& rotation, Vec3 localAxis) {
    Vec3 direction;
    Quorvan::quatRotateVec3(direction, rotation, localAxis);
    return direction.x > 0.0f ? 1 : -1;
}

BodyBox bodyBoxAt(Vec3 at, float halfWidth, float bottom, float top) {
    return BodyBox{Vec3{at.x - halfWidth, at.y + bottom, at.z}, Vec3{at.x + halfWidth, at.y + top, at.z}};
}

BodyBox bodyBoxAt(Vec3 at, const HitSize& size) {
    return BodyBox{Vec3{at.x + size.x0, at.y + size.y0, at.z}, Vec3{at.x + size.x1, at.y + size.y1, at.z}};
}

// Boxes that only share an edge miss: a body from x 0 to 4 is not struck by a query box that
// starts at x 4.
bool bodyBoxStruck(const BodyBox& body, Vec3 boxMin, Vec3 boxMax) {
    return boxMin.x < body.max.x && boxMax.x > body.min.x && boxMin.y < body.max.y && boxMax.y > body.min.y;
}

int contactDamage(Thingy& enemy, Vec3 boxMin, Vec3 boxMax) {
    World* world = level::world();
    if (!world) return 0;
    return world->hitBox(ThingyGroup::Players, &enemy, boxMin, boxMax, 1.0f, 0, Vec3{}, false);
}

bool refusesHits(const Thingy& body, bool classRefuses) {
    return classRefuses || body.dead || body.health <= 0.0f;
}

// struck and die both see the health already reduced. The flash is written after die returns, so
// die must leave the enemy object in existence.
int strikeBody(Thingy& enemy, float damage, const std::function<void()>& die,
               const std::function<void()>& struck) {
    if (refusesHits(enemy)) return 0;
    enemy.health -= damage;
    Quorvan::gManagers->soundManager->playSoundAt("hit", enemy.unit->position, 1.0f);
    if (struck) struck();
    if (enemy.health <= 0.0f && die) die();
    enemy.hitFlash = 1.0f;
    return 1;
}

int strikeEnemy(Thingy& enemy, Vec3 boxMin, Vec3 boxMax, float damage, const BodyBox& body,
                const std::function<void()>& die) {
    if (refusesHits(enemy)) return 0;
    if (!bodyBoxStruck(body, boxMin, boxMax)) return 0;
    return strikeBody(enemy, damage, die);
}

int strikeEnemy(Thingy& enemy, Vec3 boxMin, Vec3 boxMax, float damage, const BodyBox& body, EnemyDeath death,
                Vec3 direction) {
    // Capturing by reference holds because strikeBody runs the callback before this function
    // returns. A blood point set by the caller is kept.
    return strikeEnemy(enemy, boxMin, boxMax, damage, body, [&] {
        if (!death.bloodAt) death.bloodAt = queryCentre(boxMin, boxMax);
        killEnemy(enemy, death, bloodSide(direction));
    });
}

int blockerHit(const BodyBox& body, Vec3 boxMin, Vec3 boxMax) {
    return bodyBoxStruck(body, boxMin, boxMax) ? 1 : 0;
}

int squareBlockerHit(Thingy* self, Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float /*damage*/,
                     int /*kind*/, Vec3 /*direction*/) {
    return blockerHit(bodyBoxAt(self->unit->position, kBlockerSquare), boxMin, boxMax);
}

int bloodSide(Vec3 direction) {
    return direction.x >= 0.0f ? -1 : 1;
}

Vec3 queryCentre(Vec3 boxMin, Vec3 boxMax) {
    return (boxMin + boxMax) * 0.5f;
}

Thingy* nearestPlayer(const Thingy& object) {
    const World* world = level::world();
    const Vec3& p = object.unit->position;
    return world ? world->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
}

void shakeCamera(float amount, float decay) {
    if (GameCamera* camera = level::camera()) {
        camera->shakeAmount = amount;
        camera->shakeDecay = decay;
    }
}
