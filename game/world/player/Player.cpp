/*
 * Sets up and tears down what both player forms share, and holds the passes they run on it. The
 * weapon object, its gun unit and the unit's attachment record belong together, so setWeapon
 * replaces them in one go. Velocity is stored along the gravity axes, so a change of axes has to
 * convert it. The platform pass leaves a reference to what was stood on, and the next pass reads
 * it to carry the player before it looks for contacts again.
 */
#include "game/world/player/Player.h"

#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerInput.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

const char* const kHand[2] = {
    "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder|rig_JT_DRV_R_Elbow|rig_JT_DRV_R_Wrist|"
    "rig_JT_DRV_R_Hand",
    "rig_JT_DRV_neck_Base1|rig_JT_DRV_L_Clavicle|rig_JT_DRV_L_Shoulder|rig_JT_DRV_L_Elbow|rig_JT_DRV_L_Wrist|"
    "rig_JT_DRV_L_Hand",
};

}  // namespace

Player::Player(Quorvan::Unit* unit, int playerKind) : Thingy(unit, ThingyGroup::Players), kind(playerKind) {
    pushVelocity = Vec3{};
    cameraOffset = Vec3{0, 10, 0};

    const Session* session = level::session();
    const float k = session ? session->physicsFactor : 1.0f;
    gravity = 300.0f * k;
    jumpHoldGravity = 60.0f * k;
    // Unlike the two gravities, the limit does not scale with the factor, it switches: 0.5 gives
    // gravity 150 and a limit of 100, while 0.1 or less gets 130 again.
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

    // The weapon the last stage clear stored is taken over, once.
    Settings* settings = level::settings();
    // With no weapon or attachment yet, this first call throws and destroys nothing, and hangs the
    // gun visibly on the right hand.
    setWeapon(settings ? settings->carriedWeapon : kDefaultGun);
    if (settings) settings->carriedWeapon = kDefaultGun;

    if (GameCamera* camera = level::camera()) camera->target = this;

    shownYaw = yaw;
    platform = ThingyRef{};
    previousPosition = unit->position;
    healthBar = new HealthBar(false);
    // The hit flash writes its colours straight into the materials, so the unit needs its own
    // before the first call below; shared ones would pass the tint on.
    unit->makeMaterialsUnique();
    Player::updateHitFlash(0.0f, 0.1f);  // named: a constructor runs its own class's version
}

Player::~Player() {
    GameCamera* camera = level::camera();
    // The camera is released only if it still follows this player; another may have become its
    // target since.
    if (camera && camera->target == this) camera->target = nullptr;
    delete weapon;
    if (healthBar) {
        MenuStack* menus = level::menus();
        if (healthBar->rect && menus && menus->hudWorkspace)
            menus->hudWorkspace->panel.removeObject(healthBar->rect);
        delete healthBar;
    }
    delete input;
}

PlayerWeapon* Player::heldWeapon(std::uint64_t serial) const {
    // A bullet that outlives its gun carries the old serial and gets null here, not the gun that
    // replaced it.
    return weapon && weapon->serial == serial ? weapon : nullptr;
}

const char* Player::handBone(bool leftHand) {
    return kHand[leftHand ? 1 : 0];
}

Vec3 Player::handPoint(bool leftHand) const {
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(handBone(leftHand)));
    return unit->position + Quorvan::componentProduct(unit->scale, turned);
}

bool Player::fireWeapon(bool leftHand) {
    if (!weapon) return false;
    Vec3 muzzle = handPoint(leftHand) + Vec3{2.0f * static_cast<float>(facing), 2.0f, 0.0f};
    // The hand moves in depth with the animation; the shot starts within 4 of the plane z = 0
    // whatever the pose.
    muzzle.z = Quorvan::floatClamp(muzzle.z, -4.0f, 4.0f);
    const float t = unit->timer ? static_cast<float>(unit->timer->total) : 0.0f;
    return weapon->fire(t, muzzle, static_cast<float>(facing), Vec3{0, 1, 0}, Vec3{});
}

