#pragma once
// Test kit of the level playthroughs: a level's script by name from tests/playthrough, and the one
// standard player of a running level.
#include <string>

#include "tools/playthrough/Script.h"

class PlayerStandard;
class Thingy;
class World;

namespace testkit {

// tests/playthrough/<name>.script, read; a script that fails to read is a test failure and leaves
// the result empty.
Playthrough::Script playthroughScript(const std::string& name);

// The running player an object is, checked by its class: null for null and for any other object, a
// stand-in of the players' group among them. Tests read an object as a PlayerStandard through this
// alone.
PlayerStandard* asPlayerStandard(Thingy* thingy);
const PlayerStandard* asPlayerStandard(const Thingy* thingy);

// The running player of the world's group Players when it is the only object there, else null.
PlayerStandard* onlyPlayer(World& world);

}  // namespace testkit
