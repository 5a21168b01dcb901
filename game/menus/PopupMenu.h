#pragma once
// The popups: PopupMenu shows one line of text in a dark band over the dimmed screen and stops
// the level while it lives (it blocks the session and holds the timer "game" from its
// constructor to its destructor); BtnAssignPopup, pushed by a key-binding control, asks for a key
// and stores the next one that goes down in its binding slot.
//
// Both are created by their callers and pushed with MenuStack::pushMenu; the menu table never
// makes them by id.

#include <string>

#include "game/base/MenuBase.h"

namespace Quorvan {
class GuiRect;
class GuiText;
}  // namespace Quorvan

class PopupMenu : public MenuBase {
  public:
    explicit PopupMenu(const std::string& message);
    // Gives back the hold on "game".
    ~PopupMenu() override;

    void update(float time, float dt, bool isTop) override;
    // Starts the closing animation; the popup finishes 0.3 s later.
    void close() override;

    // One step of the opening or closing animation, shared by both popups.
    void animate(float dt);

    Quorvan::GuiRect* backdrop = nullptr;
    Quorvan::GuiRect* balloon = nullptr;
    Quorvan::GuiText* text = nullptr;
    bool closing = false;
    float clock = 0.0f;  // seconds since creation, or since close
};

class BtnAssignPopup : public PopupMenu {
  public:
    explicit BtnAssignPopup(int slot);

    // After its first 0.1 s: back or start closes it unchanged; otherwise the lowest keyboard or
    // pad code that went down in this step becomes the binding and it closes.
    void update(float time, float dt, bool isTop) override;

    int bindingSlot = 0;
};
