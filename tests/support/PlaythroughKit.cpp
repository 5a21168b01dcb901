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

PlayerStandard* asPlayerStandard(Thingy* thingy) {
    return dynamic_cast<PlayerStandard*>(thingy);
}

const PlayerStandard* asPlayerStandard(const Thingy* thingy) {
    return dynamic_cast<const PlayerStandard*>(thingy);
}

PlayerStandard* onlyPlayer(World& world) {
    std::vector<Thingy*> players;
    world.collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? asPlayerStandard(players[0]) : nullptr;
}

}  // namespace testkit
