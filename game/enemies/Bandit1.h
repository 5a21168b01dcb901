#pragma once
// Bandit1: the ordinary armed bandit on the bandit rig (type id 20, group Enemies, health 1). Its level
// event chooses one of eight behaviours through key 0: standing and shooting aimed pairs (0),
// crouching and shooting (1), shooting from cover (2), running to a point (3), throwing dynamite
// (4), running and jumping at the player (5), falling (6) and hanging under a carrier bird (7); a
// killed bandit plays its death animation (mode 100), bleeds and may drop a pickup at the hit, and
// vanishes into "bandit_death" when the animation ends, only then telling its spawning event.
//
// It moves only through its velocity, kept inside its patrol bounds: the floor stretch under it
// with the two rows above free, or 5 either side of its spawn on a moving platform, which then
// carries it. The platform and the carrier bird are kept as ThingyRefs: a platform or bird that is
// gone reads as none (a hanging bandit then falls). One bird and one held dynamite per bandit,
// however often the level gives the mode. The held dynamite is attached to the bandit's unit and
// goes with it.
//
// fireBanditGun is the bandit gun, which the hatch and window bandits fire too.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyRef.h"

class MovingPlatform;

class Bandit1 : public Thingy {
  public:
    enum Mode {
        kStand = 0,
        kCrouch = 1,
        kCover = 2,
        kRun = 3,
        kDynamite = 4,
        kJumpAttack = 5,
        kFall = 6,
        kHang = 7,
        kDying = 100,
    };

    // "idle", the patrol bounds from the tile map, facing from the spawn rotation's z axis, the
    // follow-up animations, the platform it stands on (if any), and "armfire" made additive and
    // limited to the right arm.
    explicit Bandit1(Quorvan::Unit* unit);
    ~Bandit1() override;

    // The mode's behaviour (not while a start delay runs; the dying mode always), then the move
    // through the velocity, the turn toward the facing and the hit flash.
    void update(float time, float dt) override;
    // Where its hit accepts a shot: standing and crouched.
    static constexpr HitSize kHitSize{-3, 3, 0, 20};
    static constexpr HitSize kCrouchedHitSize{-3, 3, 0, 9};

    // How it plays the bandit rig's animations.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kIdleUp{.name = "idle_up"};
        static constexpr AnimationPlay kIdleDown{.name = "idle_down"};
        static constexpr AnimationPlay kRun{.name = "run"};
        static constexpr AnimationPlay kCrouch{.name = "crouch"};
        static constexpr AnimationPlay kCover{.name = "cover"};
        static constexpr AnimationPlay kDynamiteIdle{.name = "dynamite_idle"};
        static constexpr AnimationPlay kHang{.name = "hang"};
        static constexpr AnimationPlay kWalk{.name = "walk1"};
        // Turning round to shoot the other way, back into the aim's stance.
        static constexpr AnimationPlay kWalkThenIdle{.name = "walk1", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kWalkThenIdleUp{.name = "walk1", .next = &kIdleUp, .lead = 0.1f};
        static constexpr AnimationPlay kWalkThenIdleDown{.name = "walk1", .next = &kIdleDown, .lead = 0.1f};
        // The follow-ups each of these has from the construction on.
        static constexpr AnimationPlay kFire{.name = "fire", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kFireUp{.name = "fire_up", .next = &kIdleUp, .lead = 0.05f};
        static constexpr AnimationPlay kFireDown{.name = "fire_down", .next = &kIdleDown, .lead = 0.05f};
        static constexpr AnimationPlay kLand{.name = "land", .speed = 0.7f, .next = &kRun, .lead = 0.05f};
        static constexpr AnimationPlay kHangFire{.name = "hangfire", .next = &kHang, .lead = 0.05f};
        static constexpr AnimationPlay kCoverShoot{.name = "cover_shoot", .next = &kCover, .lead = 0.05f};
        static constexpr AnimationPlay kDynamiteThrow{
            .name = "dynamite_throw", .next = &kDynamiteIdle, .lead = 0.05f};
        // "jump" runs at half speed and gives way to "fall" once the rise slows to 15: from 90, at 60
        // for 0.3 s and then 300, 0.49 s after the jump.
        static constexpr AnimationPlay kJump{.name = "jump", .speed = 0.5f, .givesWayWithin = 0.5f};
        static constexpr AnimationPlay kFallFromJump{.name = "fall", .speed = 0.2f};
        static constexpr AnimationPlay kFallFromBird{.name = "fall", .speed = 0.5f};
        static constexpr AnimationPlay kArmFire{.name = "armfire", .looping = false};  // over any pose
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.85f, .looping = false};
        static constexpr AnimationPlay kDie2{.name = "die2", .speed = 1.0f, .looping = false};

        // By aim: level, up, down.
        static constexpr const AnimationPlay* kIdleByAim[3] = {&kIdle, &kIdleUp, &kIdleDown};
        static constexpr const AnimationPlay* kFireByAim[3] = {&kFire, &kFireUp, &kFireDown};
        static constexpr const AnimationPlay* kWalkThenIdleByAim[3] = {&kWalkThenIdle, &kWalkThenIdleUp,
                                                                       &kWalkThenIdleDown};
        static constexpr const AnimationPlay* kFollowUps[] = {
            &kFire, &kLand, &kHangFire, &kFireUp, &kFireDown, &kCoverShoot, &kDynamiteThrow};
        static constexpr const AnimationPlay* kAll[] = {
            &kIdle,           &kIdleUp,           &kIdleDown,   &kRun,           &kCrouch,
            &kCover,          &kDynamiteIdle,     &kHang,       &kWalk,          &kWalkThenIdle,
            &kWalkThenIdleUp, &kWalkThenIdleDown, &kFire,       &kFireUp,        &kFireDown,
            &kLand,           &kHangFire,         &kCoverShoot, &kDynamiteThrow, &kJump,
            &kFallFromJump,   &kFallFromBird,     &kArmFire,    &kDie,           &kDie2};
    };

