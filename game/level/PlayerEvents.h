#pragma once
// The level events about the players' whereabouts: a box that fires when a player enters it, a
// gravity field with its scrolling sprite, and a teleport of every player.

#include "engine/math/Math.h"
#include "game/level/Event.h"

namespace Quorvan {
class GuiObject;
}
struct EventBlock;

// Block "PlayerRect": fires each time the number of players inside its box rises.
class PlayerInBoxEvent : public Event {
  public:
    explicit PlayerInBoxEvent(const EventBlock& block);

    void activate() override;
    void reset() override;
    void update(float time, float dt) override;

    Quorvan::Vec3 boxMin;
    Quorvan::Vec3 boxMax;
    int playerCount = 0;
};

// A gravity field: players inside its box get the field's gravity frame in every step; a scrolling
// sprite in the world's trail workspace shows it. The sprite belongs to that workspace's panel: the
// event removes it at a reset, and otherwise it goes with the workspace at the end of the level.
class FieldEvent : public Event {
  public:
    explicit FieldEvent(const EventBlock& block);

    // Shows the field's sprite (one sprite, however often the field is activated).
    void activate() override;
    // Removes the sprite, then the base reset.
    void reset() override;
    // Gravity frames for the players inside, then the sprite's scroll.
    void update(float time, float dt) override;

    Quorvan::Vec3 boxMin;
    Quorvan::Vec3 boxMax;
    int direction = 0;  // 0 normal, 1 upside down, 2 up along +x, 3 up along -x
    Quorvan::GuiObject* sprite = nullptr;
};

// Moves every player to the event's position.
class TeleportPlayerEvent : public Event {
  public:
    explicit TeleportPlayerEvent(const EventBlock& block);

    void activate() override;

    Quorvan::Vec3 target;
};
