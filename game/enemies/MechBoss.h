#pragma once
// MechBoss: the giant robot (type id 54, group Enemies) that stands behind the play plane. It punches the
// floor with one fist or the other, up to three blows in a row, and a resting fist carries an
// invisible platform (BossHackPlatform) the player can stand on; it claps its hands over the floor;
// it sprays fireballs (FireBallCannonShot) from its mouth while its head sweeps the arena. From its
// activation on it demolishes, one tile every 0.2 s, the solid tiles of a 400 x 100 box about it, row by row
// from the top. Only its head takes hits and hurts by contact, and only while it leans to the play plane.
//
// It follows the boss frame (BossProtocol.h), with its three attacks below and two departures: its intro
// pauses no timer but steers the player through the player's input override (walking it in front of the
// boss), and its death sinks it below y = -150, an absolute height, before its event hears of it, once.
//
// Ownership: it owns its health bar; the eight punch mix states are its skeleton's; the two platforms
// are the World's, kept by ref, as is the player whose input it steers. The destructor hands that
// input back when the player still lives (a restart or the session's end in mid-intro).

#include <vector>

#include "engine/math/Math.h"
#include "game/enemies/BossProtocol.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyRef.h"

namespace Quorvan {
class AnimationMixState;
}
class BossHackPlatform;
class Player;

class MechBoss : public Thingy {
  public:
    // The attack states, after the frame's wait.
    enum Attack : int {
        kPunch = 3,
        kClap = 4,
        kMouthFire = 5,
    };
    // How it plays its animations: its stances and the moves back into them, the sweep of the mouth
    // fire, the sinking death; its fists are eight mixes of a near and a far move (child 1 and 2),
    // the blow and the drawing back each followed from the construction on.
    struct Plays {
        static constexpr AnimationPlay kStart{.name = "start"};
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kMouthFire{.name = "mouthfire", .speed = 0.5f};
        static constexpr AnimationPlay kDead{.name = "dead"};
        static constexpr AnimationPlay kIntro{.name = "intro", .speed = 0.8f, .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kClap{.name = "clap", .next = &kIdle, .lead = 0.1f};
        static constexpr const char* kLPunchChargeChildren[] = {"punch_l1_charge", "punch_l2_charge"};
        static constexpr const char* kLPunchChildren[] = {"punch_l1_punch", "punch_l2_punch"};
        static constexpr const char* kLPunchIdleChildren[] = {"punch_l1_idle", "punch_l2_idle"};
        static constexpr const char* kRPunchChargeChildren[] = {"punch_r1_charge", "punch_r2_charge"};
        static constexpr const char* kRPunchChildren[] = {"punch_r1_punch", "punch_r2_punch"};
        static constexpr const char* kRPunchIdleChildren[] = {"punch_r1_idle", "punch_r2_idle"};
        static constexpr const char* kLPunchExitChildren[] = {"punch_l1_exit", "punch_l2_exit"};
        static constexpr const char* kRPunchExitChildren[] = {"punch_r1_exit", "punch_r2_exit"};
        static constexpr AnimationPlay kLPunchCharge{.name = "lpunch_charge",
                                                     .children = kLPunchChargeChildren};
        static constexpr AnimationPlay kLPunchIdle{.name = "lpunch_idle", .children = kLPunchIdleChildren};
        static constexpr AnimationPlay kLPunch{
            .name = "lpunch", .next = &kLPunchIdle, .lead = 0.05f, .children = kLPunchChildren};
        static constexpr AnimationPlay kRPunchCharge{.name = "rpunch_charge",
                                                     .children = kRPunchChargeChildren};
        static constexpr AnimationPlay kRPunchIdle{.name = "rpunch_idle", .children = kRPunchIdleChildren};
        static constexpr AnimationPlay kRPunch{
            .name = "rpunch", .next = &kRPunchIdle, .lead = 0.05f, .children = kRPunchChildren};
        static constexpr AnimationPlay kLPunchExit{.name = "lpunch_exit",
                                                   .speed = 1.4f,
                                                   .next = &kIdle,
                                                   .lead = 0.1f,
                                                   .children = kLPunchExitChildren};
        static constexpr AnimationPlay kRPunchExit{.name = "rpunch_exit",
                                                   .speed = 1.4f,
                                                   .next = &kIdle,
                                                   .lead = 0.1f,
                                                   .children = kRPunchExitChildren};
        // In the order they are made.
        static constexpr const AnimationPlay* kPunchMixes[] = {&kLPunchCharge, &kLPunch,    &kLPunchIdle,
                                                               &kRPunchCharge, &kRPunch,    &kRPunchIdle,
                                                               &kLPunchExit,   &kRPunchExit};
        static constexpr const AnimationPlay* kAll[] = {
            &kStart,      &kIdle,   &kMouthFire,    &kDead,       &kIntro,  &kClap,       &kLPunchCharge,
            &kLPunchIdle, &kLPunch, &kRPunchCharge, &kRPunchIdle, &kRPunch, &kLPunchExit, &kRPunchExit};
    };

