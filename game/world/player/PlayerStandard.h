#pragma once
// PlayerStandard (type id 1): the running, jumping, climbing and cart-riding player. A body that
// moves in a 2D gravity frame (normal, upside down, or standing on either side wall), driven by
// five movement-state objects (PlayerState.h), pushed out of platforms and tiles, kept inside the
// camera bounds, hurt by hits and killed by falls and deadly tiles; its death opens the death
// screen, whose restart deletes it with the rest of the level.
//
// One update (update): the state's step, the integration of the centre, the orientation, the
// look-ahead, the outside push, the platforms, the tiles, the camera bounds, the health bar and the
// flash, then the unit placed from the centre and the normal gravity restored one update after the
// player left every field.
//
// The states' update, enter and exit are called only from here: update runs the current state,
// changeState switches, teleport leaves any state for the ground one.
//
// Links kept across updates are ThingyRefs (the platform stood on, the moving ladder climbed, the
// cart ridden), resolved before each use. A ladder tile is kept as its cell, never as its record,
// which a blast or a removal frees: the climb looks the record up again in every update.

#include <optional>

#include "game/world/ThingyRef.h"
#include "game/world/player/Player.h"

class MovingLadder;
class PlayerState;

class PlayerStandard : public Player {
  public:
    static constexpr int kStateCount = 5;
    enum StateIndex : int { kOnGround = 0, kInAir = 1, kHurt = 2, kClimbing = 3, kInCart = 4 };

    explicit PlayerStandard(Quorvan::Unit* unit);
    ~PlayerStandard() override;

    void update(float time, float dt) override;
    // Puts the feet on the point, idle on the ground, facing right and still; the gravity frame,
    // the roll, the weapon and the health stay.
    void teleport(float x, float y, float z) override;
    // 1 when the box strikes the body and the player takes the hit (one point of health, whatever
    // the damage), 0 when it misses or the player is flashing or dying; never negative.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    void clampToCamera() override;
    void updateCamera(float direction, float dt) override;

    // Switches to the state of that index (exit, enter, then the index). False, and nothing
    // changes, for an index outside 0..4.
    bool changeState(int index);
    // The running player's shot from the right hand (the left with leftHand), 2 ahead and 2 up in
    // its frame, between 10.5 and 16 above the feet (the feet and 9.5 crouching); true when a shot
    // left.
    bool shoot(bool leftHand, Quorvan::Vec3 shooterVelocity);
    // Kills the player once: the hurt pose (unless skipReaction), health 0, and the death screen.
    void die(bool skipReaction);

    // The collision (PlayerCollision.cpp). Carried by the platform stood on, then pushed out of
    // every platform near.
    void collideWithPlatforms();
    // Pushed out of the tile map's cells; v is the unit's motion in this update over dt. Lands on
    // one-way tops only from above, dies on deadly tiles. A cart's rider is never pushed: he stays in
    // his cart, and only the deadly tiles reach him.
    void collideWithTiles(Quorvan::Vec3 v);
    // With the stick up or down beyond 0.5: a ladder tile or moving ladder in reach is grabbed
    // (ladderCell or ladder) and the climbing state entered; true when it was.
    bool tryGrabLadder();

    // The moving ladder grabbed while it lives, else null.
    MovingLadder* movingLadder() const;
    // The cart ridden while it lives, else null.
    Thingy* ridden() const;
    // The platform stood on, else the cart while he rides it.
    Thingy* floorObject() const override;

    // The state objects' view of the unit's timer: its total time (0 without a timer).
    float now() const;

    std::optional<Quorvan::Vec3> ladderCell;  // the position of the ladder tile grabbed
    ThingyRef ladder;                         // the moving ladder grabbed
    float ladderCooldown = 0.0f;              // seconds before a ladder may be grabbed again
    int stateIndex = kOnGround;
    PlayerState* states[kStateCount] = {};  // owned; null where a state is not there
    float idleTime = 0.0f;                  // seconds the look-ahead has seen no running direction
    float cameraOffsetSpeed = 0.0f;         // rate of change of cameraOffset.x
    bool cameraUpdated = false;             // updateCamera has run in this update
    bool dying = false;                     // die has run: hits are ignored from then on
    ThingyRef minecart;                     // the cart ridden

  private:
    // The body's rotation and the unit's position from the centre; with dt above 0 the shown yaw
    // and the roll first ease toward their targets at 10 a second.
    void placeUnit(float dt);
};
