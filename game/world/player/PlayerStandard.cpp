#include "game/world/player/PlayerStandard.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/world/MovingLadder.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerCartState.h"
#include "game/world/player/PlayerClimbState.h"
#include "game/world/player/PlayerHurt.h"
#include "game/world/player/PlayerInAirState.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerMoves.h"
#include "game/world/player/PlayerOnGroundState.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

// How far inside the left and right camera bounds the player stops. The bounds are the screen's
// edges once the camera stands against them: here his body, whose strides and flung arms reach about
// 10 to either side, stays on the screen and clear of the health bars along its sides (his own on
// the left, a boss's on the right, each within 6 of the edge at the camera's distance).
constexpr float kSideBoundInset = 15.0f;

// The bone whose sub-tree the arm recoil moves: the right arm.
const char* const kRightShoulder = "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder";

void playSound(const char* name) {
    Quorvan::gManagers->soundManager->playSound(name, 1.0f);
}

}  // namespace

PlayerStandard::PlayerStandard(Quorvan::Unit* unitArg) : Player(unitArg, 0) {
    cameraOffsetSpeed = 0.0f;
    inGravityField = false;
    dying = false;
    minecart = ThingyRef{};
    unit->scale = Vec3{1.3f, 1.3f, 1.3f};
    playAnimation(unit, PlayerMoves::kIdle, 0.1f);

    states[kOnGround] = new PlayerOnGroundState(this);
    states[kInAir] = new PlayerInAirState(this);
    states[kHurt] = new PlayerHurt(this);
    states[kClimbing] = new PlayerClimbState(this);
    states[kInCart] = new PlayerCartState(this);
    stateIndex = kOnGround;

    // The arm recoil is a layer over whatever plays that moves the right arm only.
    Quorvan::Skeleton* skeleton = unit->skeleton;
    if (Quorvan::Animation* recoil =
            skeleton ? skeleton->getAnimation(PlayerMoves::kArmRecoil.name) : nullptr) {
        recoil->additive = true;
        skeleton->setAnimationBoneMask(recoil, 0, true);
        // An unknown bone (-1) would unmask the whole skeleton again.
        const int arm = unit->findBone(kRightShoulder);
        if (arm >= 0) skeleton->setAnimationBoneMask(recoil, arm, false);
        recoil->layer = 1;
    }

    ladderCooldown = 0.0f;
    centre = unit->position + Vec3{0, 10, 0};
    gravityUp = Vec3{0, 1, 0};
    gravityRight = Vec3{1, 0, 0};
    cameraUpdated = false;
    targetRollAngle = rollAngle = 0.0f;
    idleTime = 0.0f;
}

PlayerStandard::~PlayerStandard() {
    for (PlayerState*& state : states) {
        delete state;
        state = nullptr;
    }
}

float PlayerStandard::now() const {
    return unit->timer ? static_cast<float>(unit->timer->total) : 0.0f;
}

void PlayerStandard::update(float time, float dt) {
    const Vec3 start = unit->position;
    if (ladderCooldown > 0.0f) ladderCooldown -= dt;
    unit->setSubmeshVisible(0, true);
    unit->setSubmeshVisible(1, false);
    cameraUpdated = false;

    states[stateIndex]->update(time, dt);

    centre += gravityUp * (velocity.y * dt) + gravityRight * (velocity.x * dt);
    placeUnit(dt);
    updateCamera(0.0f, dt);
    centre += pushVelocity * dt;
    pushVelocity = Vec3{};
    contactNormal = Vec3{};

    collideWithPlatforms();
    collideWithTiles(dt > 0.0f ? (unit->position - start) / dt : Vec3{});
    // A cutscene or a boss intro that drives the player may take it beyond the bounds.
    if (!input->overrideActive) clampToCamera();
    collectPickups();

    if (healthBar) {
        healthBar->target = health / maxHealth;
        if (healthBar->visible) healthBar->update(dt);
    }
    updateHitFlash(time, dt);
    if (input->overrideActive) input->endOverrideStep();
    placeUnit(0.0f);
    // Where the feet came to rest, after the tile push (which moves the centre only): on a one-way
    // top they rest at its top, so it holds him in the next update however far he sinks into it in
    // one step (a long step, a hurt fall that no landing stops).
    previousPosition = unit->position;

    if (!inGravityField && gravityUp.y < 1.0f) setGravityFrame(Vec3{0, 1, 0}, Vec3{1, 0, 0});
    inGravityField = false;
}

