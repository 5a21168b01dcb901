#pragma once
// Player: the base of the player objects (group 0): what the level shell reads of a player and the
// gravity frame its fields live in. The running and the rocket player derive from it and add their
// movement; the player's input, weapon and health bar come with them.
//
// A player makes itself the object the game camera follows when it is created and lets go of the
// camera when it is destroyed, so the camera never holds a player that is gone.
//
// The player owns its weapon (`weapon`, deleted by ~Player) and answers its bullets' reports for it
// (WeaponHolder, game/world/player/PlayerWeapon.h).

#include "engine/math/Math.h"
#include "game/world/Thingy.h"
#include "game/world/player/PlayerWeapon.h"

class Player : public Thingy, public WeaponHolder {
  public:
    // The Thingy part in group 0; kind 0 the running player, 1 the rocket player.
    Player(Quorvan::Unit* unit, int kind);
    ~Player() override;

    Quorvan::Vec3 gravityUp{0, 1, 0};     // world direction of the player's local +y
    Quorvan::Vec3 gravityRight{1, 0, 0};  // world direction of the player's local +x
    Quorvan::Vec3 centre;                 // body centre: 10 units along gravityUp above the feet
    int kind = 0;
    Quorvan::Vec3 cameraOffset{0, 10, 0};  // look offset the game camera adds to the unit position
    float targetRollAngle = 0.0f;          // roll the body turns toward, by gravity direction
    bool inGravityField = false;           // setGravityFrame ran since the end of the last update
    PlayerWeapon* weapon = nullptr;        // owned; the current gun

    // The current weapon when it has that serial.
    PlayerWeapon* heldWeapon(std::uint64_t serial) const override;

    // A new gravity frame: the velocity, which is local to the frame, keeps its world direction, and
    // the roll the body turns toward follows the new up axis. A frame whose up axis is none of the
    // four axis directions changes nothing but the axes.
    void setGravityFrame(Quorvan::Vec3 up, Quorvan::Vec3 right);
};
