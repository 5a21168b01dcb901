#include "game/world/player/PlayerRocket.h"

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/TilePush.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerInput.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

// The fire recoil moves this bone's sub-tree only: the right arm.
const char* const kRightShoulder = "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder";

// The view shows the camera bounds exactly, so the clamp keeps the whole drawn body inside them:
// the tail reaches 10.6 behind the origin and the nose 9.9 ahead, the rider's head 14.9 above it
// and the rocket 4.1 below (the bob, the hurt and flight poses and the nearer side's perspective
// at the edges of every window shape taken in), each with a unit or so to spare.
constexpr float kSideInset = 12.0f;
constexpr float kTopInset = 16.0f;
constexpr float kBottomInset = 5.0f;
// Crushed once the advancing left edge has pushed it 1 past the clamp, its tail then at the edge.
constexpr float kCrushInset = kSideInset - 1.0f;

// The stick's pull on one axis of the velocity: from a deflection of 0.1 on, toward 45 x the
// stick at 200 a second squared, stopped by a contact it pushes into unless an outside push drives
// it that way too; below that the speed brakes at 180.
float steer(float v, float stick, float contact, float push, float dt) {
    if (Quorvan::floatAbs(stick) < 0.1f) return Quorvan::floatApproach(v, 0.0f, 180.0f * dt);
    v = Quorvan::floatApproach(v, 45.0f * stick, 200.0f * dt);
    if (contact * v < 0.0f && push * v >= 0.0f) v = 0.0f;
    return v;
}

float clampUnit(float v) {
    return Quorvan::floatClamp(v, -1.0f, 1.0f);
}

}  // namespace

PlayerRocket::PlayerRocket(Quorvan::Unit* unitArg) : Player(unitArg, 1) {
    blendX = blendY = 0.0f;
    unit->scale = Vec3{1.3f, 1.3f, 1.3f};

    if (Quorvan::Skeleton* skeleton = unit->skeleton) {
        flyMix = skeleton->createMixState(kFly.name);
        // A child the skeleton lacks is left out; the others keep their own weights.
        for (int i = 0; i < kFlyChildren; ++i) {
            Quorvan::Animation* child = skeleton->getAnimation(kFly.children[static_cast<std::size_t>(i)]);
            if (!child || !flyMix->addChild(child)) continue;
            flyChild[i] = flyMix->childCount - 1;
            flyMix->childWeights[flyChild[i]] = i == 0 ? 1.0f : 0.0f;
        }
        playAnimation(unit, kFly, 0.1f);

        if (Quorvan::Animation* fire = skeleton->getAnimation(kFire.name)) {
            fire->additive = true;
            skeleton->setAnimationBoneMask(fire, 0, true);
            // An unknown bone (-1) would unmask the whole skeleton again.
            const int arm = unit->findBone(kRightShoulder);
            if (arm >= 0) skeleton->setAnimationBoneMask(fire, arm, false);
            fire->layer = 1;
        }
    }

    if (Quorvan::Scene* scene = level::scene())
        exhaust.reset(spawnEffect(scene, "rocket", unit->position - Vec3{10, 0, 0}, unit->rotation));
    exhaustBone = unit->findBone("rocket");

    truePosition = scrollBase = unit->position;
    // Named: a constructor's calls run this class's own versions, as a reader should see.
    PlayerRocket::updateHitFlash(0.0f, 0.1f);
    scrollSpeed = 30.0f;
    scrollOffset = 0.0f;
    PlayerRocket::updateCamera(1.0f, 0.0f);
}

PlayerRocket::~PlayerRocket() {
    if (exhaust) exhaust->finished = true;
    exhaust.reset();
}

void PlayerRocket::update(float time, float dt) {
    const bool titleOpen = level::titleShowing();
    unit->position = truePosition;
    if (!titleOpen) updateCamera(0.0f, dt);
    control(dt, titleOpen);

    shownYaw = shownYaw * (1.0f - 10.0f * dt) + yaw * 10.0f * dt;
    Quat turn{Quorvan::floatCos(shownYaw / 2.0f), 0.0f, Quorvan::floatSin(shownYaw / 2.0f), 0.0f};
    Quorvan::quatNormalize(turn);
    unit->rotation = turn;

    if (!titleOpen) {
        updateBlendWeights(dt);
        unit->position += velocity * dt + pushVelocity * dt;
        pushVelocity = Vec3{};
        contactNormal = Vec3{};

        // The tile collision and the crush may explode the rocket; the update still runs to its end.
        collideWithPlatforms();
        clampToCamera();
        collideWithTiles();
        checkEdgeCrush();

        collectPickups();
        if (healthBar) {
            healthBar->target = health / maxHealth;
            if (healthBar->visible) healthBar->update(dt);
        }
        updateHitFlash(time, dt);
        previousPosition = truePosition = unit->position;
        unit->position = truePosition + Vec3{0.0f, Quorvan::floatSin(3.0f * time), 0.0f};
    }
    // The gravity field reads the centre of every player; the rocket's is its body's.
    centre = unit->position + Vec3{0, 10, 0};
    // An override press is one press, as a key's is: without this a held override button would
    // read as pressed in every update.
    if (input->overrideActive) input->endOverrideStep();
}

