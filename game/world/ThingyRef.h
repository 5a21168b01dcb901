#pragma once
// ThingyRef: how a game object, an event or any other part of the level keeps a game object across
// updates. A raw pointer to another object is only good until the world's next pass, which may delete
// it; a ref is good for ever: World::resolve turns it into the object while that object lives and into
// null once it is gone, whatever took it (its death in the world's pass, an off-screen removal, the
// world's clear at a restart or at the end of a level), even when a newer object has taken its slot.
//
// A ref is a plain value (group, slot, serial); the default one names nothing. The world gives each
// object it spawns a serial that no other object of the run ever gets.

#include <cstdint>

struct ThingyRef {
    int group = -1;
    int slot = -1;
    std::uint64_t serial = 0;  // 0: no object

    bool empty() const { return serial == 0; }
    bool operator==(const ThingyRef&) const = default;
};
