// The world: spawning by type id into groups with free slots, the update pass and its deletions, the
// queries and the damage query.
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/SceneKit.h"
#include "tests/support/TestTypeIds.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

std::vector<std::string>* gJournal = nullptr;

// A small game object that notes what happens to it and does what a test asks of it.
class Probe : public Thingy {
  public:
    Probe(Quorvan::Unit* u, int g) : Thingy(u, g) {}
    ~Probe() override {
        if (gJournal) gJournal->push_back("delete " + name);
    }
    std::string name;
    int hitAnswer = 1;
    std::function<void(Probe&)> onUpdate;
    void update(float time, float dt) override {
        if (gJournal) gJournal->push_back("update " + name);
        lastTime = time;
        lastDt = dt;
        if (onUpdate) onUpdate(*this);
    }
    int hit(Thingy*, Vec3, Vec3, float, int, Vec3) override {
        if (gJournal) gJournal->push_back("hit " + name);
        return hitAnswer;
    }
    float lastTime = -1, lastDt = -1;
};

template <int Group>
Thingy* makeProbe(Quorvan::Unit* unit) {
    return new Probe(unit, Group);
}

// A platform whose box is the interface's default one.
class TestPlatform : public MovingPlatform {
  public:
    using MovingPlatform::MovingPlatform;
    Vec3* collideBox(Vec3* normal, Vec3*, const Vec3*, Vec3*) override {
        *normal = Vec3{};
        return normal;
    }
};
Thingy* makePlatform(Quorvan::Unit* unit) {
    return new TestPlatform(unit);
}

// Type ids the tests register; ids 0, 48 and 201 stay without a class.
namespace Id = testkit::TestTypeId;
constexpr int kPlayerId = Id::WorldPlayerProbe, kBulletId = Id::WorldBulletProbe,
              kEnemyId = Id::WorldEnemyProbe, kPlatformId = Id::WorldPlatform, kPropId = Id::WorldPropProbe;

// A class finder of a world's own: props only.
ThingyCreator findOnlyProps(int typeId) {
    return typeId == kPropId ? makeProbe<ThingyGroup::Props> : nullptr;
}

class WorldTest : public ::testing::Test {
  protected:
    WorldTest() {
        gJournal = &journal;
        world.levelScene = &scene;
    }
    ~WorldTest() override {
        world.clear();
        gJournal = nullptr;
    }

    Probe* spawn(int id, const std::string& name, Vec3 at = {}) {
        auto* p = static_cast<Probe*>(world.spawnThingy(id, "probe", at, Quat{}, 0));
        if (p) p->name = name;
        return p;
    }
    // Gives the (file-less) mesh "box" a box, so hit tests have bounds to touch.
    Probe* spawnBox(int id, const std::string& name, Vec3 at, Vec3 lo, Vec3 hi) {
        Quorvan::MeshData* mesh = engine.units().getMesh("box" + name);
        mesh->boxMin = lo;
        mesh->boxMax = hi;
        auto* p = static_cast<Probe*>(world.spawnThingy(id, "box" + name, at, Quat{}, 0));
        p->name = name;
        return p;
    }
    void step() {
        ++engine.renderer->updateCounter;
        world.update();
    }

    testkit::SceneEngine engine;
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->addTimer("game");
    Quorvan::Scene scene;
    World world{findThingyClass};
    std::vector<std::string> journal;
    testkit::ClassOverride players_{kPlayerId, makeProbe<ThingyGroup::Players>};
    testkit::ClassOverride bullets_{kBulletId, makeProbe<ThingyGroup::Bullets>};
    testkit::ClassOverride enemies_{kEnemyId, makeProbe<ThingyGroup::Enemies>};
    testkit::ClassOverride platforms_{kPlatformId, makePlatform};
    testkit::ClassOverride props_{kPropId, makeProbe<ThingyGroup::Props>};
};

TEST_F(WorldTest, SpawnsIntoTheClassGroupOnTheGameTimer) {
    Probe* player = spawn(kPlayerId, "p", {1, 2, 3});
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->typeId, kPlayerId);
    EXPECT_EQ(player->group, ThingyGroup::Players);
    EXPECT_EQ(world.groups[ThingyGroup::Players], (std::vector<Thingy*>{player}));
    EXPECT_EQ(player->unit->timer, game);
    EXPECT_EQ(player->unit->position.y, 2.0f);
    EXPECT_EQ(player->linkedEvent, -1);
    EXPECT_EQ(scene.units.size(), 1u);
}

