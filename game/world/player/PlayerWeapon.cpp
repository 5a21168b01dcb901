/*
 * Turns a trigger pull into bullets and a muzzle flash, with the rate of fire limited by slots
 * that remember when they last fired. A gun's fire first claims a slot where it uses them, then
 * aims along the shooter's gravity frame, spawns its bullets, adds the shooter's velocity to them
 * and plays the flash. Each bullet carries a reference to its shooter and the serial of its
 * weapon. When a shot is reported gone, those two lead back to the weapon, which may free the slot
 * before its reload is over.
 */
#include "game/world/player/PlayerWeapon.h"

#include "engine/math/Random.h"
#include "game/base/Level.h"
#include "game/world/Bullet.h"
#include "game/world/HomingBullet.h"
#include "game/world/PlayerStandardBullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

// Bullet type ids.

const char* const kBulletMesh = "bullet";

// Never repeats in a run: a bullet's report can only reach the weapon object that fired it.
std::uint64_t gNextWeaponSerial = 1;

// A turn about z by the angle.
Quat rollQuat(float angle) {
    return Quat{Quorvan::floatCos(angle / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(angle / 2.0f)};
}
// A turn about y by the angle.
Quat yawQuat(float angle) {
    return Quat{Quorvan::floatCos(angle / 2.0f), 0.0f, Quorvan::floatSin(angle / 2.0f), 0.0f};
}
// The result is p times q: q turns first, then p.
Quat product(const Quat& p, const Quat& q) {
    Quat out;
    return Quorvan::quatMultiply(out, p, q);
}
// The flash of every gun but the default one turns only by facing: 0 right, pi left.
Quat facingYaw(float facing) {
    return yawQuat((1.0f - facing) * kPi / 2.0f);
}

}  // namespace

// ---- PlayerWeapon -----------------------------------------------------------------------------

PlayerWeapon::PlayerWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg, int weaponIdArg)
    : owner(ownerArg), gunUnit(gunUnitArg), weaponId(weaponIdArg), serial(gNextWeaponSerial++) {}

// Guns that keep no shot ids ignore the report, so their slots come free by time alone.
void PlayerWeapon::bulletGone(int /*shotId*/) {}

// Claims the first slot whose reload has passed, or returns -1 and changes nothing. With 3 slots
// and a reload of 0.9, shots at 1.0, 1.1 and 1.2 take slots 0, 1 and 2; a pull at 1.3 is refused,
// and slot 0 is free again just after 1.9.
int PlayerWeapon::takeSlot(float time, int slots, float reload) {
    for (int i = 0; i < slots; ++i) {
        if (lastFireTime[i] + reload < time) {
            lastFireTime[i] = time;
            return i;
        }
    }
    return -1;
}

Bullet* PlayerWeapon::spawnBullet(int typeId, Vec3 muzzle, Quat rotation) {
    World* world = level::world();
    if (!world) return nullptr;
    // The cast is unchecked: typeId must name a kind of Bullet, and a caller that casts further
    // must pass the id of that very class.
    auto* bullet = static_cast<Bullet*>(world->spawnThingy(typeId, kBulletMesh, muzzle, rotation, 0));
    if (!bullet) return nullptr;
    bullet->targetGroup = targetGroup;
    // A reference, not a pointer, because the shooter may be deleted while the bullet still flies.
    bullet->shooter = world->ref(owner);
    bullet->weaponSerial = serial;
    return bullet;
}

void PlayerWeapon::spawnFlash(Vec3 muzzle, float facing, Quat rotation) {
    World* world = level::world();
    // Without a running level there is no scene to play it in.
    if (!world || !world->levelScene) return;
    // The flash is led by a tenth of the owner's speed: facing right at 40 it appears 2 + 4 = 6
    // ahead of the muzzle, standing still 2 ahead.
    float ownerSpeed = owner ? owner->velocity.x : 0.0f;
    spawnEffect(world->levelScene, "main_gun_flash", muzzle + Vec3{2.0f * facing + 0.1f * ownerSpeed, 0, 0},
                rotation);
}

