/*
 * Flies and strikes as its base does, adding only the shot number's return on destruction.
 */
#include "game/world/PlayerStandardBullet.h"

#include "game/world/player/PlayerWeapon.h"

PlayerStandardBullet::PlayerStandardBullet(Quorvan::Unit* unitArg) : Bullet(unitArg) {}

PlayerStandardBullet::~PlayerStandardBullet() {
    reportShotGone(shooter, weaponSerial, shotId);
}
