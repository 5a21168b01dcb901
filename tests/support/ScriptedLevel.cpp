/*
 * Plays one named script on a headless game and looks up the objects its world holds. The
 * constructor loads the script and builds the run, and the lookups then read the run's world as it
 * stands at that moment.
 */
#include "tests/support/ScriptedLevel.h"

#include <gtest/gtest.h>

#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"

namespace testkit {

ScriptedLevel::ScriptedLevel(const std::string& name) {
    std::string error;
    const std::string path = std::string(QV_SOURCE_DIR) + "/tests/playthrough/" + name + ".script";
    EXPECT_TRUE(Playthrough::loadScript(path, script, error)) << error;
    run = std::make_unique<Playthrough::Run>(script);
}

PlayerStandard* ScriptedLevel::player() {
    std::vector<Thingy*> players;
    run->game().world->collectGroup(ThingyGroup::Players, players);
    return players.size() == 1 ? asPlayerStandard(players[0]) : nullptr;
}

std::vector<Thingy*> ScriptedLevel::group(int g) {
    std::vector<Thingy*> out;
    run->game().world->collectGroup(g, out);
    // Null entries are dropped, so callers may dereference each one they get.
    std::erase(out, nullptr);
    return out;
}

void ScriptedLevel::expectEndAlive() {
    const Playthrough::Result& result = run->result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.deaths, 0);
    // A failed ASSERT returns from this function, so the line after it cannot dereference a null
    // player.
    ASSERT_NE(player(), nullptr);
    EXPECT_FALSE(player()->dying);
}

}  // namespace testkit
