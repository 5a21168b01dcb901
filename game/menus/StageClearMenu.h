#pragma once
// StageClearMenu (menu id 8): the screen that ends a level. A level event opens it by id at the
// goal; the space and ending cutscenes push it when they end. Its constructor records the level
// as cleared and saves the progress at once, keeps the player's weapon for the next level and
// freezes the level (a hold on the timer "game", given back when the menu is deleted: by then the
// level-start fade that follows holds it). Its letters fly in from both sides while the camera
// closes in beside the player; from 1 s the start action moves on, at 2.3 s it moves on by
// itself: to the next level, or after the last one back to the title. It never blocks the level.

#include <vector>

#include "engine/math/Math.h"
#include "game/base/MenuBase.h"

namespace Quorvan {
class Unit;
}

class StageClearMenu : public MenuBase {
  public:
    StageClearMenu();
    // Destroys the letters and gives back its hold on "game".
    ~StageClearMenu() override;

    void update(float time, float dt, bool isTop) override;
    // The menu finishes 1.3 s later (unless the fade that asked removes it first).
    void close() override { closeTimer = 1.3f; }
    bool isBlocking() override { return false; }
    // None after the last level; otherwise 60 in front of the point beside the player, weighed in
    // over two thirds of a second.
    void getCameraOverride(float* weight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                           float* colour) override;

    std::vector<Quorvan::Unit*> letters;  // owned, in the menu scene
    float closeTimer = 0.0f;              // seconds of the closing left; 0 while open
    bool finalLevel = false;              // the level cleared is the last one
    float clock = 0.0f;
    Quorvan::Vec3 cameraTarget;  // 10 left of and 10 above the player at the start
};
