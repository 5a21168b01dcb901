// The level files as the game reads them: every level of data/levels loads headless with no skipped
// word and no object left unspawned, its trigger indices name events, its start-up list reaches the
// player's spawn, the camera bounds and the music, an end menu is fired by some trigger, every
// layout cell on the play plane sits on a multiple of 10, every door opens into a wall, no blast on
// one breakable tile leaves another hanging in the air, every pit's floor lies in the view of the
// camera bounds held over it, and every hatch bandit a level spawns hides, in its hidden pose, wholly
// inside the solid tiles under its hatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextReader.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/level/EventBlock.h"
#include "game/level/EventFile.h"
#include "game/level/EventManager.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLevelCount = 20;

// One block of an event file with the trigger list that follows it.
struct Block {
    EventBlock fields;
    std::vector<int> triggers;
};

struct EventFileText {
    std::vector<Block> blocks;
    std::vector<int> startup;
};

void readList(Quorvan::TextReader& reader, std::vector<int>& out) {
    const int count = reader.readInt();
    for (int i = 0; i < count && !reader.eof; ++i) out.push_back(reader.readInt());
}

// The blocks in file order, as the event manager makes one event of each.
EventFileText readEventFile(const std::string& path) {
    EventFileText text;
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(std::fopen(path.c_str(), "rb")));
    if (!reader) return text;
    std::string word;
    while (true) {
        reader->readWord(word);
        if (reader->eof && word.empty()) break;
        if (word.size() > 1 && word.back() == '{' && isEventBlockName(word.substr(0, word.size() - 1))) {
            Block block;
            block.fields.name = word.substr(0, word.size() - 1);
            readEventFields(*reader, block.fields);
            text.blocks.push_back(block);
        } else if (word == "triggers" && !text.blocks.empty()) {
            readList(*reader, text.blocks.back().triggers);
        } else if (word == "StartupTriggers") {
            readList(*reader, text.startup);
        }
        if (reader->eof) break;
    }
    return text;
}

bool onTen(float v) {
    return std::fabs(v / 10.0f - std::round(v / 10.0f)) < 1e-4f;
}

std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(std::string(QV_RUN_DIR) + "/data/levels", error))
        if (entry.path().extension() == ".level") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LevelFile : public ::testing::TestWithParam<std::string> {
  protected:
    // The level of the parameter as a playthrough starts it: the whole level, its start-up list fired.
    std::unique_ptr<Playthrough::Run> startLevel() {
        Playthrough::Script script;
        script.level = GetParam();
        return std::make_unique<Playthrough::Run>(script);
    }
};

