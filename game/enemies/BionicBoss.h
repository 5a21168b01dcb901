#pragma once
// BionicBoss: the claw boss (type id 52, group Enemies), a figure whose left hand is a separate claw unit
// ("bionicclaw") that it fires off on a rope ("bionicrope") and pulls back. It hangs dormant 50 above
// and 80 behind its spawn point until its level event wakes it; it leaps down, shows its claw and
// then by turns punches with the flying claw, grapples a point above and ahead to swing across the
// arena and let go (turning first when the camera bound ahead is too near for the swing), climbs its
// rope to fire down at the player, and shoots from its gun. In an arena a little wider than the view
// it holds the camera on the whole arena while it fights. It follows the boss frame
// (BossProtocol.h) with its own ranges: its body hurts by contact in every state below the death
// (dormant included), the released claw too, and hits count from the intro to the last attack. Its
// attack states are below; the land is the fall home after the swing and the climb.
//
// Its extra units live in the level scene: the claw hangs on the wrist bone while attached (and goes
// with the boss's unit); released, it is a free unit the boss places and the destructor destroys.
// The rope is always a free unit, shown only while the claw is out, stretched from the wrist to the
// claw. The destructor finds them through the world's level scene, so it must run while that scene
// lives (the session clears the world before it deletes the scene). It tells its spawning event once,
// at the end of its death.

#include "engine/math/Math.h"
#include "game/enemies/BossProtocol.h"
#include "game/world/Thingy.h"

namespace Quorvan {
class AnimationMixState;
}
class GameCamera;