void PlayerStandard::placeUnit(float dt) {
    float target = yaw;
    // These frames mirror the running direction.
    if (gravityUp.y < -0.5f || gravityUp.x > 0.5f) target = -target;
    if (dt > 0.0f) {
        shownYaw = shownYaw * (1.0f - 10.0f * dt) + target * 10.0f * dt;
        rollAngle = rollAngle * (1.0f - 10.0f * dt) + targetRollAngle * 10.0f * dt;
    }
    const Quat roll{Quorvan::floatCos(rollAngle / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(rollAngle / 2.0f)};
    const Quat turn{Quorvan::floatCos(shownYaw / 2.0f), 0.0f, Quorvan::floatSin(shownYaw / 2.0f), 0.0f};
    Quat rotation;
    Quorvan::quatMultiply(rotation, roll, turn);
    Quorvan::quatNormalize(rotation);
    unit->rotation = rotation;
    // The body rolls about its centre.
    Vec3 up;
    Quorvan::quatRotateVec3(up, roll, Vec3{0, 10, 0});
    unit->position = centre - up;
}

MovingLadder* PlayerStandard::movingLadder() const {
    const World* world = level::world();
    return world ? asMovingLadder(world->resolve(ladder)) : nullptr;
}

Thingy* PlayerStandard::ridden() const {
    const World* world = level::world();
    return world ? world->resolve(minecart) : nullptr;
}

Thingy* PlayerStandard::floorObject() const {
    if (Thingy* platform = Player::floorObject()) return platform;
    return stateIndex == kInCart ? ridden() : nullptr;
}

bool PlayerStandard::changeState(int index) {
    if (index < 0 || index >= kStateCount || !states[index]) return false;
    const float t = now();
    states[stateIndex]->exit(t, index);
    states[index]->enter(t, stateIndex);
    stateIndex = index;
    return true;
}

void PlayerStandard::teleport(float x, float y, float z) {
    playAnimation(unit, PlayerMoves::kIdle, 0.0f);
    const float t = now();
    states[stateIndex]->exit(t, kOnGround);
    states[kOnGround]->enter(t, 255);
    stateIndex = kOnGround;
    yaw = shownYaw = kPi / 2.0f;
    facing = 1;
    velocity = Vec3{};
    const Vec3 to{x, y, z};
    centre += to - unit->position;
    unit->position = to;
}

void PlayerStandard::updateCamera(float direction, float dt) {
    if (cameraUpdated) return;
    cameraUpdated = true;
    Vec3& offset = cameraOffset;
    if (gravityUp.x > 0.5f || gravityUp.x < -0.5f) {
        // On a side wall the view looks away from the wall.
        cameraOffsetSpeed = 0.0f;
        offset.y = Quorvan::floatApproach(offset.y, 0.0f, 40.0f * dt);
        offset.x = Quorvan::floatApproach(offset.x, gravityUp.x > 0.5f ? 20.0f : -20.0f, 40.0f * dt);
        return;
    }
    offset.y = Quorvan::floatApproach(offset.y, gravityUp.y > 0.5f ? 10.0f : -10.0f, 40.0f * dt);
    if (direction == 0.0f)
        idleTime += dt;
    else
        idleTime = 0.0f;
    const float limit = stateIndex == kInCart ? 40.0f : 20.0f;
    cameraOffsetSpeed = Quorvan::floatApproach(cameraOffsetSpeed, 30.0f * direction, 90.0f * dt);
    offset.x = Quorvan::floatClamp(offset.x + cameraOffsetSpeed * dt, -limit, limit);
    if (idleTime > 2.0f) {
        // After two idle seconds the look-ahead drifts back, faster the farther out it is.
        const float f = Quorvan::floatClamp((idleTime - 2.0f) * 0.5f, 0.0f, 1.0f);
        offset.x = offset.x * (1.0f - 0.1f * Quorvan::floatAbs(offset.x) * f * dt);
    }
}

void PlayerStandard::clampToCamera() {
    GameCamera* camera = level::camera();
    if (!camera) return;
    Vec3 p = unit->position;
    const Vec3& lo = camera->boundsMin;
    const Vec3& hi = camera->boundsMax;
    clampToSideBounds(*camera, p, kSideBoundInset);
    if (p.y > hi.y - 10.0f) camera->cameraEdgeHit(GameCamera::kSideTop, p);
    if (p.y < lo.y && !camera->cameraEdgeHit(GameCamera::kSideBottom, p) && p.y < lo.y - 20.0f) die(false);
    centre += p - unit->position;
    unit->position = p;
}

int PlayerStandard::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float /*damage*/, int /*kind*/,
                        Vec3 direction) {
    if (dying || hitFlash > 0.0f) return 0;
    Vec3 lo, hi;
    bodyBox(lo, hi);
    if (!(hi.x > boxMin.x && lo.x < boxMax.x && hi.y > boxMin.y && lo.y < boxMax.y)) return 0;

    const Vec3 feet = centre - gravityUp * 10.0f;

    if (direction.x == 0.0f) direction.x = feet.x - (boxMin.x + boxMax.x) / 2.0f;
    const int side = direction.x < 0.0f ? -1 : 1;
    // Struck from behind when the blow pushes the way the player faces.
    if (side == facing)
        playAnimation(unit, PlayerMoves::kHurtBack, 0.05f);
    else
        playAnimation(unit, PlayerMoves::kHurtFront, 0.08f);
    hitFlash = 1.0f;
    velocity = Vec3{30.0f * static_cast<float>(side), 50.0f, 0.0f};
    if (GameCamera* camera = level::camera()) {
        camera->shakeAmount = 1.5f;
        camera->shakeDecay = 4.0f;
    }
    playSound("playerhurt");
    setWeapon(kDefaultGun);  // a hit costs the special gun
    // Riding a cart keeps the player in it (the cart state's own hurt); anywhere else it is hurt.
    const bool inCart = stateIndex == kInCart;
    if (inCart)
        static_cast<PlayerCartState*>(states[kInCart])->hurt();
    else
        changeState(kHurt);
    health -= 1.0f;
    if (health <= 0.0f) die(!inCart);
    return 1;
}

