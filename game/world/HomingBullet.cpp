#include "game/world/HomingBullet.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/world/World.h"
#include "game/world/player/PlayerWeapon.h"

using Quorvan::Vec3;

namespace {

constexpr float kSearchSeconds = 0.4f;  // it picks a target only this long after launch
constexpr float kSearchAhead = 40.0f;   // the target nearest this far ahead along the flight
constexpr float kSteerRange = 100.0f;   // steers only toward an aim point nearer than this

}  // namespace

HomingBullet::HomingBullet(Quorvan::Unit* unitArg) : Bullet(unitArg) {
    setVelocity(70.0f);
    float angle = headingAngle();
    if (headSprite) {
        headSprite->width = 3.0f;
        headSprite->height = 3.0f;
        headSprite->setTexture("sprites/homingbullet");
        headSprite->setTexRect(0.0f, 0.0f, 1.0f, 1.0f);
        const float colour[4] = {1.0f, 0.5f, 1.0f, 1.0f};
        for (int i = 0; i < 4; ++i) headSprite->colour[i] = colour[i];
        headSprite->rotation = angle;
    }
    if (tailSprite) {
        tailSprite->visible = false;
        tailSprite->rotation = angle;
    }
}

HomingBullet::~HomingBullet() {
    reportShotGone(shooter, weaponSerial, shotId);
}

void HomingBullet::update(float /*time*/, float dt) {
    World* world = level::world();
    Vec3& p = unit->position;
    searchTime += dt;
    bool steered = false;
    if (searchTime < kSearchSeconds) {
        Vec3 ahead;
        Quorvan::vec3Normalized(ahead, velocity);
        Vec3 search = p + ahead * kSearchAhead;
        if (Thingy* target =
                world ? world->findNearest(targetGroup, search.x, search.y, search.z) : nullptr) {
            Vec3 aim = target->unit->position + target->boxOffset;
            if (Quorvan::vec3Length(aim - p) < kSteerRange) {
                float desired = Quorvan::floatClamp((aim.y - p.y) * 5.0f, -100.0f, 100.0f);
                velocity.y = velocity.y * (1.0f - 4.0f * dt) + desired * 4.0f * dt;
                steered = true;
            }
        }
    }
    if (!steered) velocity.y = velocity.y * (1.0f - 7.0f * dt);
    // The horizontal speed eases toward 90 in the direction of travel.
    velocity.x = velocity.x * (1.0f - dt) + (velocity.x > 0.0f ? 90.0f : -90.0f) * dt;
    p += velocity * dt;
    // One impact ends the step, whatever else the bullet touches there.
    if (strike(Vec3{1.0f, 0.8f, 1.0f}, 1.0f) != 0 || inSolidTile() || inPlatform()) {
        impact();
        return;
    }
    leaveScreen();
    placeTrail();
}
