#pragma once
// PlayerInput: the player's view of the logical pad of player 0. The movement states and the rocket
// read their buttons and stick through it, never the controller itself, so that a cutscene or a
// boss intro can drive the player through the override: while overrideActive, the buttons and the
// stick come from the override fields and the keyboard and pads count for nothing.
//
// Owned by its Player; the controller is borrowed from the ControllerManager, which keeps it for
// the whole run. The stick frame (stickXAxis, stickYAxis) is rewritten by Player::setGravityFrame,
// so that right and up on the stick follow the player's own axes in every gravity frame.
//
// Override edges: the owner copies the override into its previous-step copies at the end of each
// of its updates (endOverrideStep), so a button set in the override counts as pressed for one step.

#include <cstdint>

#include "engine/math/Math.h"

namespace Quorvan {
class VirtualController;
}

// Button indices; the movement states use jump and fire only.
enum PlayerButton : int {
    kPlayerJump = 0,
    kPlayerFire = 1,
    kPlayerStart = 2,
    kPlayerBack = 3,
    kPlayerConfirm = 4,
    kPlayerButtonCount = 5,
};

class PlayerInput {
  public:
    // Binds the first virtual controller (none while the engine has no controller manager).
    PlayerInput();

    // The stick turned into the gravity frame: sx x stickXAxis + sy x stickYAxis, (sx, sy) from the
    // override while it is active, else the controller's direction.
    Quorvan::Vec3 getStick() const;
    // Went down in this step.
    bool wasPressed(int button) const;
    // Is down in this step.
    bool isHeld(int button) const;
    // The override's buttons and stick become its previous step's.
    void endOverrideStep();

    Quorvan::VirtualController* controller = nullptr;
    uint32_t overridePreviousButtons = 0;
    uint32_t overrideButtons = 0;
    Quorvan::Vec3 overrideStick;
    Quorvan::Vec3 overridePreviousStick;  // kept, not read
    Quorvan::Vec3 stickXAxis{1, 0, 0};
    Quorvan::Vec3 stickYAxis{0, 1, 0};
    bool overrideActive = false;
    uint32_t buttonMasks[kPlayerButtonCount] = {1, 2, 4, 8, 16};  // the override's bit of each button

  private:
    // The controller's own bit for a button index (0 outside the table or without a controller).
    uint32_t controllerMask(int button) const;
};