// Test targets live in the players' group without being players: no read takes one for a player.
TEST_F(WorldTest, AStandInOfThePlayersGroupIsReadAsNoPlayer) {
    Probe* standIn = spawn(kPlayerId, "p");
    ASSERT_NE(standIn, nullptr);
    ASSERT_EQ(standIn->group, ThingyGroup::Players);
    EXPECT_EQ(asPlayer(standIn), nullptr);
    EXPECT_EQ(asPlayer(static_cast<const Thingy*>(standIn)), nullptr);
    EXPECT_EQ(testkit::asPlayerStandard(standIn), nullptr);
    EXPECT_EQ(testkit::asPlayerStandard(static_cast<const Thingy*>(standIn)), nullptr);
}

TEST_F(WorldTest, IdsWithoutAClassLeaveTheirMeshAsScenery) {
    for (int id : {0, 48, 201, -3}) {
        size_t before = scene.units.size();
        engine.log.clear();
        EXPECT_EQ(world.spawnThingy(id, "tiles/area1/bush", {}, Quat{}, 0), nullptr) << id;
        EXPECT_EQ(engine.log, (std::vector<std::string>{"No Thingy Spawned"}));
        ASSERT_EQ(scene.units.size(), before + 1);
        EXPECT_TRUE(scene.units.back()->visible);
        EXPECT_EQ(scene.units.back()->getMeshName(), "tiles/area1/bush");
    }
    for (const auto& group : world.groups) EXPECT_TRUE(group.empty());
}

TEST_F(WorldTest, NoLevelSceneMakesNoUnit) {
    World bare{findThingyClass};
    engine.log.clear();
    EXPECT_EQ(bare.spawnThingy(kEnemyId, "probe", {}, Quat{}, 0), nullptr);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"No Thingy Spawned"}));
    EXPECT_TRUE(scene.units.empty());
}

TEST_F(WorldTest, SpawnsThroughTheClassFinderItIsGiven) {
    World own{findOnlyProps};
    own.levelScene = &scene;
    Thingy* prop = own.spawnThingy(kPropId, "probe", {}, Quat{}, 0);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(own.groups[ThingyGroup::Props], (std::vector<Thingy*>{prop}));
    // The factory table's classes are not this world's.
    EXPECT_EQ(own.spawnThingy(kEnemyId, "probe", {}, Quat{}, 0), nullptr);
    // Without a finder no id has a class: its mesh stays as scenery.
    World none;
    none.levelScene = &scene;
    EXPECT_EQ(none.spawnThingy(kPropId, "probe", {}, Quat{}, 0), nullptr);
    EXPECT_EQ(scene.units.size(), 3u);
    own.clear();
    none.clear();
}

TEST_F(WorldTest, TheBareThingyIsAnInvisibleMemberOfGroupSix) {
    Thingy* marker = world.spawnThingy(ThingyType::Marker, "props/marker", {5, 0, 0}, Quat{}, 0);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->group, ThingyGroup::Rails);
    EXPECT_FALSE(marker->unit->visible);
    EXPECT_EQ(world.findNearest(ThingyGroup::Rails, 0, 0, 0), marker);
    EXPECT_EQ(world.hitBox(ThingyGroup::Rails, nullptr, {-100, -100, 0}, {100, 100, 0}, 1, 0, {}, false), 1);
}

TEST_F(WorldTest, AFreeSlotIsTakenOnlyWhileTwoOrMoreAreListed) {
    std::vector<Probe*> p;
    for (int i = 0; i < 4; ++i) p.push_back(spawn(kEnemyId, "e" + std::to_string(i)));
    p[1]->dead = true;
    step();
    EXPECT_EQ(world.freeSlots[ThingyGroup::Enemies], (std::list<int>{1}));
    Probe* appended = spawn(kEnemyId, "e4");  // one free index: appended, the index stays
    EXPECT_EQ(world.groups[ThingyGroup::Enemies].size(), 5u);
    EXPECT_EQ(world.groups[ThingyGroup::Enemies][4], appended);
    EXPECT_EQ(world.freeSlots[ThingyGroup::Enemies], (std::list<int>{1}));
    p[3]->dead = true;
    step();
    EXPECT_EQ(world.freeSlots[ThingyGroup::Enemies], (std::list<int>{1, 3}));
    Probe* reused = spawn(kEnemyId, "e5");  // two: the earliest emptied slot is taken
    EXPECT_EQ(world.groups[ThingyGroup::Enemies][1], reused);
    EXPECT_EQ(world.freeSlots[ThingyGroup::Enemies], (std::list<int>{3}));
    EXPECT_EQ(world.groups[ThingyGroup::Enemies].size(), 5u);
}

