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
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextReader.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/level/EventBlock.h"
#include "game/level/EventFile.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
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

using testkit::levelNames;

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

// What fires what: from the given events through their triggers, each event once.
std::set<int> reachedFrom(const EventFileText& events, std::vector<int> open) {
    const int count = static_cast<int>(events.blocks.size());
    std::set<int> reached;
    while (!open.empty()) {
        const int i = open.back();
        open.pop_back();
        if (i < 0 || i >= count || !reached.insert(i).second) continue;
        for (int next : events.blocks[i].triggers) open.push_back(next);
    }
    return reached;
}

// Each player box the level watches from its start, with the camera bounds it sets as the player
// enters it.
struct BoundsBox {
    int box = 0;
    std::vector<int> sets;
};
std::vector<BoundsBox> boundsBoxes(const EventFileText& events) {
    std::vector<BoundsBox> boxes;
    for (int i : reachedFrom(events, events.startup)) {
        if (events.blocks[i].fields.name != "PlayerRect") continue;
        BoundsBox b{i, {}};
        for (int j : reachedFrom(events, events.blocks[i].triggers))
            if (events.blocks[j].fields.name == "CameraBounds") b.sets.push_back(j);
        if (!b.sets.empty()) boxes.push_back(b);
    }
    return boxes;
}

// Where the player walks from one player box into a box beside it, the camera bounds step by a ramp the
// view follows: between the bounds the two set, the bottom by at most 4 and the top by at most 8 (a
// larger step throws the view's goal at once, and its easing lurches after it). Boxes that fly the
// camera to an arena are left out: the flight moves at its own speed.
TEST_P(LevelFile, TheCameraBoundsStepByARampBetweenNeighbouringPlayerBoxes) {
    constexpr float kMostBottomStep = 4.0f;
    constexpr float kMostTopStep = 8.0f;
    const EventFileText events =
        readEventFile(std::string(QV_RUN_DIR) + "/data/levels/" + GetParam() + ".event");
    std::vector<BoundsBox> boxes;
    for (const BoundsBox& box : boundsBoxes(events))
        if (std::none_of(box.sets.begin(), box.sets.end(),
                         [&](int i) { return events.blocks[i].fields.instant == 0; }))
            boxes.push_back(box);
    int neighbours = 0;
    for (const BoundsBox& a : boxes)
        for (const BoundsBox& b : boxes) {
            const EventBlock& p = events.blocks[a.box].fields;
            const EventBlock& q = events.blocks[b.box].fields;
            const bool besideX =
                p.boxMax.x == q.boxMin.x && p.boxMin.y < q.boxMax.y && q.boxMin.y < p.boxMax.y;
            const bool besideY =
                p.boxMax.y == q.boxMin.y && p.boxMin.x < q.boxMax.x && q.boxMin.x < p.boxMax.x;
            if (!besideX && !besideY) continue;
            ++neighbours;
            const EventBlock& from = events.blocks[a.sets.back()].fields;
            const EventBlock& to = events.blocks[b.sets.back()].fields;
            char where[96];
            std::snprintf(where, sizeof where, "between the boxes of events %d and %d (at %s %g)", a.box,
                          b.box, besideX ? "x" : "y", static_cast<double>(besideX ? p.boxMax.x : p.boxMax.y));
            EXPECT_LE(std::fabs(to.boxMin.y - from.boxMin.y), kMostBottomStep)
                << "the bottom steps from " << from.boxMin.y << " to " << to.boxMin.y << " " << where;
            EXPECT_LE(std::fabs(to.boxMax.y - from.boxMax.y), kMostTopStep)
                << "the top steps from " << from.boxMax.y << " to " << to.boxMax.y << " " << where;
        }
    if (!boxes.empty())
        std::printf("%s: %zu player boxes set camera bounds, %d beside each other\n", GetParam().c_str(),
                    boxes.size(), neighbours);
}

