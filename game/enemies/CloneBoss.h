#pragma once
// CloneBoss: the boss that is a copy of the player (type id 53, group Enemies), in the player's skeleton
// and animations, tinted pink, firing the player's default gun from its right hand. It has no attack
// states: its AI fills a small virtual controller (a jump button, a fire button, a stick) every
// update, and three movement states (CloneBossOnGroundState, CloneBossInAirState, CloneBossHurt)
// turn that into motion as the player's states do. The AI walks it between the waypoints the level
// placed in its arena (every object of world group Rails: the bare markers of type 200, and rails), finds
// its way over ledges and gaps with a bounded search over the tile map, and stops at each waypoint
// for a burst of three fire presses.
//
// The boss frame (BossProtocol.h) holds with one difference: the frame's state is its AI mode
// (dormant, intro, then its own move and shoot; the frame's step is unused) and it dies through
// its hurt state, which tells the spawning event once and sets the dead flag 1.0 s after the
// killing hit. It takes hits and hurts by contact in every mode while its health is above 0, the
// dormant one included.
//
// A dormant clone has no waypoints yet: a knock-back before the activation keeps the AI mode (so the
// activation still runs the intro) and asks for no route, and from then on its movement states run,
// so it falls back to the floor and comes to rest (or, killed, is removed) though its AI still
// sleeps. With no waypoints at all its goal and target are its own position: it stands and fires.
//
// Ownership: the clone owns its three states, its weapon, its health bar and its waypoint list. The
// gun unit ("maingun") hangs on the clone's unit at the right hand and goes with it. The clone is its
// weapon's holder, so its bullets report back to its own weapon and never to the player's.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"
#include "game/world/player/PlayerMoves.h"
#include "game/world/player/PlayerWeapon.h"

class CloneBossState;
class TileMap;
class DefaultWeapon;

class CloneBoss : public Thingy, public WeaponHolder {
  public:
    // It plays the player's moves, as the player plays them.
    static constexpr std::span<const AnimationPlay* const> kPlays = PlayerMoves::kShared;
    // The movement states: the index of each in states.
    enum MovementState : int {
        kOnGround = 0,
        kInAir = 1,
        kHurt = 2,
    };
    // The AI modes after the frame's dormant and intro states.
    enum AiMode : int {
        kMove = 2,
        kShoot = 3,
    };

    // Dormant and standing idle where it was spawned, on the timer "boss", health 30, the bar hidden;
    // facing +1 when the spawn rotation's z axis points to +x.
    explicit CloneBoss(Quorvan::Unit* unit);
    ~CloneBoss() override;

    // Only when dormant: the intro, holding "game" and "player"; the waypoints from world group Rails.
    void activate() override;
    void update(float time, float dt) override;
    // Where its hit accepts a shot: standing and crouched.
    static constexpr HitSize kHitSize{-4, 4, 0, 20};
    static constexpr HitSize kCrouchedHitSize{-4, 4, 0, 13.5f};
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    PlayerWeapon* heldWeapon(std::uint64_t serial) const override;

    // The current state's exit, the new one's enter (with the unit timer's total), the index stored.
    void changeState(int index);
    // Fires the weapon from the right hand; true when a shot left.
    bool shoot();

    // The AI's parts, run by update and open to the tests.
    void think(float dt);
    void thinkIntro(float dt);
    void thinkMove(float dt);
    void thinkShoot(float dt);
    // A new goal when newGoal, the floor span under the feet, and the route to the goal (findPath).
    void pickWaypoint(bool newGoal);
    // Whether the clone can reach the point from its span without a ledge between.
    bool canReach(Quorvan::Vec3 point) const;
    // The eight-probe push out of the tiles: solid and one-way tiles on the ground, solid ones else.
    void collideWithTiles();

    float targetAngle = 0.0f;
    int facing = 1;
    bool crouched = false;
    bool dying = false;
    BossFrame frame;  // its state is the AI mode
    int damageTaken = 0;
    int stateIndex = kOnGround;
    CloneBossState* states[3] = {nullptr, nullptr, nullptr};
    int shotsFired = 0;
    float currentAngle = 0.0f;
    Quorvan::Vec3 contactNormal;
    DefaultWeapon* weapon = nullptr;
    bool jumpButton = false;
    bool fireButton = false;
    Quorvan::Vec3 stick;
    std::vector<Quorvan::Vec3> waypoints;
    Quorvan::Vec3 goal;
    Quorvan::Vec3 target;
    Quorvan::Vec3 spanLeft;
    Quorvan::Vec3 spanRight;
    float replanTime = 0.0f;
    float bestCost = 10000.0f;
    float lowestFloor = 0.0f;
    int waypointIndex = 0;
    float fireTime = 0.0f;
    // Set by a knock-back while dormant: the movement states run from then on.
    bool stirred = false;
    Quorvan::Unit* gunUnit = nullptr;  // attached to the unit, which owns it

  private:
    // The route search from the point back to the clone: leaves the first step of the cheapest route
    // in target. depth counts the levels above this one; the search goes 12 levels deep at most,
    // never through a cell already on its own path, and never again from a point it has searched
    // from at no higher cost. Only pickWaypoint runs it: it readies the search's tables and span.
    void findPath(Quorvan::Vec3 point, float cost, int depth = 0);

    // What the running search knows of a point it has searched from: the lowest cost it came at,
    // and the ledge points around it in search order (up to the one the clone stands at, if any).
    struct SearchNode {
        std::uint64_t key = 0;  // the point
        float cost = 0.0f;
        int count = 0;  // ledge points: three columns on each side at most
        Quorvan::Vec3 ledges[6];
        std::int64_t cells[6] = {};  // the cell of each ledge point
        int below = -1;  // the index at which the clone was found standing below a ledge; -1 for none
    };
    void ledgesAround(Quorvan::Vec3 point, SearchNode& node) const;

    // The cells of the running search's path, from the goal down to the call being searched.
    std::vector<std::int64_t> path_;
    // Every point the running search has searched from, and an open-addressed table of their
    // indices by point (-1 empty): the search asks it several times for each ledge point.
    std::vector<SearchNode> searchNodes_;
    std::vector<int> slots_;
    void clearNodes();
    size_t slotOf(std::uint64_t key) const;
    int findNode(std::uint64_t key) const;  // -1 for a point not searched from
    int addNode(std::uint64_t key);
    const TileMap* searchMap_ = nullptr;  // the running search's tile map
};

// The clone's hand bone, where the gun hangs and the shots leave.
extern const char* const kCloneHandBone;