TEST_F(WorldTest, UpdatePassOrderAndDeletionsWithinIt) {
    Probe* player = spawn(kPlayerId, "player");
    Probe* bullet = spawn(kBulletId, "bullet");
    Probe* enemyA = spawn(kEnemyId, "enemyA");
    Probe* enemyB = spawn(kEnemyId, "enemyB");
    Probe* prop = spawn(kPropId, "prop");
    // The prop (group Props, updated first) kills the bullet: deleted later in this same pass, without
    // its update. Enemy B kills the prop, already past: deleted in the next pass, again without an
    // update. Enemy A spawns an enemy into a later slot, which runs in this pass too.
    prop->onUpdate = [&](Probe&) { bullet->dead = true; };
    enemyA->onUpdate = [&](Probe& self) {
        Probe* late = spawn(kEnemyId, "late");
        late->onUpdate = nullptr;
        self.onUpdate = nullptr;
    };
    enemyB->onUpdate = [&](Probe&) { prop->dead = true; };
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update prop", "update enemyA", "update enemyB",
                                                 "update late", "delete bullet", "update player"}));
    journal.clear();
    enemyB->onUpdate = nullptr;
    prop->onUpdate = nullptr;  // the bullet it killed is gone
    int propFrame = prop->unit->lastUpdateFrame;
    step();
    EXPECT_EQ(journal.front(), "delete prop");  // dead since the last pass: not updated again
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update prop"), 0);
    EXPECT_NE(propFrame, engine.renderer->updateCounter);
    // An object that sets its own flag in its update is deleted right after it.
    journal.clear();
    player->onUpdate = [](Probe& self) { self.dead = true; };
    size_t units = scene.units.size();
    step();
    EXPECT_EQ(journal.back(), "delete player");
    EXPECT_EQ(scene.units.size(), units - 1);  // its unit went with it
    EXPECT_EQ(world.groups[ThingyGroup::Players][0], nullptr);
}

TEST_F(WorldTest, PausedObjectsAreSkippedButStillRemoved) {
    Probe* frozen = spawn(kEnemyId, "frozen");
    Probe* off = spawn(kEnemyId, "off", {500, 0, 0});
    off->removeWhenOffScreen = true;
    world.screenDistance = [](float x, float, float) { return x / 100.0f; };
    game->paused = 1.0f;
    game->total = 4.0;
    int seen = frozen->unit->lastUpdateFrame;
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete off"}));
    EXPECT_EQ(frozen->unit->lastUpdateFrame, seen);             // not animated either
    EXPECT_EQ(world.groups[ThingyGroup::Enemies][1], nullptr);  // beyond 1.2 screen distances: gone
    frozen->dead = true;
    step();
    EXPECT_EQ(world.groups[ThingyGroup::Enemies][0], nullptr);  // a dead one is deleted while paused too

    game->paused = 0.0f;
    game->dt = 0.25f;
    Probe* live = spawn(kEnemyId, "live", {110, 0, 0});  // 1.1: on screen
    live->removeWhenOffScreen = true;
    step();
    EXPECT_FLOAT_EQ(live->lastTime, 4.0f);
    EXPECT_FLOAT_EQ(live->lastDt, 0.25f);
    EXPECT_EQ(live->unit->lastUpdateFrame, engine.renderer->updateCounter);
    EXPECT_FALSE(live->dead);
    live->unit->position.x = -121;  // the absolute distance counts
    step();
    EXPECT_EQ(world.groups[ThingyGroup::Enemies].back(), nullptr);
}