// The floors of a column from the lowest up: the tops of cells the player stands on with two open
// cells above them.
std::vector<float> floorsOf(const TileMap& map, float x) {
    const auto solid = [&map](float cx, float cy) {
        return map.getTileAt(cx, cy, 0.0f, kTileSolid) != nullptr;
    };
    std::vector<float> floors;
    for (int iy = 0; iy < map.height; ++iy) {
        const float y = map.originY + 10.0f * static_cast<float>(iy);
        if (map.getTileAt(x, y, 0.0f, kTileSolid | kTileLadderTop) && !solid(x, y + 10.0f) &&
            !solid(x, y + 20.0f))
            floors.push_back(y + 5.0f);
    }
    return floors;
}

// A level at one of the window shapes: the view the camera gives follows the window's shape.
struct LevelAtShape {
    std::string level;
    testkit::WindowShape shape;
};

void PrintTo(const LevelAtShape& p, std::ostream* os) {
    *os << p.level << " at " << p.shape.name;
}

std::vector<LevelAtShape> everyLevelAtEveryShape() {
    std::vector<LevelAtShape> out;
    for (const std::string& level : levelNames())
        for (const testkit::WindowShape& shape : testkit::kWindowShapes) out.push_back({level, shape});
    return out;
}

class LevelView : public ::testing::TestWithParam<LevelAtShape> {
  protected:
    // The level as a playthrough starts it, one step in (its start-up list fired, the camera's field
    // of view set for the window), on an engine whose window has the parameter's shape.
    void SetUp() override {
        engine_ = std::make_unique<testkit::HeadlessEngine>(testkit::Workdir::Run, GetParam().shape.width,
                                                            GetParam().shape.height);
        Playthrough::Script script;
        script.level = GetParam().level;
        run_ = std::make_unique<Playthrough::Run>(script);
        run_->step();  // the camera takes its field of view from the window's shape as it updates
    }
    void TearDown() override {
        run_.reset();
        engine_.reset();
    }
    GameCamera& camera() { return *run_->game().session->gameCamera; }
    const TileMap& map() { return *run_->game().session->tileMap; }
    // The view of the plane z = 0 from p, straight down -z, with the camera's field of view and aspect:
    // half its width and height, and its centre.
    struct View {
        float x = 0, y = 0, hw = 0, hh = 0;
    };
    View viewFrom(Quorvan::Vec3 p) {
        const HalfView half = camera().halfViewAt(p.z);
        return {p.x, p.y, half.width, half.height};
    }
    // Where the camera's following holds a player standing at (x, y): the follow position (the
    // following's distance in front of his feet, his look 10 above them) clamped into the bounds.
    Quorvan::Vec3 framing(const EventBlock& bounds, float x, float y) {
        GameCamera& c = camera();
        c.boundsMin = bounds.boxMin;
        c.boundsMax = bounds.boxMax;
        return c.clampToBounds(Quorvan::Vec3{x, y + kLookAbove, GameCamera::kFollowDistance});
    }

    static constexpr float kLookAbove = 10.0f;

    std::unique_ptr<testkit::HeadlessEngine> engine_;
    std::unique_ptr<Playthrough::Run> run_;
};

// A fall kills the player once his feet are this far below the bottom of the camera bounds; his body
// stands this high above his feet.
constexpr float kFallDeathDrop = 20.0f;
constexpr float kPlayerHeight = 18.0f;