void PlayerRocket::control(float dt, bool titleOpen) {
    if (input->wasPressed(kPlayerFire) && fireWeapon(false)) {
        if (Quorvan::Animation* fire = setAnimation(unit, kFire)) {
            fire->setTime(1.0f / 30.0f);
            fire->weight = 1.0f;
            fire->layer = 0;
        }
    }
    if (titleOpen) return;

    Vec3 s = input->getStick();
    if (Quorvan::vec3Length(s) > 1.0f) Quorvan::vec3Normalized(s, s);
    // There is no gravity: both axes steer alike.
    velocity.x = steer(velocity.x, s.x, contactNormal.x, pushVelocity.x, dt);
    velocity.y = steer(velocity.y, s.y, contactNormal.y, pushVelocity.y, dt);

    if (!exhaust) return;
    // The exhaust follows the bone "rocket" (the unit's origin for a skeleton without it).
    Vec3 b;
    Quat r;
    const Quorvan::Skeleton* skeleton = unit->skeleton;
    if (skeleton && exhaustBone >= 0 && exhaustBone < static_cast<int>(skeleton->bones.size())) {
        b = skeleton->bones[static_cast<size_t>(exhaustBone)].modelPosition;
        r = skeleton->bones[static_cast<size_t>(exhaustBone)].modelRotation;
    }
    Quat qr;
    Quorvan::quatMultiply(qr, unit->rotation, r);
    Vec3 offset;
    Quorvan::quatRotateVec3(offset, qr, b + Vec3{0, 0, 6});
    const Vec3 at = unit->position + offset;
    exhaust->setRotation(qr.w, qr.x, qr.y, qr.z);
    exhaust->setPosition(at.x, at.y, at.z);
}

void PlayerRocket::updateBlendWeights(float dt) {
    const Vec3 s = input->getStick();
    blendX = Quorvan::floatApproach(blendX, clampUnit(10.0f * s.x), 5.0f * dt);
    blendY = Quorvan::floatApproach(blendY, clampUnit(10.0f * s.y), 5.0f * dt);
    float nx = blendX, ny = blendY;
    const float sum = Quorvan::floatAbs(nx) + Quorvan::floatAbs(ny);
    if (sum > 1.0f) {
        nx /= sum;
        ny /= sum;
    }
    if (!flyMix) return;
    using Quorvan::floatClamp;
    const float weights[kFlyChildren] = {
        floatClamp(1.0f - Quorvan::floatAbs(nx) - Quorvan::floatAbs(ny), 0.0f, 1.0f),
        floatClamp(ny, 0.0f, 1.0f), floatClamp(-ny, 0.0f, 1.0f), floatClamp(nx, 0.0f, 1.0f),
        floatClamp(-nx, 0.0f, 1.0f)};
    for (int i = 0; i < kFlyChildren; ++i)
        if (flyChild[i] >= 0) flyMix->childWeights[flyChild[i]] = weights[i];
}

void PlayerRocket::updateCamera(float /*direction*/, float dt) {
    const float step = scrollSpeed * dt;
    scrollOffset += step;
    unit->position.x += step;

    GameCamera* camera = level::camera();
    if (!camera) return;
    const float a = camera->camera ? camera->camera->aspect : 1.0f;
    const Vec3 min = scrollBase + Vec3{scrollOffset + 50.0f - 45.0f * a, -45.0f, 0.0f};
    const Vec3 max = scrollBase + Vec3{scrollOffset + 50.0f + 45.0f * a, 45.0f, 0.0f};
    // The window moves every step, but the level's camera edges belong to the whole flight: setting
    // the bounds would drop them before the rocket ever meets one.
    std::vector<CameraEdgeEvent*> edges = camera->edges;
    camera->setBounds(min, max, true, nullptr);
    camera->edges = std::move(edges);
}

void PlayerRocket::collideWithPlatforms() {
    unit->position = collidePlatformsAt(unit->position, 0.01f);
}

