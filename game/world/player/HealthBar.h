#pragma once
// HealthBar: the HUD bar that shows a fraction (health over maximum health) as the length of one
// thin rectangle hanging from y = 0.15 in the menu stack's HUD workspace. The player's bar stands on
// the left edge and shows from the start; a boss's stands on the right edge, hidden until its intro
// shows it with a fill-up.
//
// Ownership: a plain object made with new and deleted by its owner (a player, a boss). The HUD
// panel owns the rectangle; the owner keeps the bar's pointer and, in its destructor, removes rect
// from the HUD workspace's panel before it deletes the bar.
//
// The owners' protocol: every update writes target = health / maxHealth and, while visible, calls
// update(dt). A boss shows its bar by setting growing, visible and rect->visible; the bar then
// fills from its current height up to the boss's fraction and follows it from there. The bar never
// hides itself.

namespace Quorvan {
class GuiObject;
}

class HealthBar {
  public:
    // The rectangle in the HUD panel: the player layout (bossLayout false) is 0.35 long at x 0.03
    // and shown at once; the boss layout is 0.65 long at x 0.975 and hidden.
    explicit HealthBar(bool bossLayout);
    HealthBar(const HealthBar&) = delete;
    HealthBar& operator=(const HealthBar&) = delete;

    // One owner step of dt seconds: while growing, the rectangle grows at 0.6 per second up to
    // fullLength x target; otherwise shown eases toward target (at least dt per step, arriving
    // exactly) and the rectangle is that share of fullLength, never shorter than 0.
    void update(float dt);

    bool visible = false;                // the owner calls update only while this is set
    float fullLength = 0.65f;            // GUI length of a full bar
    float shown = 1.0f;                  // the fraction shown, 0..1
    float target = 1.0f;                 // the fraction the owner writes before every update
    Quorvan::GuiObject* rect = nullptr;  // a GuiRect in the HUD panel; null when the game has no HUD
    bool growing = false;                // the fill-up runs
};
