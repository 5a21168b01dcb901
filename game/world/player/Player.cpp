#include "game/world/player/Player.h"

#include "game/shell/GameCamera.h"
#include "game/shell/Level.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

Player::Player(Quorvan::Unit* unit, int playerKind) : Thingy(unit, 0), kind(playerKind) {
    if (GameCamera* camera = level::camera()) camera->target = this;
}

Player::~Player() {
    GameCamera* camera = level::camera();
    if (camera && camera->target == this) camera->target = nullptr;
    delete weapon;
}

PlayerWeapon* Player::heldWeapon(std::uint64_t serial) const {
    return weapon && weapon->serial == serial ? weapon : nullptr;
}

void Player::setGravityFrame(Quorvan::Vec3 up, Quorvan::Vec3 right) {
    using Quorvan::Vec3;
    inGravityField = true;
    const Vec3 world = gravityRight * velocity.x + gravityUp * velocity.y;
    gravityUp = up;
    gravityRight = right;
    if (up.y > 0.5f) {
        velocity = Vec3{world.x, world.y, world.z};
        targetRollAngle = 0.0f;
    } else if (up.y < -0.5f) {
        velocity = Vec3{world.x, -world.y, world.z};
        targetRollAngle = kPi;
    } else if (up.x > 0.5f) {
        velocity = Vec3{world.y, world.x, world.z};
        targetRollAngle = -kPi / 2.0f;
    } else if (up.x < -0.5f) {
        velocity = Vec3{world.y, -world.x, world.z};
        targetRollAngle = kPi / 2.0f;
    }
}
