#pragma once
// SpaceCutscene (menu id 12): the end of the level before space. The hero walks toward a lift in
// the background; the damsel, waving under the letters H, E, L, P, rides it up into a saucer,
// which rises, sways and flies off to the right; the hero walks on to a rocket, whose exhaust
// fires, takes him aboard and lifts off; 1.6 s after the exhaust the stage clear follows. The
// scene is laid out about the level's lift at (350, 5, -80); the rocket stands 40 to its right.
//
// It never blocks the level, cannot be skipped and ignores close; it stays under the stage clear
// until the level-start fade removes it. In a level without a player it skips the walking and runs
// on its clocks alone, to the stage clear all the same. A restart or the next level under it (the
// world's clear takes its props) ends it on its next update.
//
// It owns its props (units in the level scene, the gun hanging on the rocket), its letters and a
// hold on the exhaust; its destructor removes them, so a death during the scene leaves none in the
// restarted level, hands the controls back and lets the camera's pan go.

#include "engine/effects/Effect.h"
#include "engine/math/Math.h"
#include "game/base/AnimationPlay.h"
#include "game/base/MenuBase.h"
#include "game/menus/CutsceneParts.h"

namespace Quorvan {
class Unit;
}
class Player;

class SpaceCutscene : public MenuBase {
  public:
    // How it plays its props' animations: the waving damsel, the rocket flying forward.
    struct Plays {
        static constexpr AnimationPlay kWave{.name = "wave"};
        static constexpr AnimationPlay kForward{.name = "forward"};
        static constexpr const AnimationPlay* kDamsel[] = {&kWave};
        static constexpr const AnimationPlay* kRocket[] = {&kForward};
    };

    SpaceCutscene();
    ~SpaceCutscene() override;

    void update(float time, float dt, bool isTop) override;
    void close() override {}
    bool isBlocking() override { return false; }

    float stageClock = 0.0f;
    float totalClock = 0.0f;
    // 0 walk to the lift, 1 the lift rises, 2 the saucer leaves, 3 walk to the rocket, 4 lift-off,
    // 5 the stage clear is up.
    int stage = 0;
    Quorvan::Unit* damsel = nullptr;  // the props' units: null once they are gone
    Quorvan::Unit* ufo = nullptr;
    Quorvan::Unit* lift = nullptr;
    Quorvan::Unit* rocket = nullptr;
    CutsceneProps props;  // after the units it keeps
    CutscenePlayer player;
    Quorvan::Vec3 cameraPoint;
    Quorvan::Vec3 liftAnchor{350, 5, -80};
    Quorvan::EffectHandle exhaust;  // the rocket's, from the lift-off
    FloatingLetters helpLetters{"HELP"};

  private:
    // The stages, each one update of its own (k is the camera's ease for the step).
    void walkToLift(Player* hero, float k);
    void raiseLift(const Player* hero, float dt, float k);
    void flyOffSaucer(float dt);
    void walkToRocket(const Player* hero, float k);
    void liftOff(Player* hero, float dt);
    // The next stage, its clock from 0.
    void nextStage();
    // The exhaust at the rocket's bone "rocket" (at the rocket itself without that bone).
    void placeExhaust();
};
