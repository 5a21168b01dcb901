#pragma once
// The player's guns. A weapon is a small object that knows whom its bullets strike, who fires it and
// which gun mesh it belongs to; it limits how fast it fires through up to three shot slots, and on
// fire() spawns its bullets at the muzzle through the world, with a muzzle flash.
//
// Ownership: a weapon owns nothing. Its owner (the player, through Player::weapon, or the clone
// boss with one of each) makes it, keeps it and deletes it through a PlayerWeapon pointer; owner
// and gunUnit are borrowed from that owner and outlive the weapon.
//
// Shot slots and the bullets' report: the default and homing guns number their shots, and a bullet
// of theirs hands its number back when it is gone (bulletGone), so that slot may fire again at once.
// A bullet keeps only a ThingyRef to its shooter and the serial of the weapon that fired it (every
// weapon gets a serial that never repeats in a run); when it is gone it asks the shooter, if still
// there, through WeaponHolder for the weapon of that serial, and reports to that weapon alone. A
// shooter that changed guns, a shooter that is gone, and another shooter's weapons hear nothing.

#include <cstdint>

#include "engine/math/Math.h"
#include "game/world/ThingyGroup.h"
#include "game/world/ThingyRef.h"

namespace Quorvan {
class Unit;
}

class Bullet;
class Thingy;

// Weapon ids, as pickups, the stage-clear screen and Player::setWeapon pass them.
enum WeaponId : int {
    kDefaultGun = 0,
    kSpreadGun = 1,
    kHomingGun = 2,
    kRocketGun = 3,
    kLaserGun = 4,
    kBounceGun = 5,
};
constexpr int kWeaponCount = 6;

class PlayerWeapon {
  public:
    // targetGroup Enemies, the three slots never fired (-10).
    PlayerWeapon(Thingy* owner, Quorvan::Unit* gunUnit, int weaponId);
    virtual ~PlayerWeapon() = default;
    PlayerWeapon(const PlayerWeapon&) = delete;
    PlayerWeapon& operator=(const PlayerWeapon&) = delete;

    // Fires when a slot is free: time is the shooter's timer total in seconds, muzzle the world
    // point the bullets start from, facing +1 or -1, up the shooter's gravity up vector ((0, 1, 0)
    // when it has none), shooterVelocity what every bullet's velocity gets added. True when it
    // fired (the caller plays its recoil); false, with nothing spawned, when no slot was free.
    virtual bool fire(float time, Quorvan::Vec3 muzzle, float facing, Quorvan::Vec3 up,
                      Quorvan::Vec3 shooterVelocity) = 0;
    // A numbered bullet of this weapon is gone: the default and homing guns free the slot of that
    // number; the others ignore it. A number no slot holds changes nothing.
    virtual void bulletGone(int shotId);

    int targetGroup = ThingyGroup::Enemies;  // the group the bullets strike; the clone boss sets Players
    Thingy* owner;                           // the shooter; its velocity.x moves the muzzle flash
    Quorvan::Unit* gunUnit;
    int weaponId;
    float lastFireTime[3] = {-10.0f, -10.0f, -10.0f};  // per slot; -1 once its bullet is gone
    std::uint64_t serial;                              // unique in the run

  protected:
    // The first of the class's slots whose last shot is more than reload ago (strictly), now marked
    // fired at time; -1 when none is free.
    int takeSlot(float time, int slots, float reload);
    // A bullet of the type at the muzzle with the rotation, striking targetGroup and carrying this
    // weapon's report address; null when the world spawns nothing (no level running).
    Bullet* spawnBullet(int typeId, Quorvan::Vec3 muzzle, Quorvan::Quat rotation);
    // "main_gun_flash" 2 ahead of the muzzle, plus a tenth of the owner's horizontal velocity.
    void spawnFlash(Quorvan::Vec3 muzzle, float facing, Quorvan::Quat rotation);
};

// Gun 0: three slots of 0.9 s, numbered shots (PlayerStandardBullet at 110).
class DefaultWeapon : public PlayerWeapon {
  public:
    DefaultWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
    bool fire(float time, Quorvan::Vec3 muzzle, float facing, Quorvan::Vec3 up,
              Quorvan::Vec3 shooterVelocity) override;
    void bulletGone(int shotId) override;

    int shotId[3] = {0, 1, 2};  // each slot's running number, + 3 per shot

  protected:
    DefaultWeapon(Thingy* owner, Quorvan::Unit* gunUnit, int weaponId);
    // The slot's next number.
    int nextShotId(int slot);
};

// Gun 1: two slots of 0.7 s, a fan of three Bullets at 130.
class SpreadGunWeapon : public PlayerWeapon {
  public:
    SpreadGunWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
    bool fire(float time, Quorvan::Vec3 muzzle, float facing, Quorvan::Vec3 up,
              Quorvan::Vec3 shooterVelocity) override;
};

// Gun 2: the default gun's numbered slots at 0.7 s, one HomingBullet turned at random within
// +-0.2 pi.
class HomingWeapon : public DefaultWeapon {
  public:
    HomingWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
    bool fire(float time, Quorvan::Vec3 muzzle, float facing, Quorvan::Vec3 up,
              Quorvan::Vec3 shooterVelocity) override;
};

// The guns that fire one bullet of their own type along the aim, from their slots.
class SingleShotWeapon : public PlayerWeapon {
  public:
    bool fire(float time, Quorvan::Vec3 muzzle, float facing, Quorvan::Vec3 up,
              Quorvan::Vec3 shooterVelocity) override;

  protected:
    // slots 0: no slots, it fires at every call.
    SingleShotWeapon(Thingy* owner, Quorvan::Unit* gunUnit, int weaponId, int bulletType, int slots,
                     float reload);

  private:
    int bulletType_;
    int slots_;
    float reload_;
};

// Gun 3: one slot of 0.5 s, a RocketBullet.
class RocketWeapon : public SingleShotWeapon {
  public:
    RocketWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
};

// Gun 4: three slots of 0.2 s, a LaserBullet.
class LaserWeapon : public SingleShotWeapon {
  public:
    LaserWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
};

// Gun 5: no slots, a BounceBullet at every call.
class BounceWeapon : public SingleShotWeapon {
  public:
    BounceWeapon(Thingy* owner, Quorvan::Unit* gunUnit);
};

// The weapon of an id with the owner and gun unit; an id outside 0..5 gives the default gun.
PlayerWeapon* makeWeapon(int weaponId, Thingy* owner, Quorvan::Unit* gunUnit);
// The gun mesh of an id: "maingun", "spreadgun", "hominggun", "rocketgun", "lasergun",
// "bouncegun"; an id outside 0..5 gives "maingun".
const char* weaponMeshName(int weaponId);

// The bullet rotation for a facing and gravity frame: its x axis points along facing x the frame's
// right axis, the shooter's running direction, in each of the four frames.
Quorvan::Quat weaponAimRotation(float facing, Quorvan::Vec3 up);

// What a weapon's shooter is to its bullets: it answers which of the weapons it holds now has a
// serial (a player its one weapon, the clone boss its six).
class WeaponHolder {
  public:
    // The weapon of that serial the holder holds now; null when it holds none of it.
    virtual PlayerWeapon* heldWeapon(std::uint64_t serial) const = 0;

  protected:
    ~WeaponHolder() = default;
};

// A numbered bullet is gone: tells the weapon of that serial, when its shooter is still in the
// world and still holds it, through PlayerWeapon::bulletGone.
void reportShotGone(ThingyRef shooter, std::uint64_t weaponSerial, int shotId);