TEST_F(WorldTest, ClearDeletesEveryObjectThePlayersLast) {
    Quorvan::GuiSceneWorkspace trails(&scene, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    world.trailWorkspace = &trails;
    trails.panel.createObject(2, 0, 0, 0, 5, 1);  // a bullet trail
    spawn(kPlayerId, "player");
    spawn(kEnemyId, "enemy");
    spawn(kBulletId, "bullet");
    spawn(kEnemyId, "dying")->dead = true;
    world.clear();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"delete enemy", "delete dying", "delete bullet", "delete player"}));
    for (int g = 0; g < World::kGroupCount; ++g) {
        EXPECT_TRUE(world.groups[g].empty());
        EXPECT_TRUE(world.freeSlots[g].empty());
    }
    EXPECT_TRUE(scene.units.empty());
    EXPECT_TRUE(trails.panel.children.empty());  // the trails went with their objects
    world.trailWorkspace = nullptr;
}

// What keeps things in the scene or the panel without being an object hears of a clear before
// anything of the level goes, once; one that unwatched is not told.
TEST_F(WorldTest, ClearTellsItsWatchersFirstWhileEverythingStandsAndOnlyOnce) {
    struct Watcher : ClearWatcher {
        std::function<void()> told;
        void beforeClear() override { told(); }
    };
    Quorvan::GuiSceneWorkspace trails(&scene, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    world.trailWorkspace = &trails;
    Quorvan::GuiText* letter = world.createTrailText(Vec3{1, 2, 3}, 4, 4);
    ASSERT_NE(letter, nullptr);
    EXPECT_FLOAT_EQ(letter->z, 3.0f);
    spawn(kEnemyId, "enemy");
    Watcher first, gone, second;
    size_t standing = 0;
    first.told = [&] {
        journal.push_back("told first");
        standing = trails.panel.children.size() + scene.units.size();
        world.removeTrailObject(letter);
    };
    gone.told = [&] { journal.push_back("told gone"); };
    second.told = [&] { journal.push_back("told second"); };
    world.watchClear(&first);
    world.watchClear(&gone);
    world.watchClear(&second);
    world.unwatchClear(&gone);
    world.clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"told first", "told second", "delete enemy"}));
    EXPECT_EQ(standing, 2u) << "the letter and the enemy's unit were still there";
    journal.clear();
    world.clear();
    EXPECT_TRUE(journal.empty()) << "told once";
    world.trailWorkspace = nullptr;
}

TEST_F(WorldTest, NearestGroupRadiusAndBoxQueries) {
    EXPECT_EQ(world.findNearest(ThingyGroup::Enemies, 0, 0, 0), nullptr);
    Probe* a = spawn(kEnemyId, "a", {10, 0, 0});
    Probe* b = spawn(kEnemyId, "b", {-10, 0, 0});
    Probe* c = spawn(kEnemyId, "c", {0, 0, 30});
    EXPECT_EQ(world.findNearest(ThingyGroup::Enemies, 0, 0, 0), a);  // a tie goes to the lower slot
    EXPECT_EQ(world.findNearest(ThingyGroup::Enemies, -9, 0, 0), b);
    c->dead = true;  // still in its slot until the next pass
    EXPECT_EQ(world.findNearest(ThingyGroup::Enemies, 0, 0, 29), c);

    std::vector<Thingy*> out{nullptr};
    world.collectGroup(ThingyGroup::Enemies, out);
    EXPECT_EQ(out, (std::vector<Thingy*>{nullptr, a, b, c}));  // appended, not cleared

    out.clear();
    world.collectInRadius(ThingyGroup::Enemies, out, 0, 0, 0, 10);  // exactly the radius counts
    EXPECT_EQ(out, (std::vector<Thingy*>{a, b}));

    Probe* p = spawn(kPlayerId, "p", {5, 5, 0});
    // One player on each face of the box: all of them out.
    for (const Vec3 onFace :
         {Vec3{10, 5, 0}, Vec3{0, 5, 0}, Vec3{5, 10, 0}, Vec3{5, 0, 0}, Vec3{5, 5, 1}, Vec3{5, 5, -1}})
        spawn(kPlayerId, "q", onFace);
    out.clear();
    world.collectInBox(out, {0, 0, -1}, {10, 10, 1});
    EXPECT_EQ(out, (std::vector<Thingy*>{p}));
    out.clear();
    world.collectInBox(out, {-20, -20, -20}, {20, 20, 20});  // players only
    EXPECT_EQ(out.size(), 7u);
    out.clear();
    world.collectInBox(ThingyGroup::Enemies, {-20, -20, -20}, {20, 20, 20}, out);  // the form with a group
    EXPECT_EQ(out, (std::vector<Thingy*>{a, b}));
}

