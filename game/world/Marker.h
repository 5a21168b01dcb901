#pragma once
// Marker: the bare game object of type id 200, an invisible point in group 6 that takes part in that
// group's queries and does nothing else.

#include "game/world/Thingy.h"

class Marker : public Thingy {
  public:
    // The Thingy part in group 6; the unit is never drawn.
    explicit Marker(Quorvan::Unit* unit);
};
