#pragma once
// ScreenFade: the fade to black and back that carries a level through a switch, the core of the
// death screen (a restart) and the level-start screen (a new session). Its owner menu runs one
// update of it per menu update and does its own part in the step it is told of:
//
//   fading in   the fade rises by 2 a second, once the owner lets it start;
//   black       the first update at full black: every other menu is removed at once;
//   switch      the next update: the owner switches the level (the only update the menu blocks);
//   resume      the update after: the level runs again behind the black;
//   fading out  the fade falls by 1.5 a second; at 0.001 or less it is 0 and the transition ends.
//
// Every update ends by writing the fade into the current game camera (after the switch, the
// camera of the level switched to), when there is one.

class MenuBase;

class ScreenFade {
  public:
    // What one update did.
    enum class Step { Waiting, FadingIn, Black, Switch, Resume, FadingOut, Done };

    // One update: owner is the menu the transition belongs to (kept when the others are removed);
    // the fade in waits while mayStart is false. The owner acts on Switch (and Resume), and
    // finishes on Done. onSwitch runs in the switch step, before the fade is written, so that the
    // fade reaches the camera of the level it switched to.
    template <class OnSwitch>
    Step update(MenuBase& owner, float dt, bool mayStart, OnSwitch&& onSwitch) {
        const Step step = advance(owner, dt, mayStart);
        if (step == Step::Switch) onSwitch();
        show();
        return step;
    }
    // True from the update that switched until the next one.
    bool blocking() const { return switched && !resumed; }

    bool switched = false;
    bool othersClosed = false;
    bool resumed = false;
    float fade = 0.0f;  // 0 clear .. 1 black

  private:
    Step advance(MenuBase& owner, float dt, bool mayStart);
    // Writes the fade into the current game camera.
    void show() const;
};