class BionicBoss : public Thingy {
  public:
    // The attack states, after the frame's wait.
    enum Attack : int {
        kArmPunch = 3,
        kSwing = 4,
        kLand = 5,
        kShoot = 6,
        kClimb = 7,
    };
    // How it plays its animations: its stances, the two hanging mixes, the swing, and the moves that
    // run on into them from the construction on; the claw shot out and held, and drawn back; the death.
    struct Plays {
        static constexpr const char* kHangIdleChildren[] = {"hang_idle1", "hang_idle2"};
        static constexpr const char* kHangFireChildren[] = {"hang_fire1", "hang_fire2"};
        static constexpr AnimationPlay kFall{.name = "fall"};
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kArmPunchIdle{.name = "armpunch_idle"};
        static constexpr AnimationPlay kArmShootIdle{.name = "armshoot_idle"};
        static constexpr AnimationPlay kHangIdle{.name = "hang_idle", .children = kHangIdleChildren};
        static constexpr AnimationPlay kHangFire{
            .name = "hang_fire", .next = &kHangIdle, .lead = 0.1f, .children = kHangFireChildren};
        // Swinging, it sets the swing's time from its pendulum's phase: 20/24 s to each phase.
        static constexpr AnimationPlay kSwing{.name = "swing", .drivenTo = 20.0f / 24.0f};
        static constexpr AnimationPlay kArmPunchShoot{
            .name = "armpunch_shoot", .next = &kArmPunchIdle, .lead = 0.1f};
        static constexpr AnimationPlay kArmPunch{.name = "armpunch", .next = &kArmPunchShoot, .lead = 0.05f};
        static constexpr AnimationPlay kArmPunchCatch{.name = "armpunch_catch", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kArmShoot{.name = "armshoot", .next = &kArmShootIdle, .lead = 0.05f};
        // In the intro: the claw shot out and held there (its follow-up dropped), then drawn back.
        static constexpr AnimationPlay kArmShootHeld{.name = "armshoot", .looping = false};
        static constexpr AnimationPlay kArmShootBack{.name = "armshoot", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kLand{.name = "land", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kShoot{.name = "shoot", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kHangUp{.name = "hang_up", .next = &kHangIdle, .lead = 0.15f};
        static constexpr AnimationPlay kArmUp{.name = "armup", .next = &kHangUp, .lead = 0.1f};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.8f, .looping = false};
        static constexpr const AnimationPlay* kFollowUps[] = {&kArmPunch, &kArmPunchShoot, &kArmPunchCatch,
                                                              &kArmShoot, &kLand,          &kShoot,
                                                              &kArmUp,    &kHangUp,        &kHangFire};
        static constexpr const AnimationPlay* kAll[] = {
            &kFall,         &kIdle,     &kArmPunchIdle,  &kArmShootIdle,  &kHangIdle, &kHangFire,
            &kSwing,        &kArmPunch, &kArmPunchShoot, &kArmPunchCatch, &kArmShoot, &kArmShootHeld,
            &kArmShootBack, &kLand,     &kShoot,         &kHangUp,        &kArmUp,    &kDie};
    };

    // Hanging in "fall" 50 above and 80 behind the spawn point, on the timer "boss", health 80, the
    // bar hidden, the claw on the wrist and the rope hidden; facing +1 when the spawn rotation's z axis
    // points to +x.
    explicit BionicBoss(Quorvan::Unit* unit);
    // Destroys a released claw and the rope, lets go of the intro's timers and removes the bar.
    ~BionicBoss() override;

    // The state's handler, the contact boxes below the death, turning and tilting, the rope, the bar
    // and the tint.
    void update(float time, float dt) override;
    // Five boxes up the tilted body, from the intro to the last attack; each tested box first deals
    // contact damage to the players, and the first struck ends the test. The killing hit starts the
    // death.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Only from dormant: the intro, the leap out of the hanging place, the camera's pan, the holds.
    void activate() override;

    void updateIntro(float dt);
    void updateWait(float dt);
    void updateArmPunch(float dt);
    void updateSwing(float dt);
    void updateLand(float dt);
    void updateShoot(float dt);
    void updateClimb(float dt);
    void updateDeath(float dt);
    // The next attack state by the draws and the run counters.
    int chooseAttack();
    // The wait by health; it records nothing.
    float nextWaitTime();
    // One shot from the gun's muzzle along the direction (its z dropped).
    void fireBullet(Quorvan::Vec3 direction);
    void releaseClaw();
    void attachClaw();

    // World points and turns of the skeleton: a missing bone gives the unit's position and no turn.
    Quorvan::Vec3 boneWorldPosition(int bone) const;
    Quorvan::Vec3 wristPosition() const;
    Quorvan::Quat wristRotation() const;
    Quorvan::Vec3 rootPosition() const;

    float facing = 1.0f;
    float floorY = 0.0f;
    BossFrame frame;
    float explosionTimer = 0.0f;
    Quorvan::Unit* claw = nullptr;
    Quorvan::Vec3 clawStart;
    Quorvan::Unit* rope = nullptr;
    int gunBone = -1;
    int wristBone = -1;
    int shotsLeft = 0;
    int swingsInARow = 0;
    int otherAttacksInARow = 0;
    int previousAttack = BossState::Dormant;  // the intro or the attack whose handler ran last
    Quorvan::Vec3 clawTarget;
    float yaw = 0.0f;
    float swingAngle = 0.0f;
    float targetYaw = 0.0f;
    float yawRate = 0.0f;
    float swingPhase = 0.0f;
    float swingAnimPhase = 0.0f;
    bool turnLock = false;
    float ropeLength = 0.0f;
    float roll = 0.0f;
    float swingBlend = 0.0f;
    float clawReturn = 0.0f;
    int turnsLeft = 0;
    Quorvan::Vec3 hangPoint;
    Quorvan::Vec3 hangOffset;
    bool clawAttached = true;
    float aimAngle = 0.0f;
    Quorvan::AnimationMixState* hangFireMix = nullptr;  // the skeleton's
    Quorvan::AnimationMixState* hangIdleMix = nullptr;  // the skeleton's
    // While it fights in an arena a little wider than the view, the boss holds the camera on the
    // whole arena: the point the camera is eased to.
    bool framingArena = false;
    Quorvan::Vec3 framingPoint;

  private:
    void contactBoxes();
    void turnAndTilt(float dt);
    void updateRope();
    // The steps the land state and the death share.
    void flyClawHome(float dt);
    void fallHangPoint(float dt);
    void placeBody();
    // hangPoint 20 above the unit's origin: where the standing states keep it.
    void hangFromBody();
    // Step 1 of an attack: stateTime 0, standing still, the animation started.
    void beginAttack(const AnimationPlay& animation);
    // The reach before the claw goes: after `wait` seconds the claw is released with "boss3rope" and
    // the next step begins.
    void releaseClawAfter(float dt, float wait);
    // The claw shot from its start to start + reach over `time` seconds, "boss3grapple" in the update
    // it gets there (when grapple is set); true once stateTime exceeds hold.
    bool shootClaw(float dt, Quorvan::Vec3 reach, float time, float hold, bool grapple);
    // A swing that would carry the body past the camera bound ahead is taken the other way when
    // there is more room behind: the boss turns before it grapples, and swings across the arena.
    void swingAcrossTheArena();
    // Where the camera stands to show the whole arena (the camera bounds' width) at the following's
    // height: false when the following's view holds it already, or when no view within 30% farther
    // than the following's can (bounds wider than that are a level followed as usual).
    bool arenaView(const GameCamera& camera, Quorvan::Vec3& at) const;
    // In the fighting states: the camera eased onto the arena's view while one is wanted, let go
    // back to the following when it no longer is. The framing begins at the intro's end (from the
    // intro's own shot, its view's corners no faster than the intro's end lets the camera go) and
    // ends at the killing hit, letting go as the intro's end would have.
    void frameTheArena(float dt);
    void stopFramingArena();
    // The swing's steps: the claw shot up and ahead to the point it swings from, then the pendulum.
    void grappleSwingPoint(float dt);
    void swingOnRope(float dt);
    // At a swing's end: let go into the land when its turns are done and the arena's edge is not
    // near, else turn and swing back (a player beyond the hang point ends the run of swings).
    void letGoOrSwingBack();
    // The climb's child weights: (1 - w, w) in both mixes.
    void weighHangMixes(float w);
    // The fall into the land state from the swing's let-go or the climb's drop, "fall" blending in;
    // the claw's flight home begins again.
    void beginLand(float fallBlend);
    void endAttack();
};