// ---- The six guns -----------------------------------------------------------------------------

DefaultWeapon::DefaultWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : DefaultWeapon(ownerArg, gunUnitArg, kDefaultGun) {}

// Lets a derived gun keep the shot ids and the early release of slots under its own weapon id.
DefaultWeapon::DefaultWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg, int id)
    : PlayerWeapon(ownerArg, gunUnitArg, id) {}

// A new id replaces the slot's old one, so a late report about an earlier shot no longer matches.
// Steps of 3 keep each slot's remainder modulo 3, so slots that start with different remainders
// never share an id.
int DefaultWeapon::nextShotId(int slot) {
    shotId[slot] += 3;
    return shotId[slot];
}

bool DefaultWeapon::fire(float time, Vec3 muzzle, float facing, Vec3 up, Vec3 shooterVelocity) {
    // The slot is spent, and true returned, even when no bullet can be spawned.
    int slot = takeSlot(time, 3, 0.9f);
    if (slot < 0) return false;
    Quat aim = weaponAimRotation(facing, up);
    if (auto* bullet =
            static_cast<PlayerStandardBullet*>(spawnBullet(ThingyType::PlayerStandardBullet, muzzle, aim))) {
        bullet->setVelocity(110.0f);
        bullet->shotId = nextShotId(slot);
        bullet->velocity += shooterVelocity;
    }
    spawnFlash(muzzle, facing, aim);
    return true;
}

// At -1 both reloads used with these slots, 0.9 and 0.7, end before time 0, so the slot can be
// claimed at once. Shots that end early therefore allow faster fire.
void DefaultWeapon::bulletGone(int id) {
    for (int i = 0; i < 3; ++i)
        if (shotId[i] == id) lastFireTime[i] = -1.0f;
}

SpreadGunWeapon::SpreadGunWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : PlayerWeapon(ownerArg, gunUnitArg, kSpreadGun) {}

bool SpreadGunWeapon::fire(float time, Vec3 muzzle, float facing, Vec3 up, Vec3 shooterVelocity) {
    // One slot pays for the whole volley of three, so at most two volleys leave per reload.
    if (takeSlot(time, 2, 0.7f) < 0) return false;
    Quat aim = weaponAimRotation(facing, up);
    for (int k = 0; k < 3; ++k) {
        // k of 0, 1 and 2 gives -0.08 pi, 0 and 0.08 pi: a fan of about 14.4 degrees to either
        // side of the aim.
        Quat rotation = product(aim, rollQuat(static_cast<float>(k - 1) * 0.08f * kPi));
        if (Bullet* bullet = spawnBullet(ThingyType::Bullet, muzzle, rotation)) {
            bullet->setVelocity(130.0f);
            bullet->velocity += shooterVelocity;
        }
    }
    spawnFlash(muzzle, facing, facingYaw(facing));
    return true;
}

HomingWeapon::HomingWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : DefaultWeapon(ownerArg, gunUnitArg, kHomingGun) {}

bool HomingWeapon::fire(float time, Vec3 muzzle, float facing, Vec3 up, Vec3 shooterVelocity) {
    int slot = takeSlot(time, 3, 0.7f);
    if (slot < 0) return false;
    Quat aim = weaponAimRotation(facing, up);
    // The mask keeps the low 11 bits, 0 to 2047, so the draw runs from 0 to 1 with both ends
    // included.
    float draw = static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
    // A draw of 0 turns the shot by -0.2 pi and a draw of 1 by 0.2 pi, 36 degrees to either side
    // of the aim.
    Quat rotation = product(aim, rollQuat(draw * 0.4f * kPi - 0.2f * kPi));
    if (auto* bullet = static_cast<HomingBullet*>(spawnBullet(ThingyType::HomingBullet, muzzle, rotation))) {
        bullet->shotId = nextShotId(slot);
        bullet->velocity += shooterVelocity;
    }
    spawnFlash(muzzle, facing, facingYaw(facing));
    return true;
}

SingleShotWeapon::SingleShotWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg, int id, int bulletType,
                                   int slots, float reload)
    : PlayerWeapon(ownerArg, gunUnitArg, id), bulletType_(bulletType), slots_(slots), reload_(reload) {}