void PlayerStandard::die(bool skipReaction) {
    if (dying) return;
    dying = true;
    if (!skipReaction) {
        velocity = Vec3{-30.0f * static_cast<float>(facing), 50.0f, 0.0f};
        playAnimation(unit, PlayerMoves::kHurtFront, 0.08f);
        changeState(kHurt);
        playSound("playerhurt");
    }
    // The hurt pose nearly freezes.
    for (const AnimationPlay* hurt : {&PlayerMoves::kHurtFront, &PlayerMoves::kHurtBack})
        setLaterSpeed(unit, *hurt, PlayerMoves::kHurtFrozen);
    health = 0.0f;
    if (MenuStack* menus = level::menus()) menus->openMenu(kMenuDeath);
}

bool PlayerStandard::shoot(bool leftHand, Vec3 shooterVelocity) {
    if (!weapon) return false;
    Vec3 m = handPoint(leftHand);
    m.z = Quorvan::floatClamp(m.z, -1.0f, 1.0f);
    const Vec3 u = unit->position;
    const float f = static_cast<float>(facing);
    // Whatever pose the animation has, the shot leaves 2 ahead and 2 up in the player's frame, at a
    // height along up of 10.5 to 16 above the feet (0 to 9.5 crouching).
    const float low = crouching ? 0.0f : 10.5f, high = crouching ? 9.5f : 16.0f;
    if (gravityUp.y > 0.5f) {
        m = m + Vec3{2.0f * f, 2.0f, 0.0f};
        m.y = Quorvan::floatClamp(m.y, u.y + low, u.y + high);
    } else if (gravityUp.y < -0.5f) {
        m = m + Vec3{2.0f * f, -2.0f, 0.0f};
        m.y = Quorvan::floatClamp(m.y, u.y - high, u.y - low);
    } else if (gravityUp.x > 0.5f) {
        m = m + Vec3{2.0f, 2.0f * f, 0.0f};
        m.x = Quorvan::floatClamp(m.x, u.x + low, u.x + high);
    } else if (gravityUp.x < -0.5f) {
        m = m + Vec3{-2.0f, 2.0f * f, 0.0f};
        m.x = Quorvan::floatClamp(m.x, u.x - high, u.x - low);
    }
    return weapon->fire(now(), m, f, gravityUp, shooterVelocity);
}
