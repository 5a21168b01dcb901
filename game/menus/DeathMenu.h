#pragma once
// DeathMenu (menu id 10): the death screen, pushed by the dying player. It waits 0.6 s, fades the
// level to black, asks the session to restart the level (which deletes the player with every
// other object of the level and spawns them again) and fades back in, through the screen fade
// (ScreenFade.h). Meanwhile its camera override pulls the view in on the player and tints the
// picture red, and takes the tint away again after the restart.
//
// The level runs on behind the fade; the menu blocks it only in the step of the restart request.
// It holds no timer, so it releases none.

#include "engine/math/Math.h"
#include "game/base/MenuBase.h"
#include "game/menus/ScreenFade.h"

class DeathMenu : public MenuBase {
  public:
    // Frames the player (the nearest object of group Players to the origin), or the origin without one;
    // every other open menu is asked to close.
    DeathMenu();

    void update(float time, float dt, bool isTop) override;
    bool isBlocking() override;
    // Before the restart: the view drawn toward 60 in front of the player at 5.5 a second, the
    // picture tinted toward (0.7, 0, 0, 1) within a third of a second; after it, no pose and the
    // tint gone within a third of a second.
    void getCameraOverride(float* weight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                           float* colour) override;

    float clock = 0.0f;  // seconds since the death; from 0 again at the restart
    ScreenFade screen;
    Quorvan::Vec3 cameraTarget;  // the point the death camera frames
};
