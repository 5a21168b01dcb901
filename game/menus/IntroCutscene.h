#pragma once
// IntroCutscene (menu id 11): the opening chase inside the first level. A bandit on horseback
// gallops right dragging a wagon on which the damsel waves under the letters H, E, L, P; the
// camera trails them for 3 s while the hero waits off screen; then the hero runs in from the left
// until he is 25 left of the screen centre, the music changes to "spaceground" and half a second
// later play goes on. Confirm or a click before the hero stops skips it, which restarts the level
// (the level's start chain opens the scene once, so it is not played again).
//
// It never blocks the level and steers the camera through its pan target. Under the title (the
// level behind the title screen), and in a level without a player, it finishes on its first
// update without playing; after a restart or the next level under it (the world's clear takes its
// props) it finishes on its next update. close() only hands the controls back; the scene runs on.
//
// It owns its props (units in the level scene) and letters; its destructor removes them, hands
// the controls back and lets the camera's pan go.

#include "game/base/AnimationPlay.h"
#include "game/base/MenuBase.h"
#include "game/menus/CutsceneParts.h"

namespace Quorvan {
class Unit;
}

class IntroCutscene : public MenuBase {
  public:
    // How it plays its props' animations: the waving damsel, the galloping horse.
    struct Plays {
        static constexpr AnimationPlay kWave{.name = "wave"};
        static constexpr AnimationPlay kRun{.name = "run"};
        static constexpr const AnimationPlay* kDamsel[] = {&kWave};
        static constexpr const AnimationPlay* kHorse[] = {&kRun};
    };

    IntroCutscene();
    ~IntroCutscene() override;

    void update(float time, float dt, bool isTop) override;
    void close() override;
    bool isBlocking() override { return false; }

    float stageClock = 0.0f;
    int stage = 0;                    // 0 the chase, 1 the hero runs in, 2 the hold
    Quorvan::Unit* damsel = nullptr;  // the props' units: null once they are gone
    Quorvan::Unit* wagon = nullptr;
    Quorvan::Unit* horseBandit = nullptr;
    CutsceneProps props;  // after the units it keeps
    CutscenePlayer player;
    FloatingLetters helpLetters{"HELP"};
    float hoofTimer = 0.1f;  // seconds to the next hoof beat
    float totalClock = 0.0f;
};