// The player sees every pit he falls into down to its floor: in each column, the lowest floor with
// room for his body under the top of the camera bounds lies inside the view the camera gives of him
// standing there with those bounds (so also at or above their bottom, and above the line where the
// fall kills). A floor below the view hides him while what waits there strikes him; one below the
// death line kills him short of a floor that is there. The bounds held over a column are those that
// the player boxes around its floor set as he enters them; where no box sets any, every bounds the
// level can set whose span holds the column. A column with no floor is a fall that kills.
TEST_P(LevelView, EveryPitFloorIsInViewAboveTheFallDeath) {
    ASSERT_NE(run_->game().session, nullptr);
    const EventFileText events = readEventFile("data/levels/" + GetParam().level + ".event");
    std::vector<int> allBounds;
    for (int i : reachedFrom(events, events.startup))
        if (events.blocks[i].fields.name == "CameraBounds") allBounds.push_back(i);
    const std::vector<BoundsBox> boxes = boundsBoxes(events);

    int framed = 0;
    for (int ix = 0; ix < map().width; ++ix) {
        const float x = map().originX + 10.0f * static_cast<float>(ix);
        const std::vector<float> floors = floorsOf(map(), x);
        if (floors.empty()) continue;
        std::vector<int> held;
        for (const BoundsBox& box : boxes) {
            const EventBlock& b = events.blocks[box.box].fields;
            const float f = floors.front();
            if (x >= b.boxMin.x && x <= b.boxMax.x && f >= b.boxMin.y && f <= b.boxMax.y)
                held.insert(held.end(), box.sets.begin(), box.sets.end());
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
            const View view = viewFrom(framing(b, x, *lowest));
            EXPECT_GE(*lowest, view.y - view.hh)
                << "the floor at x " << x << " y " << *lowest << " lies below the view of bounds " << i
                << " (y " << b.boxMin.y << " to " << b.boxMax.y << "), whose bottom is at "
                << view.y - view.hh
                << (*lowest <= b.boxMin.y - kFallDeathDrop ? ", below the line where the fall kills" : "");
        }
    }
    EXPECT_GT(framed, 0) << "no floor under any camera bounds";
}

// The view eases where the bounds change under a walking player: along every floor of the level (each
// run of neighbouring columns whose floors stand at one height), walked at the running speed from one
// end to the other and back, the bounds of each player box set as he enters it, no step of the
// camera's following (its goal eased toward the framing at 10 a second) moves a corner of the view by
// more than 3 units, as the playthroughs hold of the steps they play (ViewSteps). Boxes that fly the
// camera to a boss's arena are left out: the flight moves at its own speed.
class LevelWalk : public LevelView {};

