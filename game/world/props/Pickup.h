#pragma once
// Pickup (type id 71, group Pickups): a health cake or a gun lying in the level. It grows in, pops up and
// falls onto the ground, bobs and turns, and is gone after 10 seconds or once it lies more than 1.5
// screen distances off, unless the level placed it for good (key 1 = 0). The player takes it by
// touch (Player::collectPickups) through getKind. Whichever way it goes, its spawning event hears it
// once.
//
// dropPickup is the random drop an enemy makes when it dies: a small cake that is likelier the more
// hurt the player is, otherwise now and then a gun, the choice widening with the level.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class Session;

class Pickup : public Thingy {
  public:
    // Kinds by mesh name: 0 "pickups/cake1" (one health point), 1 "pickups/cake2" (full health), 2
    // "spreadgun", 3 "hominggun", 4 "rocketgun", 5 "lasergun", 6 "bouncegun" (weapon kind - 1); any
    // other mesh gives 0.
    static constexpr int kKindCount = 7;
    static const char* const kKindMeshes[kKindCount];

    // The Thingy part in group Pickups, a pink tint on its own materials, popping up at 50 unless the
    // session's physics factor is 0 (then it hangs where it was spawned).
    explicit Pickup(Quorvan::Unit* unit);

    float age = 0.0f;
    float baseScale = 1.0f;      // full size: 1 for cakes, 2 for guns
    Quorvan::Quat baseRotation;  // resting orientation: the gun turn for guns
    Quorvan::Vec3 basePosition;  // position without the bob
    int kind = 0;
    bool falling = true;     // falls under gravity until it lands
    bool expires = true;     // gone after 10 s or off screen
    float gravity = 200.0f;  // 200 x the session's physics factor

    // Growth, expiry, the fall onto the tiles 4 above the tile's top, and the bob and turn on the
    // timer's total time.
    void update(float time, float dt) override;
    // Key 0: the kind, the value truncated toward zero (the mesh stays); key 1 with value 0: hangs
    // where it is and never expires. Other keys and values: nothing.
    void setParam(int key, float value) override;
    // Takes the pickup: its event is told, it is marked dead, and its kind is returned.
    int getKind();
};

// The random drop of a dying enemy at a position, in the session's world and by its level index.
// Draws, in this order: one for the cake (chance (1.1 - health fraction) / 3 of the nearest player),
// then from the second level on, when no cake dropped, one for a gun (1 in 5) and one for its kind.
// Nothing drops without a session, a world or a player.
void dropPickup(Session* current, Quorvan::Vec3 position);