TEST_P(LevelFile, LoadsCleanAndReachesItsStartAndItsEnd) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    const std::string name = GetParam();

    std::vector<std::string> log;
    Quorvan::captureLog(&log);
    auto run = startLevel();
    Quorvan::captureLog(nullptr);
    ASSERT_TRUE(run->result().levelFound);
    ASSERT_NE(run->game().session, nullptr);
    EXPECT_EQ(run->game().session->eventManager->unknownWords, 0);
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("unknown word"), std::string::npos) << line;
        EXPECT_NE(line, "No Thingy Spawned");
        EXPECT_EQ(line.find("event triggers loop"), std::string::npos) << line;
    }

    const EventFileText events = readEventFile("data/levels/" + name + ".event");
    ASSERT_EQ(events.blocks.size(), run->game().session->eventManager->events.size());
    const int count = static_cast<int>(events.blocks.size());
    auto valid = [&](int i) { return i >= 0 && i < count; };
    for (int i : events.startup) EXPECT_TRUE(valid(i)) << "start-up trigger " << i;
    for (int b = 0; b < count; ++b) {
        const Block& block = events.blocks[b];
        SCOPED_TRACE("event " + std::to_string(b) + " " + block.fields.name);
        for (int i : block.triggers) EXPECT_TRUE(valid(i)) << "trigger " << i;
        // Every object a spawn block names has its class (the factory logs "No Thingy Spawned" otherwise).
        const bool spawns = block.fields.name == "SpawnEnemy" || block.fields.name == "SpawnThingy" ||
                            block.fields.name == "Thingy" || block.fields.name == "RepeatedSpawn";
        if (spawns) {
            EXPECT_NE(findThingyClass(block.fields.typeId), nullptr) << block.fields.typeId;
        }
    }

    // What the start-up list reaches through the triggers, each event once.
    std::set<int> reached;
    std::vector<int> open(events.startup.begin(), events.startup.end());
    while (!open.empty()) {
        const int i = open.back();
        open.pop_back();
        if (!valid(i) || !reached.insert(i).second) continue;
        for (int next : events.blocks[i].triggers) open.push_back(next);
    }
    auto reaches = [&](auto&& is) {
        return std::any_of(reached.begin(), reached.end(),
                           [&](int i) { return is(events.blocks[i].fields); });
    };
    EXPECT_TRUE(reaches([](const EventBlock& b) {
        return b.name == "SpawnPlayer" || (b.name == "SpawnThingy" && b.typeId == ThingyType::PlayerRocket);
    })) << "no player spawn on the start-up list";
    EXPECT_TRUE(reaches([](const EventBlock& b) { return b.name == "CameraBounds"; }));
    EXPECT_TRUE(reaches([](const EventBlock& b) { return b.name == "Music"; }));

    // An end menu that some trigger fires.
    std::set<int> fired(events.startup.begin(), events.startup.end());
    for (const Block& block : events.blocks) fired.insert(block.triggers.begin(), block.triggers.end());
    bool end = false;
    for (int b = 0; b < count; ++b) {
        const EventBlock& f = events.blocks[b].fields;
        if (f.name == "OpenMenu" &&
            (f.menuId == kMenuStageClear || f.menuId == kMenuSpaceCutscene ||
             f.menuId == kMenuEndingCutscene) &&
            fired.count(b))
            end = true;
    }
    EXPECT_TRUE(end) << "no end menu (the stage clear, the space or the ending cutscene) fired by a trigger";

    // The layout's cells on the play plane on multiples of 10 (scenery in front or behind may sit anywhere).
    std::unique_ptr<Quorvan::TextReader> layout(
        Quorvan::TextReader::open(std::fopen(("data/levels/" + name + ".level").c_str(), "rb")));
    ASSERT_TRUE(layout);
    for (int i = 0; i < 4; ++i) layout->readFloat();
    std::string mesh;
    while (true) {
        layout->readWord(mesh);
        if (layout->eof || mesh.empty()) break;
        const float x = layout->readFloat(), y = layout->readFloat(), z = layout->readFloat();
        if (z == 0.0f) {
            EXPECT_TRUE(onTen(x) && onTen(y)) << mesh << " at " << x << " " << y;
        }
    }
}

// An open door stands 18 above its two cells, over the doorway it has freed: only a wall above the
// doorway takes it in. Where none does, it hangs in the air as a column of two blocks that the player
// passes through, while the like of it on the ground stops him.
TEST_P(LevelFile, EveryDoorOpensIntoTheWallAboveItsDoorway) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    const std::string name = GetParam();
    auto run = startLevel();
    ASSERT_NE(run->game().session, nullptr);
    const TileMap& map = *run->game().session->tileMap;
    for (const Block& block : readEventFile("data/levels/" + name + ".event").blocks) {
        const EventBlock& f = block.fields;
        const bool spawns = f.name == "SpawnThingy" || f.name == "Thingy";
        if (!spawns || f.typeId != static_cast<int>(ThingyType::Door)) continue;
        // The cells the open door rises into, just above the two it fills when closed.
        for (const float up : {25.0f, 35.0f})
            EXPECT_NE(map.getTileAt(f.position.x, f.position.y + up, 0.0f, kTileSolid), nullptr)
                << "the door at " << f.position.x << " " << f.position.y << ": no wall " << up << " above it";
    }
}

