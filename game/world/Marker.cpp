/*
 * Hides its unit and joins group Rails, leaving everything else to Thingy.
 */
#include "game/world/Marker.h"

#include "engine/scene/Unit.h"

Marker::Marker(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Rails) {
    unit->visible = false;
}
