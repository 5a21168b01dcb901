#pragma once
// EndingCutscene (menu id 13): the end of the last level. The hero walks up to the damsel, who
// thanks him under a line of floating letters; the letters fade, she glides to him and kisses
// him, the level freezes (a hold on the timer "game", kept until the scene is deleted) and the
// stage clear of the last level follows. The damsel stands at (280, 5, 0).
//
// It never blocks the level, cannot be skipped and ignores close; it stays under the stage clear
// until the level-start fade removes it. In a level without a player it skips the walk and runs
// on its clocks alone, to the stage clear all the same. A restart or the next level under it (the
// world's clear takes its damsel) ends it on its next update. Its destructor removes its props and
// letters, hands the controls back, lets the camera's pan go and gives back its hold.

#include "engine/math/Math.h"
#include "game/base/AnimationPlay.h"
#include "game/base/MenuBase.h"
#include "game/menus/CutsceneParts.h"

namespace Quorvan {
class Unit;
}

class EndingCutscene : public MenuBase {
  public:
    // How it plays the damsel's animations: thanking the hero, then the kiss, once.
    struct Plays {
        static constexpr AnimationPlay kThank{.name = "thank"};
        static constexpr AnimationPlay kKiss{.name = "kiss", .looping = false};
        static constexpr const AnimationPlay* kDamsel[] = {&kThank, &kKiss};
    };

    EndingCutscene();
    ~EndingCutscene() override;

    void update(float time, float dt, bool isTop) override;
    void close() override {}
    bool isBlocking() override { return false; }

    float stageClock = 0.0f;
    float totalClock = 0.0f;
    // 0 walk to her, 1 thanks, 2 the kiss, 3 frozen, 4 the stage clear is up.
    int stage = 0;
    Quorvan::Unit* damsel = nullptr;  // the props' unit: null once it is gone
    CutsceneProps props;              // after the unit it keeps
    CutscenePlayer player;
    Quorvan::Vec3 cameraPoint;
    Quorvan::Vec3 damselSpot{280, 5, 0};
    FloatingLetters thanksLetters{"THANK_YOU_DUNMOE"};
};
