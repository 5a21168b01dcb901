#pragma once
// The object groups: the lists of the World, one per kind of object, fixed by each class (the Thingy
// constructor takes its group). The update pass walks them from the last down to the first, so
// everything a player stands on or is struck by moves before the players. An unscoped enumeration in
// a namespace of its own, as ThingyType is, so a name reads ThingyGroup::Enemies and still passes as
// the int a group is.

namespace ThingyGroup {

enum : int {
    Players = 0,       // the player objects, read as one through asPlayer (game/world/World.h)
    Bullets = 1,       // every shot, the enemies' and the players'
    Enemies = 2,       // enemies and bosses
    Platforms = 3,     // every MovingPlatform, read as one through asPlatform
    Props = 4,         // doors, tiles, decals and other scenery that acts
    Pickups = 5,       // what a player picks up
    Rails = 6,         // the mine-cart rails and the bare objects (Marker)
    Carts = 7,         // mine carts and moving ladders, told apart by their type ids
    TrainScenery = 8,  // the train level's moving backdrop
    Unused = 9,        // no class lives here; the pass walks it all the same
    Count = 10,
};

}  // namespace ThingyGroup