bool SingleShotWeapon::fire(float time, Vec3 muzzle, float facing, Vec3 up, Vec3 shooterVelocity) {
    // Zero slots means no reload limit. The count must be tested first, since takeSlot finds
    // nothing among zero slots and the gun would never fire.
    if (slots_ > 0 && takeSlot(time, slots_, reload_) < 0) return false;
    if (Bullet* bullet = spawnBullet(bulletType_, muzzle, weaponAimRotation(facing, up)))
        bullet->velocity += shooterVelocity;
    spawnFlash(muzzle, facing, facingYaw(facing));
    return true;
}

RocketWeapon::RocketWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : SingleShotWeapon(ownerArg, gunUnitArg, kRocketGun, ThingyType::RocketBullet, 1, 0.5f) {}

LaserWeapon::LaserWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : SingleShotWeapon(ownerArg, gunUnitArg, kLaserGun, ThingyType::LaserBullet, 3, 0.2f) {}

// With no slots, a shot leaves at every call of fire.
BounceWeapon::BounceWeapon(Thingy* ownerArg, Quorvan::Unit* gunUnitArg)
    : SingleShotWeapon(ownerArg, gunUnitArg, kBounceGun, ThingyType::BounceBullet, 0, 0.0f) {}

// ---- Shared -----------------------------------------------------------------------------------

PlayerWeapon* makeWeapon(int weaponId, Thingy* owner, Quorvan::Unit* gunUnit) {
    // The caller gets a new object that nothing here keeps. An unknown id yields the default gun,
    // as weaponMeshName falls back to its mesh.
    switch (weaponId) {
        case kSpreadGun:
            return new SpreadGunWeapon(owner, gunUnit);
        case kHomingGun:
            return new HomingWeapon(owner, gunUnit);
        case kRocketGun:
            return new RocketWeapon(owner, gunUnit);
        case kLaserGun:
            return new LaserWeapon(owner, gunUnit);
        case kBounceGun:
            return new BounceWeapon(owner, gunUnit);
        default:
            return new DefaultWeapon(owner, gunUnit);
    }
}

const char* weaponMeshName(int weaponId) {
    // Indexed by weapon id, so the order must follow the ids; raising kWeaponCount without adding
    // a name would leave a null entry.
    static const char* const kMeshes[kWeaponCount] = {"maingun",   "spreadgun", "hominggun",
                                                      "rocketgun", "lasergun",  "bouncegun"};
    return weaponId >= 0 && weaponId < kWeaponCount ? kMeshes[weaponId] : kMeshes[kDefaultGun];
}

// Yaw picks the direction, then roll stands the shot up along the shooter's up vector. Upright,
// facing 1 gives yaw 0 and facing -1 gives -pi.
Quat weaponAimRotation(float facing, Vec3 up) {
    float f = facing;
    // In these frames the roll alone would reverse the shot. Upside down and facing right, yaw
    // becomes -pi and points it to -x, then the roll of pi brings it back to +x.
    if (up.y < -0.5f || up.x > 0.5f) f = -f;
    float yaw = f * kPi / 2.0f - kPi / 2.0f;
    float roll = 0.0f;
    if (up.y < -0.5f)
        roll = kPi;
    else if (up.x > 0.5f)
        roll = -kPi / 2.0f;
    else if (up.x < -0.5f)
        roll = kPi / 2.0f;
    return product(rollQuat(roll), yawQuat(yaw));
}

void reportShotGone(ThingyRef shooter, std::uint64_t weaponSerial, int shotId) {
    World* world = level::world();
    // Serials start at 1, so 0 belongs to no weapon.
    if (!world || weaponSerial == 0) return;
    // A shooter that is gone, or that holds no weapons, gives null here and the report is dropped.
    auto* holder = dynamic_cast<WeaponHolder*>(world->resolve(shooter));
    if (!holder) return;
    if (PlayerWeapon* weapon = holder->heldWeapon(weaponSerial)) weapon->bulletGone(shotId);
}
