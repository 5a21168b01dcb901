#pragma once
// Test kit of the guns and shots: a level in a box for the weapon and bullet tests. The game runs
// headless in a temporary folder with a level scene, its trail workspace, a game camera fixed at
// (0, 0, 180) looking down -z at the plane z = 0, and a tile map the test fills (fillTileGrid), all
// put into the game as its session's; the level's stand-ins are registered, and so are targets
// that note every strike they take. step() runs one fixed update step of the world.
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/Thingy.h"
#include "tests/support/BorrowedLevel.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/ShellKit.h"
#include "tests/support/TestTypeIds.h"

namespace Quorvan {
class Scene;
}
class Bullet;
class World;

namespace testkit {

// A target that answers every touching query as struck (1) and notes the strike. Its mesh "target"
// spans x -1..1, y 0..10.
class ShotTarget : public Thingy {
  public:
    struct Strike {
        int attackerType = 0;
        int attackerGeneration = -1;  // a bounce shot's generation, -1 for other attackers
        float damage = 0.0f;
        Quorvan::Vec3 direction;
    };
    ShotTarget(Quorvan::Unit* unit, int group);
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    std::vector<Strike> strikes;
};

// Type ids of the targets: an enemy (group Enemies) and one in group Players beside the players.
constexpr int kEnemyTargetType = TestTypeId::ShotEnemyTarget;
constexpr int kPlayerTargetType = TestTypeId::ShotPlayerTarget;

class ShotRange {
  public:
    ShotRange();
    ~ShotRange();
    ShotRange(const ShotRange&) = delete;
    ShotRange& operator=(const ShotRange&) = delete;

    World& world();
    // One update step of dt on every timer, then the world's pass.
    void step(float dt);
    // The player stand-in (type id 1) with its feet at the point, spanning the "target" box.
    StandInPlayer* spawnPlayer(Quorvan::Vec3 feet);
    // A target of the type with its unit at the point.
    ShotTarget* spawnTarget(Quorvan::Vec3 at, int typeId = kEnemyTargetType);
    // A bullet of the type spawned through the world with mesh "bullet".
    Bullet* spawnBullet(int typeId, Quorvan::Vec3 at, Quorvan::Quat rotation = {},
                        int targetGroup = ThingyGroup::Enemies);
    // The live bullets, in slot order.
    std::vector<Bullet*> bullets();
    // The point of the plane z = 0 at screen position (sx, sy): 0..1 across the view, y down.
    Quorvan::Vec3 screenPoint(float sx, float sy) const;

    ShellEngine engine;
    Game& game;
    std::unique_ptr<Quorvan::Scene> scene;
    GameCamera camera;
    TileMap map;
    BorrowedLevel level;
    StandIns standIns;

  private:
    ClassOverride enemyTargets_;
    ClassOverride playerTargets_;
};

}  // namespace testkit
