#pragma once
// OctoBattery: a creature (type id 8, group Enemies) that clings to a floor, a ceiling or a wall and every
// two seconds leaps straight across to the opposite surface at 40 units per second, clings there and
// leaps back. The surface it starts on is the one below its local y axis as placed. Its rotation never
// changes: the turns are in its animations, whose names say whether it leaves its starting surface
// ("…1") or comes back to it ("…2"). It hurts the players by touch; health 5, dying in
// "bomb1_explosion" with a random drop and the notification of its event.
//
// Its travel ends are found by rays of 300 units to either side along its jump axis; a ray that meets
// nothing ends the travel at its own end point, so an octo with no surface in reach flies no further
// than 300.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class OctoBattery : public Thingy {
  public:
    // Sides, named by the direction of its own up axis.
    enum Side : int { kWallLeft = 0, kFloor = 1, kWallRight = 2, kCeiling = 3 };
    static constexpr float kJumpSpeed = 40.0f;
    static constexpr float kReach = 300.0f;
    // How it plays its animations, by the side it leaves from (1: its start side, 2: the other): at
    // rest, the take-off into the flight, the turn over mid-flight, the landing into the rest.
    struct Plays {
        static constexpr AnimationPlay kIdle1{.name = "idle1"};
        static constexpr AnimationPlay kIdle2{.name = "idle2"};
        static constexpr AnimationPlay kAir11{.name = "air11"};
        static constexpr AnimationPlay kAir12{.name = "air12"};
        static constexpr AnimationPlay kAir21{.name = "air21"};
        static constexpr AnimationPlay kAir22{.name = "air22"};
        static constexpr AnimationPlay kJump1{.name = "jump1", .next = &kAir11, .lead = 0.05f};
        static constexpr AnimationPlay kJump2{.name = "jump2", .next = &kAir12, .lead = 0.05f};
        static constexpr AnimationPlay kAirTurn1{.name = "airturn1", .next = &kAir21, .lead = 0.05f};
        static constexpr AnimationPlay kAirTurn2{.name = "airturn2", .next = &kAir22, .lead = 0.05f};
        static constexpr AnimationPlay kLand1{.name = "land1", .next = &kIdle2, .lead = 0.05f};
        static constexpr AnimationPlay kLand2{.name = "land2", .next = &kIdle1, .lead = 0.05f};
        static constexpr const AnimationPlay* kAll[] = {&kIdle1,    &kIdle2,    &kAir11, &kAir12,
                                                        &kAir21,    &kAir22,    &kJump1, &kJump2,
                                                        &kAirTurn1, &kAirTurn2, &kLand1, &kLand2};
    };

    // The Thingy part in group Enemies, health 5, the side from the spawn rotation, the travel ends, "idle1"
    // and the first take-off 2 s from now.
    explicit OctoBattery(Quorvan::Unit* unit);

    float travelMin = 0.0f;  // the ends of its travel along the jump axis (x for walls, y otherwise)
    float travelMax = 0.0f;
    float nextJumpTime = 0.0f;
    float restTime = 2.0f;
    int side = kFloor;
    int startSide = kFloor;
    bool cueDone = false;        // this phase's wind-up or mid-air turn has been started
    Quorvan::Vec3 jumpVelocity;  // zero while it clings
    Quorvan::Vec3 boxMin;        // the contact box about the unit, chosen by the start side for good
    Quorvan::Vec3 boxMax;

    // Rests, winds up, flies, turns in mid-air and lands; hurts the players it touches.
    void update(float time, float dt) override;
    // The contact box grown by 2 in x and y; 5 hits of 1 kill it.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
};
