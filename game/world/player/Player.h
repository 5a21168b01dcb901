#pragma once
// Player: the base of the player objects (group Players), the running player (PlayerStandard) and the
// rocket player: what both forms share. It owns the player's input view (PlayerInput), makes itself
// the object the game camera follows, keeps the gravity frame the player's velocity is local to,
// and gives the hit-flash pulse, the gravity-frame change and the look offset the camera reads.
//
// Every group-0 class derives from Player: the game camera and the gravity field read players
// through it.
//
// Lifetime: a player is spawned by its level's spawn event, makes itself the camera's target at
// once and lets go of the camera when it is destroyed, so the camera never holds a player that is
// gone. The platform it stood on is kept as a ThingyRef and resolved before each use.
//
// Ownership: the player owns its input, its weapon (answering its bullets' reports for it through
// WeaponHolder, game/world/player/PlayerWeapon.h) and its HUD health bar, and deletes them with
// itself. The gun unit hangs on the player's unit through gunAttachment, a record of the unit's
// attachment list, which stays at its address while attached; setWeapon destroys the old gun.
//
// Class-wide physics: gravity, jumpHoldGravity and maxFallSpeed are one value for all players,
// written by every player's constructor from the level's physics factor and read by the movement
// states.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyRef.h"
#include "game/world/player/PlayerWeapon.h"

namespace Quorvan {
struct Attachment;
}

class GameCamera;
class HealthBar;
class MovingPlatform;
class PlayerInput;

class Player : public Thingy, public WeaponHolder {
  public:
    static inline float gravity = 300.0f;         // downward acceleration, units/s^2
    static inline float jumpHoldGravity = 60.0f;  // while jump is held after a jump
    static inline float maxFallSpeed = 130.0f;    // fall-speed limit, units/s

    // The Thingy part in group Players; kind 0 the running player, 1 the rocket player. Sets the
    // class-wide physics from the session's physics factor (1 without a session).
    Player(Quorvan::Unit* unit, int kind);
    ~Player() override;

    void update(float time, float dt) override = 0;
    void teleport(float x, float y, float z) override = 0;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override = 0;
    // The pulse toward dark red after a hit: the flash falls by 0.6 a second while the player lives
    // (a dead player's stays), and the tint pulses about five times a second, at most half way.
    void updateHitFlash(float time, float dt) override;
    Quorvan::Vec3 cameraLookOffset() const override { return cameraOffset; }

    // Keeps the player inside the camera bounds.
    virtual void clampToCamera() = 0;
    // Moves the look offset for a running direction of -1, 0 or +1; the first call of an update
    // takes effect.
    virtual void updateCamera(float direction, float dt) = 0;

    // Fires the weapon from the left or right hand, 2 ahead and 2 up, in normal gravity; true when
    // a shot left (the rocket player's shot).
    virtual bool fireWeapon(bool leftHand);

    // Replaces the weapon by the one of that id (0..5; anything else is the default gun) and hangs
    // its gun on the hand where the old one hung. A special gun given up is thrown away (a type 101
    // drop at the hand); the default gun never is. The same id changes nothing.
    void setWeapon(int id);
    // The current weapon when it has that serial.
    PlayerWeapon* heldWeapon(std::uint64_t serial) const override;
    // The full path of the right (or left) hand bone, on which the gun hangs.
    static const char* handBone(bool leftHand);
    // Where the right (or left) hand bone is now in the world: unit position + unit scale x (unit
    // rotation applied to the bone's position); the unit position for a bone the skeleton lacks.
    Quorvan::Vec3 handPoint(bool leftHand) const;

    // A new gravity frame: the velocity, which is local to the frame, keeps its world direction;
    // the roll the body turns toward and the input's stick axes follow the new up axis. A frame
    // whose up axis is none of the four axis directions changes nothing but the axes.
    void setGravityFrame(Quorvan::Vec3 up, Quorvan::Vec3 right);
    // The platform stood on at the last collision pass while it lives, else null.
    MovingPlatform* standingPlatform() const;
    // The object whose top holds him up: the platform stood on (a lift among them), else what he
    // rides; null on the ground, in the air or on a ladder.
    virtual Thingy* floorObject() const;
    // Both forms' platform pass for a body whose feet are at p: carried by the platform stood on
    // (lowered by sink, so that the push finds the feet standing again), then pushed out of every
    // platform within 100; platform and contactNormal take what the pushes say. The new feet.
    Quorvan::Vec3 collidePlatformsAt(Quorvan::Vec3 p, float sink);
    // Both forms' clamp to the left and right camera bounds, `inset` inside, unless an edge of that
    // side claims the point; the velocity into a bound it was held at is stopped.
    void clampToSideBounds(GameCamera& camera, Quorvan::Vec3& p, float inset);

    // The running player's body box in the world: 4 to each side along gravityRight, from the feet
    // up 18 along gravityUp (10.5 crouching).
    void bodyBox(Quorvan::Vec3& boxMin, Quorvan::Vec3& boxMax) const;
    // Takes every pickup whose square of +-3 about its unit overlaps the player's box strictly (the
    // body box; for the rocket its unit +-10 across and +-12 up and down): each plays "pickup" at the
    // player and is taken; a small cake heals a point, the whole cake all of them, a gun becomes the
    // weapon (one already held stays as it is), any other kind does nothing. Nothing while the player
    // has no health left. Both player forms run it once in each update.
    void collectPickups();

    float yaw = 0.0f;  // the yaw the body turns toward: facing x pi/2
    int facing = 1;    // +1 right (world +x), -1 left
    bool crouching = false;
    Quorvan::Vec3 gravityUp{0, 1, 0};     // world direction of the player's local +y
    Quorvan::Vec3 gravityRight{1, 0, 0};  // world direction of the player's local +x
    Quorvan::Vec3 centre;                 // body centre: 10 units along gravityUp above the feet
    int kind = 0;
    float shownYaw = 0.0f;         // the yaw shown, eased toward yaw
    Quorvan::Vec3 pushVelocity;    // added by outside objects for one update
    PlayerInput* input = nullptr;  // owned
    // The collision of this update: x the side a wall pushed the body to, y +1 standing, -1 head
    // against something.
    Quorvan::Vec3 contactNormal;
    PlayerWeapon* weapon = nullptr;                // owned; never null once constructed
    ThingyRef platform;                            // the moving platform stood on at the last collision pass
    Quorvan::Attachment* gunAttachment = nullptr;  // the gun unit's record on the hand bone
    HealthBar* healthBar = nullptr;                // owned; the player layout
    Quorvan::Vec3 cameraOffset{0, 10, 0};          // look offset the game camera adds to the unit position
    Quorvan::Vec3 previousPosition;                // unit position at the end of the last update
    float rollAngle = 0.0f;                        // roll of the body about world z
    float targetRollAngle = 0.0f;                  // roll the body turns toward, by gravity direction
    bool inGravityField = false;                   // setGravityFrame ran since the end of the last update
};