    // Dormant in "start" on the timer "boss", health 17, its two platforms parked 100 below it, the
    // demolition box laid over the floor under it.
    explicit MechBoss(Quorvan::Unit* unit);
    // Hands a steered player's input back, then the bar as every boss.
    ~MechBoss() override;

    // Demolition from the activation on, the state's handler, in the fighting states the accent and
    // the head's contact, the bar, the colours.
    void update(float time, float dt) override;
    // The head box, only in the fighting states while the head point's z is at least -8.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Starts the intro once, from the dormant state, pausing nothing.
    void activate() override;
    // Eases the fist colours, fades the flash and tints the submeshes by their parts.
    void updateHitFlash(float time, float dt) override;

    void demolishTiles(float dt);
    void updateIntro(float dt);
    void updateWait(float dt);
    void updatePunch(float dt);
    void updateClap(float dt);
    void updateMouthFire(float dt);
    void updateDeath(float dt);
    // The next attack state: one to three punch attacks, then a clap or a mouth fire.
    int chooseAttack();
    // randomRange(0.3 f + 0.1, 0.8 f + 0.6) seconds, f the health fraction.
    float nextWaitTime();

    // The head point H: the neck bone scaled and placed (the unit's rotation not applied), plus the
    // neck's rotation applied to (0, -3, 15).
    Quorvan::Vec3 headPoint() const;
    // The mouth: the neck placed as for the head point, plus the neck's rotation applied to (0, 8, 13).
    Quorvan::Vec3 mouthPoint() const;
    // The platforms while the world holds them, else null.
    BossHackPlatform* platform(bool left) const;

    bool punchLeft = false;
    float playerDx = 0.0f;
    float reachWeight = 1.0f;  // 1 the near variant of the punch, 0 the far one
    int punchesLeft = 0;
    BossFrame frame;
    int punchAttacks = -1;  // punch attacks in a row; -1 before the first and after any other attack
    float fireTimer = 0.0f;
    int cueStep = 0;
    float demolishTimer = 0.0f;
    Quorvan::Vec3 demolishMin;
    Quorvan::Vec3 demolishMax;
    Quorvan::Vec3 demolishCursor;
    std::vector<Quorvan::AnimationMixState*> punchMixes;  // the skeleton's
    ThingyRef leftPlatform;
    ThingyRef rightPlatform;
    ThingyRef steeredPlayer;  // the player whose input the intro overrides; empty when none
    int neckBone = -1;
    float leftFistColour[4] = {};
    float rightFistColour[4] = {};
    float leftFistTarget[4] = {};
    float rightFistTarget[4] = {};
    float accentColour[4] = {};

  private:
    // The nearest player, as a Player (asPlayer), or null.
    Player* nearestPlayerObject() const;
    // x of the nearest player minus the boss's x; with no player, the draw.
    float playerOffset(float draw) const;
    // Takes over the player's input (and remembers whose); the stick is left as it is.
    void steer(Player* player);
    // Hands the steered player's input back: override off, stick at rest.
    void releaseSteering();
    // Both platforms 100 below the boss, 1 x 1 x 1.
    void parkPlatforms();
    void setFistTargets(const float colour[4]);
    void playMix(const AnimationPlay& left, const AnimationPlay& right, float blend);
    // The punch attack's steps: the first charge toward the player's side (and how many blows follow),
    // the charge following the player's reach, the blow (its platform, its strike, the shake), the
    // fist drawn back (to the next blow or the wait), the next blow's shorter charge.
    void beginPunches();
    void chargePunch(float dt);
    void landPunch();
    void withdrawFist();
    void chargeNextPunch();
    // The near punch's weight for the player's place: 1 with the player at the boss's x or on the other
    // fist's side, falling to 0 with the player at the fist's full reach out on its side.
    float punchReach() const;
    // The fireball from the mouth along the neck's sweep; skipped when none is made.
    void spawnFireBall();
};
