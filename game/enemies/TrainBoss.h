#pragma once
// TrainBoss: the boss of the train level (type id 51, group Enemies), a locomotive that transforms into a
// walking robot with piston limbs and spinning wheels at its joints. It keeps to the stretch from its
// spawn point (the arena origin) to 100 units right of it, shuttles between 30 and 60 right of the
// origin while it waits, drops fire bombs (TrainBomb) from its belly hatch, breathes a jet of
// fireballs from its jaw and charges in to punch. Its head is the weak point; its body is armour
// that swallows a shot whole. It follows the boss frame (BossProtocol.h), driving in the frame's wait,
// with its three attacks below.
//
// Its boxes are the skeleton's bone positions plus the unit's position: the unit is spawned
// unturned and unscaled, its mesh facing -x (the player's side). While it fights it holds the camera
// on one screen centred 60 above its origin and eases the camera's pan there; it never lets go of
// the pan, so its level holds that framing to the end.
//
// It owns its health bar. Missing content is met softly: a bone the skeleton lacks gets no wheel
// override, no mask and no constraint; without "idle" every moment is the idle seam; without a
// skeleton it still drives, fires and dies, its boxes on the unit's position.

#include "engine/math/Math.h"
#include "game/enemies/BossProtocol.h"
#include "game/world/Thingy.h"

class TrainBoss : public Thingy {
  public:
    // The attack states, after the frame's wait.
    enum Attack : int {
        kBellyFire = 3,
        kMouthFire = 4,
        kPunch = 5,
    };
    // How it plays its animations: its loops (the idle also backwards, after the punches; the jet's
    // clock driven as it fires: held at 1.2 s at 0.1 for the first half second, then at 0.6), and the
    // moves that run on into them from the construction on.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kPose{.name = "pose"};
        static constexpr AnimationPlay kPunchChargeLoop{.name = "punch_charge_loop"};
        static constexpr AnimationPlay kBellyFireIdle{.name = "belly_fire_idle"};
        static constexpr float kJawHeld = 0.1f;
        static constexpr float kJetting = 0.6f;
        static constexpr float kMouthFireLater[] = {kJawHeld, kJetting};
        static constexpr AnimationPlay kMouthFire{.name = "mouth_fire", .laterSpeeds = kMouthFireLater};
        static constexpr AnimationPlay kPunchHigh{
            .name = "punch_high", .speed = 0.9f, .next = &kPunchChargeLoop, .lead = 0.05f};
        static constexpr AnimationPlay kPunch{
            .name = "punch", .speed = 0.9f, .next = &kPunchChargeLoop, .lead = 0.05f};
        static constexpr AnimationPlay kTransform{.name = "transform", .next = &kPose, .lead = 0.05f};
        static constexpr AnimationPlay kPoseToIdle{.name = "pose_to_idle", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kToBellyFire{
            .name = "to_belly_fire", .next = &kBellyFireIdle, .lead = 0.05f};
        static constexpr AnimationPlay kBellyFire{
            .name = "belly_fire", .speed = 0.8f, .next = &kBellyFireIdle, .lead = 0.05f};
        static constexpr AnimationPlay kToMouthFire{
            .name = "to_mouth_fire", .next = &kMouthFire, .lead = 0.2f};
        static constexpr AnimationPlay kToPunch{.name = "to_punch", .next = &kPunchChargeLoop, .lead = 0.05f};
        static constexpr const AnimationPlay* kFollowUps[] = {&kPunchHigh,   &kPunch,       &kTransform,
                                                              &kPoseToIdle,  &kToBellyFire, &kBellyFire,
                                                              &kToMouthFire, &kToPunch};
        static constexpr const AnimationPlay* kAll[] = {
            &kIdle,      &kPose,        &kPunchChargeLoop, &kBellyFireIdle, &kMouthFire,
            &kPunchHigh, &kPunch,       &kTransform,       &kPoseToIdle,    &kToBellyFire,
            &kBellyFire, &kToMouthFire, &kToPunch};
    };
    static constexpr int kWheels = 12;
    // The wheels' bone paths, in the order of wheelBones: the hips', knees' and feet's, then the
    // shoulders', elbows' and hands', left before right. The content generator puts a wheel on each.
    static constexpr const char* kWheelPaths[kWheels] = {"root|l_hip|l_hip_w",
                                                         "root|r_hip|r_hip_w",
                                                         "root|l_hip|l_knee|l_knee_w",
                                                         "root|r_hip|r_knee|r_knee_w",
                                                         "root|l_hip|l_knee|l_foot|l_foot_w",
                                                         "root|r_hip|r_knee|r_foot|r_foot_w",
                                                         "root|l_shoulder|l_shoulder_w",
                                                         "root|r_shoulder|r_shoulder_w",
                                                         "root|l_shoulder|l_elbow|l_elbow_w",
                                                         "root|r_shoulder|r_elbow|r_elbow_w",
                                                         "root|l_shoulder|l_elbow|l_hand|l_hand_w",
                                                         "root|r_shoulder|r_elbow|r_hand|r_hand_w"};