void Player::setWeapon(int id) {
    // The carried weapon comes from elsewhere: an id off the gun table is the default gun.
    if (id < 0 || id >= kWeaponCount) id = kDefaultGun;
    // Compared after the id is corrected, so an invalid id while the default gun is held also
    // changes nothing.
    if (weapon && weapon->weaponId == id) return;

    // The new gun hangs where the old one did (the climb moves it between hands and hides it).
    int bone = unit->findBone(kHand[0]);
    Quorvan::Quat localRotation;
    Vec3 localOffset;
    bool shown = true;
    if (gunAttachment) {
        bone = gunAttachment->bone;
        localRotation = gunAttachment->localRotation;
        localOffset = gunAttachment->localOffset;
        shown = gunAttachment->child->visible;
    }
    World* world = level::world();
    Quorvan::Scene* scene = world ? world->levelScene : nullptr;

    if (weapon) {
        // The drop comes before any clean-up because it still needs the attached gun's mesh name
        // and the hand's pose.
        if (weapon->weaponId > kDefaultGun && gunAttachment && world) {
            // Thrown away from the hand, as the hand holds it.
            Vec3 at;
            Quorvan::Quat turn;
            const Quorvan::Skeleton* skeleton = unit->skeleton;
            // Without a usable bone the offset stays zero and the drop appears at the unit's own
            // position.
            if (skeleton && bone >= 0 && bone < skeleton->boneCount) {
                at = skeleton->bones[static_cast<size_t>(bone)].modelPosition;
                turn = skeleton->bones[static_cast<size_t>(bone)].modelRotation;
            }
            Vec3 offset;
            Quorvan::quatRotateVec3(offset, unit->rotation, at);
            Quorvan::Quat rotation;
            Quorvan::quatMultiply(rotation, unit->rotation, turn);
            world->spawnThingy(ThingyType::WeaponDropThingy, gunAttachment->child->getMeshName(),
                               unit->position + offset, rotation, 0);
        }
        delete weapon;
        weapon = nullptr;
    }
    if (gunAttachment) {
        // The child is copied out first, since detaching ends the record that gunAttachment points
        // to.
        Quorvan::Unit* old = gunAttachment->child;
        gunAttachment = nullptr;
        if (scene) {
            scene->detachUnit(unit, old);
            scene->destroyUnit(old);
        } else {
            unit->detach(old);
            delete old;
        }
    }

    Quorvan::Unit* gun = nullptr;
    // Without a scene there is no gun unit, but a weapon is still made below, so the weapon
    // pointer is set either way.
    if (scene) {
        gun = scene->createUnit(weaponMeshName(id), Vec3{}, Quorvan::Quat{});
        scene->attachUnit(unit, gun, "");
        // The new record is found by its child, then given the bone, turn and offset saved from
        // the old one.
        for (Quorvan::Attachment& record : unit->attachments)
            if (record.child == gun) gunAttachment = &record;
        if (gunAttachment) {
            gunAttachment->bone = bone;
            gunAttachment->localRotation = localRotation;
            gunAttachment->localOffset = localOffset;
        }
        gun->visible = shown;
    }
    weapon = makeWeapon(id, this, gun);
}

void Player::updateHitFlash(float /*time*/, float dt) {
    using Quorvan::floatClamp;
    if (health > 0.0f) hitFlash = floatClamp(hitFlash - 0.6f * dt, 0.0f, 1.0f);
    // The strength is full down to a flash of 0.05 and then fades, so the pulse ends without a
    // jump: at 0.03 it is 0.6 and the tint's share m about 0.16. At 0 the material is back to the
    // plain colour.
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
    // Must be worked out with the old axes, before they are overwritten. The branches below take
    // right as +x when up is vertical and +y when it is sideways, so the caller's right has to
    // match. Falling at (0, -50) into a frame with up +x gives a local velocity of (-50, 0).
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
    return world ? asPlatform(world->resolve(platform)) : nullptr;
}

Thingy* Player::floorObject() const {
    return standingPlatform();
}

Vec3 Player::collidePlatformsAt(Vec3 p, float sink) {
    World* world = level::world();
    if (!world) return p;
    if (MovingPlatform* stood = standingPlatform()) {
        Vec3 d;
        // The displacement is asked for at the feet, since on a turning platform it differs from
        // point to point: 20 right of the pivot, a turn of 0.01 lifts them by about 0.2.
        stood->getDelta(&d, p.x, p.y, p.z);
        p += Vec3{d.x, d.y - sink, d.z};
    }
    // Cleared after the carry has used it; unless a push below reports a top again, the player has
    // left the platform.
    platform = ThingyRef{};

    // The feet are at p and the box reaches twice y above them: 18 standing, 10 crouching.
    const Vec3 halfSize{4.5f, crouching ? 5.0f : 9.0f, 0.0f};
    std::vector<Thingy*> near;
    world->collectInRadius(ThingyGroup::Platforms, near, p.x, p.y, p.z, 100.0f);
    for (Thingy* object : near) {
        MovingPlatform* other = asPlatform(object);
        Vec3 n;
        // Each platform moves p and may change the velocity, so the next one tests the body where
        // the last left it.
        other->collideBox(&n, &p, &halfSize, &velocity);
        if (n.y > 0.0f) platform = world->ref(other);
        // The first non-zero value on each axis stays, including one set before this pass, whereas
        // platform takes the last top found.
        if (contactNormal.x == 0.0f) contactNormal.x = n.x;
        if (contactNormal.y == 0.0f) contactNormal.y = n.y;
    }
    return p;
}

void Player::clampToSideBounds(GameCamera& camera, Vec3& p, float inset) {
    if (p.x < camera.boundsMin.x + inset && !camera.cameraEdgeHit(GameCamera::kSideLeft, p)) {
        p.x = camera.boundsMin.x + inset;
        // Only motion into the bound is stopped, so the player can move back inside at once.
        if (velocity.x < 0.0f) velocity.x = 0.0f;
    }
    if (p.x > camera.boundsMax.x - inset && !camera.cameraEdgeHit(GameCamera::kSideRight, p)) {
        p.x = camera.boundsMax.x - inset;
        if (velocity.x > 0.0f) velocity.x = 0.0f;
    }
}
