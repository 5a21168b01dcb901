#include "tests/support/PlaythroughKit.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"

namespace testkit {

Playthrough::Script playthroughScript(const std::string& name) {
    Playthrough::Script script;
    std::string error;
    const std::string path = std::string(QV_SOURCE_DIR) + "/tests/playthrough/" + name + ".script";
    if (!Playthrough::loadScript(path, script, error)) {
        ADD_FAILURE() << path << ": " << error;
        return Playthrough::Script();
    }
    return script;
}

PlayerStandard* onlyPlayer(World& world) {
    std::vector<Thingy*> players;
    world.collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? static_cast<PlayerStandard*>(players[0]) : nullptr;
}

}  // namespace testkit