    // The body box of its hit size (crouched or not) moved by the body offset; 0 while dying. A
    // killing hit starts the death animation, drops and bleeds at the hit.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Key 0 the mode (with its set-up), key 1 reposition (non-zero), key 2 the start delay in seconds.
    void setParam(int key, float value) override;

    void updateStand(float dt);
    void updateCrouch(float dt);
    void updateCover(float dt);
    void updateRun(float dt);
    void updateDynamite(float dt);
    void updateJumpAttack(float dt);
    void updateFall(float dt);
    void updateHang(float dt);
    void updateDying(float dt);

    // The unit projects strictly within 0.55 of the screen's middle in x; without a level camera,
    // always.
    bool isOnScreen() const;
    // Narrows the patrol bound ahead to the face of a solid tile 5.01 ahead at 5 or 15 above the
    // feet; false when there is none.
    bool probeWallAhead();
    // Stops a rise under a ceiling at 20 above the feet, and a fall on a floor at the feet (true:
    // landed).
    bool collideVertical();

    // The platform it rides, or null (none kept, or gone).
    MovingPlatform* ridden() const;
    // The carrier bird it hangs from, or null (none kept, or gone).
    Thingy* carrierBird() const;

    Quorvan::Unit* heldUnit = nullptr;  // the "dynamite" in the hand, attached to the unit
    float patrolLeft = 0.0f;            // world x bounds of the ground it may walk on
    float patrolRight = 0.0f;
    int mode = kStand;
    int facing = 1;       // +1 looks toward +x, -1 toward -x
    float timer = -1.0f;  // the mode's clock, seconds (down in some modes, up in others)
    int step = 0;         // the mode's sub-state: the aim (0 level, 1 up, 2 down, 3 turning), a cycle's place
    bool crouched = false;    // the body box is 9 high instead of 20
    bool aimed = false;       // the stand mode has chosen the aim for the coming shot
    bool reposition = false;  // the stand mode moves after every two shots
    int shots = 0;            // shots of the stand mode since the last move
    Quorvan::Vec3 runTarget;  // where the run mode heads; the spawn point until a move sets it
    float startDelay = 0.0f;  // seconds in which no mode behaviour runs
    bool deathEffectShown = false;
    Quorvan::Vec3 bodyOffset;  // added to the unit position for the body box (x moves with a throw)
    ThingyRef platform;        // the platform it stood on when it was created
    ThingyRef carrier;         // the bird it hangs from in the hang mode

  private:
    // The stand mode's move after a pair of shots, toward or away from the player; true when it
    // runs (mode 3).
    bool chooseMove(float dy, const Thingy* player);
    // The jump attack's arm shot: "armfire" over the running pose and one level shot.
    void armShot();
    // Leaves the run for the jump with an upward speed.
    void jump(float upwardSpeed);
    // Takes the bandit off its bird and the bird's rider off it.
    void releaseCarrier();
    // The death at a killing hit: the animation, the drop at the pelvis, blood at the hit.
    void startDying(Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, Quorvan::Vec3 direction);
    // The unit's point of a bone (its model position turned by the unit rotation), from the unit
    // position; the unit position for a bone the skeleton lacks.
    Quorvan::Vec3 bonePoint(int bone) const;
};

// Fires one enemy bullet (type id 2, striking the players) from the shooter's "gunJoint": "shot1" at
// the shooter, "turret_flash" and the bullet at the muzzle, (-4, 0, 5) out along the bone, heading
// along the direction in the x-y plane. A unit without that bone counts it at the unit's origin,
// unturned.
void fireBanditGun(Thingy* shooter, Quorvan::Vec3 direction);