TEST_F(WorldTest, HitBoxTouchesGrownBoundsStrictlyInXAndY) {
    // A unit box of 2 x 2 around (0, 0), grown by 1 on each side: -2 .. 2.
    Probe* e = spawnBox(kEnemyId, "e", {0, 0, 0}, {-1, -1, -1}, {1, 1, 1});
    e->boxHalfExtents = Vec3{1, 1, 0};
    struct Case {
        const char* name;
        Vec3 lo, hi;
        int result;
    };
    const Case cases[] = {
        {"edge to edge on the right", {2, -1, 0}, {5, 1, 0}, 0},
        {"edge to edge below", {-1, -5, 0}, {1, -2, 0}, 0},
        {"just inside the grown box", {1.9f, -1, 0}, {5, 1, 0}, 1},
        {"overlap at any z", {-1, -1, 500}, {1, 1, 600}, 1},
        {"a point box inside", {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.hitBox(ThingyGroup::Enemies, nullptr, c.lo, c.hi, 1, 0, {}, false), c.result)
            << c.name;
    // The grown box is left in the unit.
    EXPECT_FLOAT_EQ(e->unit->worldBoxMax.x, 2.0f);
}

TEST_F(WorldTest, HitBoxAnswersFirstHitAllOrStopsOnArmour) {
    Probe* a = spawnBox(kEnemyId, "a", {0, 0, 0}, {-5, -5, -5}, {5, 5, 5});
    Probe* b = spawnBox(kEnemyId, "b", {1, 0, 0}, {-5, -5, -5}, {5, 5, 5});
    Probe* c = spawnBox(kEnemyId, "c", {2, 0, 0}, {-5, -5, -5}, {5, 5, 5});
    Vec3 lo{-1, -1, 0}, hi{1, 1, 0};
    struct Case {
        const char* name;
        int answers[3];
        bool all;
        int result;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"first hitter only", {1, 2, 3}, false, 1, {"hit a"}},
        {"a miss never ends it", {0, 2, 3}, false, 2, {"hit a", "hit b"}},
        {"all: every touched object", {1, 2, 3}, true, 3, {"hit a", "hit b", "hit c"}},
        {"all: the last positive answer", {4, 2, 0}, true, 2, {"hit a", "hit b", "hit c"}},
        {"armour stops the query", {1, -1, 3}, true, -1, {"hit a", "hit b"}},
        {"nothing struck", {0, 0, 0}, true, 0, {"hit a", "hit b", "hit c"}},
    };
    for (const Case& cs : cases) {
        a->hitAnswer = cs.answers[0];
        b->hitAnswer = cs.answers[1];
        c->hitAnswer = cs.answers[2];
        journal.clear();
        EXPECT_EQ(world.hitBox(ThingyGroup::Enemies, a, lo, hi, 1, 0, {}, cs.all), cs.result) << cs.name;
        EXPECT_EQ(journal, cs.asked) << cs.name;
    }
    a->hitAnswer = b->hitAnswer = 1;
    a->dead = true;  // a dead object is never asked again: a second killing hit cannot reach it
    journal.clear();
    EXPECT_EQ(world.hitBox(ThingyGroup::Enemies, nullptr, lo, hi, 1, 0, {}, false), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"hit b"}));
}

TEST_F(WorldTest, PointsInsidePlatformsStrictly) {
    Thingy* platform = world.spawnThingy(kPlatformId, "plank", {100, 0, 0}, Quat{}, 0);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->group, ThingyGroup::Platforms);
    // The default box: 5 left of the unit to 15 right, 5 below to 5 above.
    EXPECT_TRUE(world.isPointInPlatform(100, 0, 77));
    EXPECT_TRUE(world.isPointInPlatform(114.9f, 4.9f, 0));
    EXPECT_FALSE(world.isPointInPlatform(95, 0, 0));  // on the border
    EXPECT_FALSE(world.isPointInPlatform(100, 5, 0));
    EXPECT_FALSE(world.isPointInPlatform(120, 0, 0));
    // A platform is never struck.
    EXPECT_EQ(
        world.hitBox(ThingyGroup::Platforms, nullptr, {-1000, -1000, 0}, {1000, 1000, 0}, 1, 0, {}, true), 0);
}

}  // namespace