    // Health 60, the sixteen piston constraints, the wheels, the head masks and the animation chains;
    // on the timer "boss"; no animation started.
    explicit TrainBoss(Quorvan::Unit* unit);
    // Lets go of the intro's timers and removes the bar.
    ~TrainBoss() override;

    // The wheels, the state's handler, the part colour and contact damage in the fighting states,
    // the move and its clamp to the arena, the bar, the tint.
    void update(float time, float dt) override;
    // -1 for a box centred in the armour (the shot is spent), 1 for the head, 0 otherwise and
    // outside the fighting states. The killing hit starts the death.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Starts the intro once, from the dormant state, pausing "game" and "player".
    void activate() override;
    // The base colour on submeshes 0..2 and the part colour on the rest, each mixed with the hit
    // tint; written at every call.
    void updateHitFlash(float time, float dt) override;

    // randomRange(f + 0.1, 4f + 0.6), f the health fraction.
    float nextWaitTime();
    // The next attack state, by the in-a-row counters and the draws.
    int chooseAttack();
    void dropBomb();
    void fireFromJaw();

    void updateIntro(float dt);
    // The frame's wait: the drive, and the next attack when the wait has run out.
    void updateDrive(float dt);
    void updateBellyFire(float dt);
    void updateMouthFire(float dt);
    void updatePunch(float dt);
    void updateDeath(float dt);

    // True when the belly fire and the punch may start: "idle" is faded out, near its start, its
    // end or its middle (and always without "idle").
    bool atIdleSeam();
    // A bone's skeleton-frame position plus the unit's position (the unit's position for a missing
    // bone).
    Quorvan::Vec3 bonePoint(int bone) const;
    Quorvan::Vec3 bonePoint(const char* path) const;

    BossFrame frame;
    float wheelAngles[kWheels] = {};
    float wheelRates[kWheels] = {};
    float wheelTargets[kWheels] = {};
    int wheelBones[kWheels] = {};
    Quorvan::Vec3 arenaOrigin;
    Quorvan::Vec3 panTarget;
    int punchRepeats = 0;
    float fireTimer = 0.0f;
    int punchesInARow = 0;
    int bellyFiresInARow = 0;
    int attacksSinceMouthFire = 0;
    float partColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int headBone = -1;
    int bodyBone = -1;
    int handBone = -1;
    int forearmBone = -1;

  private:
    void turnWheels(float dt);
    // The drive of the wait and the mouth fire: the shuttle between 30 and 60 right of the origin.
    void drive(float dt);
    // The wait's hold on the camera: one screen's bounds and the pan onto the arena.
    void frameArena(float dt);
    void contactBox();
    // The punch's blow: the fist's boxes along the forearm; a strike ends the repeats.
    void hurtWithFist();
    // The rotation of a bone's skinning matrix (the identity for a missing bone).
    Quorvan::Quat boneTurn(int bone) const;
    // The box centre relative to the bone, turned back into the bone's posed frame.
    Quorvan::Vec3 inBoneFrame(int bone, Quorvan::Vec3 point) const;
    void explosionNearBody();
    // Where and which way a bomb or a fireball leaves: the point of the bone `at` plus the offset
    // turned by the turning bone's rotation, at depth 0; the rotation's y axis lifted by `lift`,
    // flat and normalised, its height then drawn up to 0.1 more or less.
    void launchFrom(int turning, const char* at, Quorvan::Vec3 offset, float lift, Quorvan::Vec3& point,
                    Quorvan::Vec3& direction) const;
    void endAttack(float waitScale = 1.0f);
};
