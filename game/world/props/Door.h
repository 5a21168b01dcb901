#pragma once
// Door (type id 70, group Props): a door one cell wide and two high that slides 18 units up to open and
// frees its two cells, centred 5 and 15 above its spawn position. The cells change at once when the
// state changes; the slide follows at 4 per second (a quarter second end to end). A door starts open;
// the level event that owns it toggles it. A closed door's cells stay in the tile map after it is
// deleted.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class Door : public Thingy {
  public:
    // The Thingy part in group Props, open at once.
    explicit Door(Quorvan::Unit* unit);

    bool open = true;
    float slide = 0.0f;          // 0 closed .. 1 open
    Quorvan::Vec3 basePosition;  // where the closed door stands: the spawn position

    // The slide toward the state; the unit 18 x slide above basePosition.
    void update(float time, float dt) override;
    // Key 0: open (value not 0) or closed at once; any other key re-applies the state at once.
    void setParam(int key, float value) override;
    // Toggles the door with the slide.
    void activate() override;

    // Opening removes whatever covers the two cells; closing makes both solid. With snap the slide
    // jumps to the state at once.
    void setOpen(bool open, bool snap);
};
