#pragma once
// The spawn factory's table (ThingyTypes.cpp): which game-object class each type id names. The Game
// gives the world findThingyClass as its class finder, as it gives the menu stack the menu table's
// maker.

#include "game/world/World.h"

// The class of a type id, or null for an id without one.
ThingyCreator findThingyClass(int typeId);
// Replaces the class of a type id until it is set back with null (tests register classes of their own);
// the class it stood in for the id before (null when the table's own was in force).
ThingyCreator setThingyClass(int typeId, ThingyCreator creator);