TEST_P(LevelWalk, WalkingEveryFloorBothWaysNeverThrowsTheView) {
    ASSERT_NE(run_->game().session, nullptr);
    const EventFileText events = readEventFile("data/levels/" + GetParam().level + ".event");
    std::vector<BoundsBox> boxes;
    for (const BoundsBox& box : boundsBoxes(events)) {
        const bool flies = std::any_of(box.sets.begin(), box.sets.end(),
                                       [&](int i) { return events.blocks[i].fields.instant == 0; });
        if (!flies) boxes.push_back(box);
    }
    ASSERT_FALSE(boxes.empty()) << "no player box sets camera bounds";
    // The floors' runs: (first column's x, last column's x, height).
    struct Run {
        float from, to, y;
    };
    std::vector<Run> runs;
    std::vector<Run> open;
    for (int ix = 0; ix <= map().width; ++ix) {
        const float x = map().originX + 10.0f * static_cast<float>(ix);
        const std::vector<float> floors = ix < map().width ? floorsOf(map(), x) : std::vector<float>{};
        std::vector<Run> next;
        for (float f : floors) {
            const auto on = std::find_if(open.begin(), open.end(), [&](const Run& r) { return r.y == f; });
            next.push_back(on != open.end() ? Run{on->from, x, f} : Run{x, x, f});
        }
        for (const Run& r : open)
            if (std::none_of(next.begin(), next.end(), [&](const Run& n) { return n.y == r.y; }))
                runs.push_back(r);
        open = next;
    }
    const auto inBox = [&](const BoundsBox& box, float x, float y) {
        const EventBlock& b = events.blocks[box.box].fields;
        // His body: 4 either side of his feet, up to 18 above them.
        return x + 4.0f > b.boxMin.x && x - 4.0f < b.boxMax.x && y + kPlayerHeight > b.boxMin.y &&
               y < b.boxMax.y;
    };
    constexpr float kRunSpeed = 45.0f;
    constexpr float kMostStep = 3.0f;
    int walked = 0, over = 0;
    float worst = 0.0f;
    std::string worstWhere;
    for (const Run& r : runs) {
        if (r.to - r.from < 20.0f) continue;  // a step or a ledge, not ground to walk along
        for (int way : {1, -1}) {
            const float start = way > 0 ? r.from : r.to, end = way > 0 ? r.to : r.from;
            // The bounds of the box he stands in at the start, as if he had walked in; none, none yet.
            const EventBlock* bounds = nullptr;
            std::vector<bool> inside(boxes.size(), false);
            for (size_t b = 0; b < boxes.size(); ++b) {
                inside[b] = inBox(boxes[b], start, r.y);
                if (inside[b]) bounds = &events.blocks[boxes[b].sets.back()].fields;
            }
            if (!bounds) continue;
            Quorvan::Vec3 goal = framing(*bounds, start, r.y);
            View last = viewFrom(goal);
            float x = start;
            for (int step = 0; way * (end - x) > 0.0f; ++step) {
                const float dt = step % 3 == 0 ? 0.016f : 0.017f;
                x += way * kRunSpeed * dt;
                for (size_t b = 0; b < boxes.size(); ++b) {
                    const bool now = inBox(boxes[b], x, r.y);
                    if (now && !inside[b]) bounds = &events.blocks[boxes[b].sets.back()].fields;
                    inside[b] = now;
                }
                const float k = std::clamp(10.0f * dt, 0.0f, 1.0f);
                goal = framing(*bounds, x, r.y) * k + goal * (1.0f - k);
                const View view = viewFrom(goal);
                const float dx = std::fabs(view.x - last.x) + std::fabs(view.hw - last.hw);
                const float dy = std::fabs(view.y - last.y) + std::fabs(view.hh - last.hh);
                const float move = std::sqrt(dx * dx + dy * dy);
                last = view;
                ++walked;
                if (move > kMostStep) ++over;
                if (move > worst) {
                    worst = move;
                    worstWhere = "walking " + std::string(way > 0 ? "right" : "left") + " at x " +
                                 std::to_string(x) + " on the floor at y " + std::to_string(r.y);
                }
            }
        }
    }
    std::printf("%s at %s: %d steps walked, the largest moved the view %.2f (%s)\n", GetParam().level.c_str(),
                GetParam().shape.name, walked, worst, worstWhere.c_str());
    EXPECT_GT(walked, 0) << "no floor walked under player boxes";
    EXPECT_EQ(over, 0) << over << " steps moved the view by more than " << kMostStep << "; the largest by "
                       << worst << ", " << worstWhere;
}

std::string levelAtShapeName(const ::testing::TestParamInfo<LevelAtShape>& info) {
    return info.param.level + "_" + info.param.shape.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelView, ::testing::ValuesIn(everyLevelAtEveryShape()), levelAtShapeName);

// The levels whose player boxes set camera bounds without a flight, at every shape: where the bounds
// change under a walking player.
std::vector<LevelAtShape> everyLevelWithBoundsBoxesAtEveryShape() {
    std::vector<LevelAtShape> out;
    for (const LevelAtShape& l : everyLevelAtEveryShape()) {
        const EventFileText events =
            readEventFile(std::string(QV_RUN_DIR) + "/data/levels/" + l.level + ".event");
        for (const BoundsBox& box : boundsBoxes(events))
            if (std::none_of(box.sets.begin(), box.sets.end(),
                             [&](int i) { return events.blocks[i].fields.instant == 0; })) {
                out.push_back(l);
                break;
            }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelWalk, ::testing::ValuesIn(everyLevelWithBoundsBoxesAtEveryShape()),
                         levelAtShapeName);

INSTANTIATE_TEST_SUITE_P(Levels, LevelFile, ::testing::ValuesIn(levelNames()),
                         [](const auto& info) { return info.param; });

TEST(LevelFiles, EveryLevelIndexHasItsFiles) {
    const std::vector<std::string> names = levelNames();
    for (int n = 0; n < kLevelCount; ++n) {
        char name[24];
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
