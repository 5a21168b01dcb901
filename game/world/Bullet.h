#pragma once
// Bullet: the shot of every gun (type id 2, group Bullets), and the base of the five player shots. A bullet
// is drawn not by its unit, which stays hidden, but by two textured quads in the level scene's trail
// workspace: a head centred on it and a tail streaking behind. It flies in a straight line, strikes
// one object of its target group through World::hitBox and dies on the strike, on a solid tile, in a
// moving platform and when it leaves the screen.
//
// Ownership: the trail workspace's panel owns the two sprites; the bullet removes them in its
// destructor (World::clear empties the panel after deleting the objects). A bullet fired by a weapon
// keeps its shooter as a ThingyRef and the serial of the weapon that fired it; the numbered shots
// report back through them when they are gone (game/world/player/PlayerWeapon.h).

#include <cstdint>

#include "game/world/Thingy.h"
#include "game/world/ThingyRef.h"

namespace Quorvan {
class GuiBitmap;
}

class Bullet : public Thingy {
  public:
    // Group Bullets, 85 along the unit's x axis, striking the players (group Players); the unit hidden; the
    // head (1.7 x 1.2) and tail (6.0 x 2.2) of the "bullet" picture turned to the heading.
    explicit Bullet(Quorvan::Unit* unit);
    // Removes the two sprites from the trail panel.
    ~Bullet() override;

    // Moves, strikes (half size (1, 0.8, 1), damage 1), dies on tiles and platforms, then the
    // off-screen rule and the trail.
    void update(float time, float dt) override;

    // velocity = the unit rotation's x axis x speed (callers may add their own velocity after).
    void setVelocity(float speed);

    int targetGroup = ThingyGroup::Players;  // the World group it strikes: Enemies for the player's guns
    Quorvan::GuiBitmap* headSprite = nullptr;
    Quorvan::GuiBitmap* tailSprite = nullptr;
    ThingyRef shooter;               // who fired it through a weapon; empty otherwise
    std::uint64_t weaponSerial = 0;  // the weapon that fired it; 0 for none

  protected:
    // World::hitBox on targetGroup with a box of the half size around the unit, pushing along the
    // velocity; the query's answer.
    int strike(Quorvan::Vec3 halfSize, float damage);
    // Dead, with "bullet_hit" where it is.
    void impact();
    // A solid tile at the unit position; false without a tile map.
    bool inSolidTile() const;
    // A moving platform contains the unit position; false without a world.
    bool inPlatform() const;
    // Dead once beyond 1.1 screen distances while moving away from the screen on the side where it
    // lies; true when it died.
    bool leaveScreen();
    // The head centred on the unit, the tail from 4.5 behind it forward, both along the head's
    // angle.
    void placeTrail();
    // The sprites' heading: the angle of the unit's x axis from +x, negative when it points down.
    float headingAngle() const;
};