void PlayerRocket::clampToCamera() {
    GameCamera* camera = level::camera();
    if (!camera) return;
    Vec3 p = unit->position;
    const Vec3 lo = camera->boundsMin;
    const Vec3 hi = camera->boundsMax;
    clampToSideBounds(*camera, p, kSideInset);
    if (p.y > hi.y - kTopInset && !camera->cameraEdgeHit(GameCamera::kSideTop, p)) {
        p.y = hi.y - kTopInset;
        if (velocity.y > 0.0f) velocity.y = 0.0f;
    }
    if (p.y < lo.y + kBottomInset && !camera->cameraEdgeHit(GameCamera::kSideBottom, p)) {
        p.y = lo.y + kBottomInset;
        if (velocity.y < 0.0f) velocity.y = 0.0f;
    }
    unit->position = p;
}

void PlayerRocket::collideWithTiles() {
    const TileMap* map = level::tileMap();
    if (!map) return;
    const float dt = unit->timer ? unit->timer->dt : 0.0f;
    const Vec3 c = unit->position + Vec3{2.0f, 3.0f, 0.0f};
    TilePushRange range(c, 14.0f, 11.0f);
    // Top middle, then clockwise.
    const float probes[8][2] = {{0, 6}, {9, 6}, {9, 0}, {9, -6}, {0, -6}, {-9, -6}, {-9, 0}, {-9, 6}};
    for (const auto& o : probes) {
        const TileDef* tile = map->getTileAt(c.x + o[0], c.y + o[1], 0.0f, kTileSolid);
        if (!tile) continue;
        if (tile->type & kTileDeadly) {
            explode();
            return;
        }
        const TileProbePush push = pushProbeOut(*map, kTileSolid, c, o[0], o[1], velocity, dt, 0.0f, 0.01f);
        if (!push.alongX)
            contactNormal.y = push.sy;
        else if (push.candidate.x != c.x)
            contactNormal.x = push.sx;
        range.take(push.candidate);
    }
    unit->position.x = range.result.x - 2.0f;
    unit->position.y = range.result.y - 3.0f;
}

void PlayerRocket::checkEdgeCrush() {
    GameCamera* camera = level::camera();
    if (!camera) return;
    if (unit->position.x < camera->boundsMin.x + kCrushInset &&
        !camera->cameraEdgeHit(GameCamera::kSideLeft, unit->position))
        explode();
}

int PlayerRocket::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float /*damage*/, int /*kind*/,
                      Vec3 direction) {
    if (hitFlash > 0.0f) return 0;
    const Vec3 u = unit->position;
    auto overlaps = [&](float x0, float x1, float y0, float y1) {
        return boxMin.x < u.x + x1 && boxMax.x > u.x + x0 && boxMin.y < u.y + y1 && boxMax.y > u.y + y0;
    };
    // The rocket's body, then its rider.
    if (!overlaps(-5.0f, 8.0f, -2.0f, 10.0f) && !overlaps(0.0f, 4.0f, 0.0f, 13.5f)) return 0;

    if (direction.x == 0.0f) direction.x = u.x - (boxMin.x + boxMax.x) / 2.0f;
    const float side = direction.x < 0.0f ? -1.0f : 1.0f;
    playAnimation(unit, kHurt, 0.05f);
    Quorvan::gManagers->soundManager->playSound("playerhurt", 1.0f);
    hitFlash = 1.0f;
    velocity = Vec3{30.0f * side, 10.0f, 0.0f};
    if (GameCamera* camera = level::camera()) {
        camera->shakeAmount = 1.5f;
        camera->shakeDecay = 4.0f;
    }
    setWeapon(kDefaultGun);
    // Every hit costs one point, whatever its damage.
    health -= 1.0f;
    if (health <= 0.0f) explode();
    return 1;
}

void PlayerRocket::teleport(float x, float y, float z) {
    facing = 1;
    yaw = shownYaw = kPi / 2.0f;
    velocity = Vec3{};
    const Vec3 to{x, y, z};
    // The update starts from truePosition and lays the bounds out from scrollBase: both move, or
    // the next update would take the rocket back.
    scrollBase += to - truePosition;
    truePosition = to;
    unit->position = to;
}

void PlayerRocket::explode() {
    if (dead) return;
    dead = true;
    if (Quorvan::Scene* scene = level::scene()) spawnEffect(scene, "bomb1_explosion", unit->position, Quat{});
    if (MenuStack* menus = level::menus()) menus->openMenu(kMenuDeath);
    tellSpawningEventAndForget(*this);
}