// A rocket's blast (radius 5) on any one breakable tile of the layout leaves no breakable tile hanging
// in the air that stood on something before: a crate on the crates a blast took comes down with them.
TEST_P(LevelFile, NoBlastLeavesABreakableTileHanging) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    const std::string name = GetParam();
    auto run = startLevel();
    ASSERT_NE(run->game().session, nullptr);
    TileMap& map = *run->game().session->tileMap;
    // The breakable records (each once) with whether something solid or a ladder top holds them up.
    auto breakables = [&map] {
        std::vector<std::pair<const TileDef*, bool>> found;
        for (const TileDef* tile : map.cells) {
            if (!tile || !(tile->type & kTileBreakable) || !tile->unit) continue;
            if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == tile; }))
                continue;
            bool held = false;
            for (int i = 0; i < static_cast<int>(std::lround(tile->size.x)); ++i)
                held = held || map.getTileAt(tile->position.x + 10.0f * static_cast<float>(i),
                                             tile->position.y - 10.0f, 0.0f, kTileSolid | kTileLadderTop);
            found.push_back({tile, held});
        }
        return found;
    };
    std::vector<Quorvan::Vec3> hangingAtStart;  // placed over a gap on purpose (a bridge)
    std::vector<Quorvan::Vec3> cells;
    for (const auto& [tile, held] : breakables()) {
        if (!held) hangingAtStart.push_back(tile->position);
        for (int i = 0; i < static_cast<int>(std::lround(tile->size.x)); ++i)
            for (int j = 0; j < static_cast<int>(std::lround(tile->size.y)); ++j)
                cells.push_back(tile->position + Quorvan::Vec3{10.0f * static_cast<float>(i),
                                                               10.0f * static_cast<float>(j), 0.0f});
    }
    for (const Quorvan::Vec3& cell : cells) {
        map.destroyTilesInRadius(cell.x, cell.y, 0.0f, 5.0f, 1.0f);
        for (const auto& [tile, held] : breakables()) {
            const Quorvan::Vec3 at = tile->position;  // a structured binding cannot be captured everywhere
            const bool before = std::any_of(hangingAtStart.begin(), hangingAtStart.end(),
                                            [&](const auto& p) { return p.x == at.x && p.y == at.y; });
            EXPECT_TRUE(held || before) << tile->name << " at " << tile->position.x << " " << tile->position.y
                                        << " hangs after a blast at " << cell.x << " " << cell.y;
        }
        map.reset();
    }
}

// A fall kills the player once his feet are this far below the bottom of the camera bounds; his body
// stands this high above his feet.
constexpr float kFallDeathDrop = 20.0f;
constexpr float kPlayerHeight = 18.0f;

// The player sees every pit he falls into down to its floor: in each column, the lowest floor with
// room for his body under the top of the camera bounds lies inside the view those bounds give (at or
// above their bottom, so the camera shows him standing on it), and so above the line where the fall
// kills. A floor below the view hides him while what waits there strikes him; one below the death line
// kills him short of a floor that is there. The bounds held over a column are those that the player
// boxes around its floor set as he enters them; where no box sets any, every bounds the level can set
// whose span holds the column. A column with no floor is a fall that kills.
TEST_P(LevelFile, EveryPitFloorIsInViewAboveTheFallDeath) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    const std::string name = GetParam();
    auto run = startLevel();
    ASSERT_NE(run->game().session, nullptr);
    const TileMap& map = *run->game().session->tileMap;
    const EventFileText events = readEventFile("data/levels/" + name + ".event");
    const int count = static_cast<int>(events.blocks.size());

    // What a set of events fires, through the triggers, each event once.
    auto reachedFrom = [&](std::vector<int> open) {
        std::set<int> reached;
        while (!open.empty()) {
            const int i = open.back();
            open.pop_back();
            if (i < 0 || i >= count || !reached.insert(i).second) continue;
            for (int next : events.blocks[i].triggers) open.push_back(next);
        }
        return reached;
    };
    const std::set<int> reached = reachedFrom(events.startup);
    auto isBounds = [&](int i) { return events.blocks[i].fields.name == "CameraBounds"; };
    std::vector<int> allBounds;
    for (int i : reached)
        if (isBounds(i)) allBounds.push_back(i);
    // Each player box the level watches, with the bounds it sets.
    std::vector<std::pair<int, std::vector<int>>> boxes;
    for (int i : reached) {
        if (events.blocks[i].fields.name != "PlayerRect") continue;
        std::vector<int> sets;
        for (int j : reachedFrom(events.blocks[i].triggers))
            if (isBounds(j)) sets.push_back(j);
        if (!sets.empty()) boxes.push_back({i, sets});
    }

    const auto solid = [&map](float x, float y) { return map.getTileAt(x, y, 0.0f, kTileSolid) != nullptr; };
    int framed = 0;
    for (int ix = 0; ix < map.width; ++ix) {
        const float x = map.originX + 10.0f * static_cast<float>(ix);
        // The column's floors from the lowest up: the tops of cells the player stands on with two open
        // cells above them.
        std::vector<float> floors;
        for (int iy = 0; iy < map.height; ++iy) {
            const float y = map.originY + 10.0f * static_cast<float>(iy);
            if (map.getTileAt(x, y, 0.0f, kTileSolid | kTileLadderTop) && !solid(x, y + 10.0f) &&
                !solid(x, y + 20.0f))
                floors.push_back(y + 5.0f);
        }
        if (floors.empty()) continue;
        std::vector<int> held;
        for (const auto& [box, sets] : boxes) {
            const EventBlock& b = events.blocks[box].fields;
            const float f = floors.front();
            if (x >= b.boxMin.x && x <= b.boxMax.x && f >= b.boxMin.y && f <= b.boxMax.y)
                held.insert(held.end(), sets.begin(), sets.end());
        }
        if (held.empty()) held = allBounds;
        for (int i : held) {
            const EventBlock& b = events.blocks[i].fields;
            // A column not wholly inside the bounds' span is off the screen: the player is held out of it.
            if (x - 5.0f < b.boxMin.x || x + 5.0f > b.boxMax.x) continue;
            const auto lowest = std::find_if(floors.begin(), floors.end(),
                                             [&](float f) { return f + kPlayerHeight <= b.boxMax.y; });
            if (lowest == floors.end()) continue;
            ++framed;
            EXPECT_GE(*lowest, b.boxMin.y)
                << "the floor at x " << x << " y " << *lowest << " lies below the view of bounds " << i
                << " (y " << b.boxMin.y << " to " << b.boxMax.y << ")"
                << (*lowest <= b.boxMin.y - kFallDeathDrop ? ", below the line where the fall kills" : "");
        }
    }
    EXPECT_GT(framed, 0) << "no floor under any camera bounds";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFile, ::testing::ValuesIn(levelNames()),
                         [](const auto& info) { return info.param; });

