#pragma once
// Test kit of single game objects in a level: the engine headless in the build's run folder (the
// sample content's meshes, skeletons and sounds), a game, and level parts the test owns that the game
// hands out as its session's (game/base/Level.h): a scene the world spawns into, a tile map that
// stays empty until the test fills it (tiles placed by name go into the scene), a game camera whose engine
// camera stands at (0, 0, 400) with the window's aspect, and an event manager. step() runs one world pass
// after the timers "game", "boss" and "player" advanced by a step of the test's choice (a timer held paused
// stands still, as the timer manager keeps it; the game timer is stepped as given).
//
// A Target is a stand-in player (group Players) with a box of the test's choice that counts the hits it
// takes, for objects that look for the player or ram it.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Scene.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "tests/support/BorrowedLevel.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestTypeIds.h"

namespace Quorvan {
struct Timer;
}
class World;

namespace testkit {

class Target : public Thingy {
  public:
    explicit Target(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Players) {}
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    int hits = 0;
    float damageTaken = 0.0f;
};

class LevelBed {
  public:
    static constexpr int kTargetType = TestTypeId::LevelBedTarget;

    // The engine's window is width x height (tests/support/WindowShapes.h).
    explicit LevelBed(int width = 1280, int height = 720);
    // Clears the world while the scene still lives.
    ~LevelBed();
    LevelBed(const LevelBed&) = delete;
    LevelBed& operator=(const LevelBed&) = delete;

    World& world();
    // The borrowed session the game hands out: its world is the game's; the test may set its level
    // index and physics factor.
    Session& session();
    // World::spawnThingy.
    Thingy* spawn(int typeId, const std::string& meshName, Quorvan::Vec3 position,
                  Quorvan::Quat rotation = {});
    // The same, as the class the type id makes.
    template <class T>
    T* spawnAs(int typeId, const std::string& meshName, Quorvan::Vec3 position, Quorvan::Quat rotation = {}) {
        return static_cast<T*>(spawn(typeId, meshName, position, rotation));
    }
    // A target whose bounds reach from boxMin to boxMax about its position.
    Target* spawnTarget(Quorvan::Vec3 position, Quorvan::Vec3 boxMin = {-4.5f, 0, -1},
                        Quorvan::Vec3 boxMax = {4.5f, 18, 1});
    // One world pass after the timer "game" advanced by dt, and "boss" and "player" by dt unless
    // they are paused.
    void step(float dt);
    // Steps of dt until `seconds` have passed (the last one may overshoot).
    void run(float seconds, float dt);
    // Total seconds of the timer "game".
    float now() const;
    // The type ids of the factory table whose class lives in the group, each spawned once to see; the
    // world is cleared after.
    std::vector<int> factoryTypesInGroup(int group);

    HeadlessEngine engine;
    Game game;
    Quorvan::Scene scene;
    TileMap tiles;
    std::unique_ptr<GameCamera> camera;
    EventManager events;
    Quorvan::Timer* gameTimer = nullptr;
    Quorvan::Timer* bossTimer = nullptr;
    Quorvan::Timer* playerTimer = nullptr;

  private:
    std::unique_ptr<BorrowedLevel> level_;
    int targets_ = 0;
    ClassOverride targetClass_;
};

// The classes of the enemies' group whose contact and shots their own suites pin, through fights and
// runs that an every-class table cannot hold in one stance: the five bosses (<Boss>_test.cpp), the
// train's bomb (TrainBomb_test.cpp), the cart bandit's rams (MinecartBandit_test.cpp), the flying
// head's bomb (FlyingRobotHead_test.cpp), the path saw (EnemySawBlade_test.cpp) and the wind fan
// (WindFan_test.cpp).
extern const std::vector<int> kEnemiesInTheirOwnSuites;
// Every class of the enemies' group that the factory makes is among an every-class table's types or
// named in kEnemiesInTheirOwnSuites, not both: a new enemy class fails this until it joins one.
void expectEveryEnemyClassIn(const std::vector<int>& tableTypes);

}  // namespace testkit
