#pragma once
// The frame the five bosses share, as helpers each boss calls at its own points: there is no boss base
// class, so a boss is a Thingy of group Enemies like any enemy and keeps the Thingy slot order. Each boss
// holds one BossFrame (its state, state time, step and health bar), which the helpers below take.
//
// The life of a boss: its level's ThingyEvent spawns it dormant at level start (openBoss in its
// constructor puts it on the timer "boss", so it runs while its intro pauses the game); the event's
// activation starts the intro (activateBoss), which holds the timers "game" and "player"; the intro
// shows the bar (showBossBar) and releases the timers at its end (releaseIntroTimers); every update
// feeds the bar (feedBossBar); the death's end sets the dead flag and gives the spawning event its
// last notice, which forgets the event (tellSpawningEventAndForget or markDead, Thingy.h; BigMacBoss
// alone has told it before, at its killing hit, with tellSpawningEventAndKeep). The destructor calls
// endBoss, which also lets go of the timers, so a boss that goes in mid-intro (a restart, the end of
// the session) never leaves the level frozen.
//
// Contact damage, the body-box test and the blood's side are the enemies' (EnemyProtocol.h).
//
// The timers are held with the boss object as the owner (Quorvan::Timer::hold): the pause menu's or a
// popup's own holds never meet the boss's.

#include "engine/math/Math.h"

namespace Quorvan {
class Unit;
}
class HealthBar;
class Thingy;

// The states every boss shares. A boss names its own attacks from FirstAttack on (an enumeration in
// its class); Wait up to the last attack are the fighting states. CloneBoss keeps its AI mode here:
// dormant, intro, and its own move and shoot in place of the wait and the attacks.
namespace BossState {

enum : int {
    Dormant = 0,
    Intro = 1,
    Wait = 2,  // the pause between attacks; TrainBoss drives back and forth in it
    FirstAttack = 3,
    Death = 100,
};

}  // namespace BossState

// What every boss holds of the frame.
struct BossFrame {
    int state = BossState::Dormant;
    // Seconds: up in the intro, the attacks and the death, down in the wait.
    float stateTime = 0.0f;
    // The sub-step of the current state, 0 whenever the intro, an attack or the death begins.
    int step = 0;
    // The boss layout of the bar, owned: made by the boss's constructor, deleted by endBoss.
    HealthBar* healthBar = nullptr;

    // The state begun from its start: stateTime and step 0.
    void begin(int newState) {
        state = newState;
        stateTime = 0.0f;
        step = 0;
    }
    // The state begun at step 0 with the state time as it stands: the bosses whose wait hands its
    // overrun on to the attack it chose (BigMacBoss, BionicBoss); their attacks set the time in
    // their first step.
    void beginKeepingTime(int newState) {
        state = newState;
        step = 0;
    }
    // The wait of that many seconds (the step is left as it is).
    void beginWait(float seconds) {
        state = BossState::Wait;
        stateTime = seconds;
    }
    // True in the step that carried the state time from at most cue, where it stood before the step,
    // to beyond it: a cue passes once.
    bool passed(float before, float cue) const { return before <= cue && stateTime > cue; }
    // Wait up to the last attack: the states in which most bosses hurt by contact and take hits.
    bool fighting() const { return state >= BossState::Wait && state < BossState::Death; }
};

// The unit and its skeleton run on the timer "boss".
void putOnBossTimer(Quorvan::Unit* unit);

// The opening every boss constructor shares, after its Thingy part: the colour from its materials,
// its materials its own (so that its colours change alone), no velocity, health and maxHealth at the
// given health, the unit on the timer "boss" (putOnBossTimer), its bounds grown by halfExtents and
// its bar made in the boss layout. A boss that changes its materials does so before it.
void openBoss(Thingy& boss, BossFrame& frame, float health, Quorvan::Vec3 halfExtents);

// The activation: only from dormant, into the intro with stateTime and step 0, holding "game" and
// "player" when pauseTimers is set. In any other state nothing changes; false then.
bool activateBoss(Thingy& boss, BossFrame& frame, bool pauseTimers = true);
// The intro's holds on "game" and "player": taken once, released once.
void holdIntroTimers(const Thingy& boss);
void releaseIntroTimers(const Thingy& boss);

// health / maxHealth, or 1 when the maximum is not above 0.
float bossHealthFraction(const Thingy& boss);
// The wait between attacks of the bosses that pause by health alone: 0.5 s above 70 %, 0.2 s above
// 40 %, else 0.01 s (compared in float: 32 of 80 is not above 40 %).
float waitByHealth(const Thingy& boss);

// The intro shows the bar: it becomes visible and grows in from empty.
void showBossBar(BossFrame& frame);
// Every update: the bar's target follows the health (also before the bar shows); a visible bar moves.
void feedBossBar(BossFrame& frame, const Thingy& boss, float dt);

// A boss's sound at a point, at full gain.
void playBossSound(const char* sound, Quorvan::Vec3 at);

// The destructor's part: the intro's holds let go, the bar's rectangle out of the HUD panel, the bar
// deleted (the frame's bar becomes null).
void endBoss(const Thingy& boss, BossFrame& frame);