TEST(LevelFiles, EveryLevelIndexHasItsFiles) {
    const std::vector<std::string> names = levelNames();
    for (int n = 0; n < kLevelCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "level%03d", n);
        const bool there = std::find(names.begin(), names.end(), name) != names.end() &&
                           fs::exists(std::string(QV_RUN_DIR) + "/data/levels/" + name + ".event");
        EXPECT_TRUE(there) << name;
    }
}

// The hatch bandit waits in its floor with its body and rifle posed in "idle_down" and nothing but
// the hatch drawn: any part of them outside the level's solid tiles shows, below a floor too thin for
// it as much as above the floor's top.
TEST(LevelFiles, EveryHatchBanditHidesWithinTheSolidTilesUnderItsHatch) {
    constexpr int kHatchBandit = ThingyType::HatchBandit;
    int hatches = 0;
    for (const std::string& name : levelNames()) {
        const EventFileText events =
            readEventFile(std::string(QV_RUN_DIR) + "/data/levels/" + name + ".event");
        std::vector<EventBlock> spawns;
        for (const Block& block : events.blocks)
            if (block.fields.name == "SpawnEnemy" && block.fields.typeId == kHatchBandit)
                spawns.push_back(block.fields);
        if (spawns.empty()) continue;

        testkit::HeadlessEngine engine{testkit::Workdir::Run};
        Playthrough::Script script;
        script.level = name;
        Playthrough::Run run(script);
        ASSERT_TRUE(run.result().levelFound) << name;
        const TileMap& tiles = *run.game().session->tileMap;
        World& world = *run.game().world;
        for (const EventBlock& spawn : spawns) {
            SCOPED_TRACE(name + " hatch at x " + std::to_string(spawn.position.x));
            Thingy* bandit = world.spawnThingy(kHatchBandit, spawn.meshName, spawn.position, spawn.rotation);
            ASSERT_NE(bandit, nullptr);
            Quorvan::Unit& unit = *bandit->unit;
            unit.update(unit.lastUpdateFrame + 1);
            ++hatches;
            int outside = 0;
            Quorvan::Vec3 first;
            for (const Quorvan::SubMeshInstance& instance : unit.submeshes) {
                // The hatch's frame and lid are what shows of it.
                const std::string material = instance.material ? instance.material->name : "";
                if (material == "metal" || material == "wood") continue;
                // Its triangles' corners, in the vertex pool its submeshes share.
                for (int v : instance.submesh->indices) {
                    const Quorvan::Vec3 local = instance.skinned.getVertex(instance.skinned.stride * v);
                    Quorvan::Vec3 turned;
                    Quorvan::quatRotateVec3(turned, unit.rotation,
                                            Quorvan::componentProduct(unit.scale, local));
                    const Quorvan::Vec3 at = unit.position + turned;
                    if (!tiles.getTileAt(at.x, at.y, 0.0f, kTileSolid) && outside++ == 0) first = at;
                }
            }
            EXPECT_EQ(outside, 0) << "the first at " << first.x << " " << first.y;
        }
        world.clear();
    }
    EXPECT_GT(hatches, 0) << "no level spawns a hatch bandit";
}

}  // namespace
