#pragma once
// Marker: the bare game object of type id 200, an invisible point in group Rails that takes part in that
// group's queries and does nothing else.

#include "game/world/Thingy.h"

class Marker : public Thingy {
  public:
    // The Thingy part in group Rails; the unit is never drawn.
    explicit Marker(Quorvan::Unit* unit);
};
