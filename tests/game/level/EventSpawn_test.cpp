// Events and the objects they spawn: an event spawns through the world, links the object to itself
// and hands it its parameters; the object's end comes back to the event through the manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/level/EventBlock.h"
#include "game/level/EventManager.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/SceneKit.h"
#include "tests/support/TestTypeIds.h"

namespace {

using Quorvan::Vec3;

World* gWorld = nullptr;
std::vector<std::string> gJournal;

// An object that tells its event when it dies, as every spawned game object does; the event text
// below spawns it by its type id.
constexpr int kMortalType = testkit::TestTypeId::EventSpawnMortal;
class Mortal : public Thingy {
  public:
    explicit Mortal(Quorvan::Unit* u) : Thingy(u, ThingyGroup::Enemies) {}
    void setParam(int key, float value) override {
        gJournal.push_back("param " + std::to_string(key) + "=" + std::to_string(static_cast<int>(value)));
    }
    void update(float, float) override {
        if (health > 0) return;
        dead = true;
        if (manager) manager->notifySpawnDone(linkedEvent);
    }
    EventManager* manager = nullptr;
};
EventManager* gManager = nullptr;
Thingy* makeMortal(Quorvan::Unit* unit) {
    auto* m = new Mortal(unit);
    m->manager = gManager;
    m->health = 1;
    return m;
}

// A spawner in the manner of the level's spawn events: spawn on activation, link, pass the
// parameters; fire its triggers when its object is gone.
class Spawner : public Event {
  public:
    explicit Spawner(const EventBlock& b) : typeId(b.typeId), mesh(b.meshName) { position = b.position; }
    int typeId;
    std::string mesh;
    Thingy* spawned = nullptr;
    void activate() override {
        spawned = gWorld->spawnThingy(typeId, mesh, position, rotation, 0);
        if (!spawned) return;
        spawned->linkedEvent = index;
        for (const EventParam& p : params) spawned->setParam(p.key, p.value);
    }
    void onSpawnDone() override {
        gJournal.push_back("done " + std::to_string(index));
        spawned = nullptr;
        fireTriggers();
    }
};
Event* makeSpawner(const EventBlock& block) {
    return new Spawner(block);
}

class Recorder : public Event {
  public:
    void activate() override { gJournal.push_back("activate " + std::to_string(index)); }
};
Event* makeRecorder(const EventBlock&) {
    return new Recorder();
}

TEST(EventSpawns, ObjectsReportTheirEndToTheEventThatSpawnedThem) {
    testkit::SceneEngine engine;
    Quorvan::TimerManager::instance()->addTimer("game");
    Quorvan::Scene scene;
    World world{findThingyClass};
    world.levelScene = &scene;
    EventManager manager;
    gWorld = &world;
    gManager = &manager;
    gJournal.clear();
    testkit::ClassOverride mortals(kMortalType, makeMortal);
    testkit::EventClassOverride spawners("SpawnThingy", makeSpawner);
    testkit::EventClassOverride recorders("NonReset", makeRecorder);

    manager.loadText(
        "{ NonReset{ pos 0 0 0 }\n"
        "  SpawnThingy{ pos 5 6 0 rot 0 0 1 0 mesh mortal type 950\n"
        "    triggers 1 0\n"
        "    param 3 7\n"
        "    param 3 8\n"
        "  }\n"
        "  StartupTriggers 1 1 }");
    auto* spawner = static_cast<Spawner*>(manager.events[1]);
    ASSERT_NE(spawner->spawned, nullptr);
    EXPECT_EQ(spawner->spawned->linkedEvent, 1);
    EXPECT_FLOAT_EQ(spawner->spawned->unit->position.y, 6.0f);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"param 3=7", "param 3=8"}));

    gJournal.clear();
    world.update();  // alive
    EXPECT_TRUE(gJournal.empty());
    spawner->spawned->health = 0;
    world.update();  // dies, tells its event, which fires its triggers; the world deletes it
    EXPECT_EQ(gJournal, (std::vector<std::string>{"done 1", "activate 0"}));
    EXPECT_EQ(world.groups[ThingyGroup::Enemies][0], nullptr);
    EXPECT_EQ(spawner->spawned, nullptr);

    world.clear();
}

}  // namespace
