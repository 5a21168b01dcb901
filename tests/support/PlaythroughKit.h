#pragma once
// Test kit of the level playthroughs: a level's script by name from tests/playthrough, and the one
// standard player of a running level.
#include <string>

#include "tools/playthrough/Script.h"

class PlayerStandard;
class World;

namespace testkit {

// tests/playthrough/<name>.script, read; a script that fails to read is a test failure and leaves
// the result empty.
Playthrough::Script playthroughScript(const std::string& name);

// The player of the world's group Players when it is the only one there, else null.
PlayerStandard* onlyPlayer(World& world);

}  // namespace testkit
