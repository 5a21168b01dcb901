#include "game/world/player/Player.h"

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/shell/GameCamera.h"
#include "game/shell/Level.h"
#include "game/shell/Session.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerInput.h"

using Quorvan::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

Player::Player(Quorvan::Unit* unit, int playerKind) : Thingy(unit, 0), kind(playerKind) {
    pushVelocity = Vec3{};
    cameraOffset = Vec3{0, 10, 0};

    const Session* session = level::session();
    const float k = session ? session->physicsFactor : 1.0f;
    gravity = 300.0f * k;
    jumpHoldGravity = 60.0f * k;
    maxFallSpeed = (k >= 0.9f || k <= 0.1f) ? 130.0f : 100.0f;

    health = maxHealth = 4.0f;
    input = new PlayerInput();
    velocity = Vec3{};
    facing = 1;
    yaw = kPi / 2.0f;
    crouching = false;
    // Both forms start in the normal frame with the centre above the feet; nothing reads the
    // collision before the first update has cleared it.
    gravityUp = Vec3{0, 1, 0};
    gravityRight = Vec3{1, 0, 0};
    centre = unit->position + Vec3{0, 10, 0};
    contactNormal = Vec3{};

    if (GameCamera* camera = level::camera()) camera->target = this;

    shownYaw = yaw;
    platform = ThingyRef{};
    previousPosition = unit->position;
    unit->makeMaterialsUnique();
    updateHitFlash(0.0f, 0.1f);
}

Player::~Player() {
    GameCamera* camera = level::camera();
    if (camera && camera->target == this) camera->target = nullptr;
    delete input;
}

void Player::updateHitFlash(float /*time*/, float dt) {
    using Quorvan::floatClamp;
    if (health > 0.0f) hitFlash = floatClamp(hitFlash - 0.6f * dt, 0.0f, 1.0f);
    const float g = floatClamp(20.0f * hitFlash, 0.0f, 1.0f);
    const float m = 0.5f * floatClamp(g * (Quorvan::floatCos(50.0f * hitFlash) + 1.0f) / 2.0f, 0.0f, 1.0f);
    const float tint[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        if (!instance.material) continue;
        for (int i = 0; i < 4; ++i) instance.material->colour[i] = colour[i] * (1.0f - m) + tint[i] * m;
    }
}

void Player::setGravityFrame(Vec3 up, Vec3 right) {
    inGravityField = true;
    const Vec3 world = gravityRight * velocity.x + gravityUp * velocity.y;
    gravityUp = up;
    gravityRight = right;
    Vec3 stickX, stickY;
    if (up.y > 0.5f) {
        velocity = Vec3{world.x, world.y, world.z};
        targetRollAngle = 0.0f;
        stickX = Vec3{1, 0, 0}, stickY = Vec3{0, 1, 0};
    } else if (up.y < -0.5f) {
        velocity = Vec3{world.x, -world.y, world.z};
        targetRollAngle = kPi;
        stickX = Vec3{1, 0, 0}, stickY = Vec3{0, -1, 0};
    } else if (up.x > 0.5f) {
        velocity = Vec3{world.y, world.x, world.z};
        targetRollAngle = -kPi / 2.0f;
        stickX = Vec3{0, 1, 0}, stickY = Vec3{1, 0, 0};
    } else if (up.x < -0.5f) {
        velocity = Vec3{world.y, -world.x, world.z};
        targetRollAngle = kPi / 2.0f;
        stickX = Vec3{0, -1, 0}, stickY = Vec3{1, 0, 0};
    } else {
        return;
    }
    if (input) {
        input->stickXAxis = stickX;
        input->stickYAxis = stickY;
    }
}

MovingPlatform* Player::standingPlatform() const {
    const World* world = level::world();
    Thingy* stood = world ? world->resolve(platform) : nullptr;
    // Group 3 holds platforms only.
    return stood && stood->group == 3 ? static_cast<MovingPlatform*>(stood) : nullptr;
}
