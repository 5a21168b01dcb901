#pragma once
// Test kit of the level shell (game camera, session, event classes): the engine headless on a
// renderer that records the frame's target, viewport and full-screen pass calls, working in a
// temporary folder whose data/ the test fills; a game made on demand; and stand-in game objects
// registered at the type ids the level events spawn (a player, an enemy that reports its death,
// a rail), which record what the events do to them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "game/world/RailThingy.h"
#include "game/world/player/Player.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestTypeIds.h"

class Game;

namespace testkit {

class ChainRenderer : public Quorvan::NullRenderer {
  public:
    // One recorded call: "bind" (target, clear), "viewport" (rect), "effect" (material name and
    // blend mode, rect), "resize" (target, w, h), "scene", "gui", "clearDepth".
    struct Call {
        explicit Call(std::string kind) : op(std::move(kind)) {}
        std::string op;
        std::string name;
        int target = 0;
        float rect[4] = {};
        int blend = 0;
    };

    void bindRenderTarget(int target, bool clear) override;
    void setViewport(float x, float y, float w, float h) override;
    void renderPostEffect(Quorvan::Material* material, float x, float y, float w, float h) override;
    void resizeRenderTarget(int target, int w, int h) override;
    void renderGuiList(bool tint) override;
    void clearDepth() override { calls.emplace_back("clearDepth"); }
    void setLights(Quorvan::Scene*, Quorvan::Camera*, Quorvan::Unit*) override {}
    int getMaxTextureSize() override { return maxTextureSize; }

    // The calls of one kind, in order.
    std::vector<Call> callsOf(const std::string& op) const;
    // The names of the targets and effects in call order: "bind:<target>", "effect:<material>".
    std::vector<std::string> chain() const;

    std::vector<Call> calls;
    int maxTextureSize = 8192;
};

// The engine headless on a ChainRenderer, working in `folder`, with a game made on demand.
class ShellEngine : public TestEngine<ChainRenderer> {
  public:
    ShellEngine(int width = 1280, int height = 720);
    // The game goes first, while the engine it runs on still lives.
    ~ShellEngine();

    // The game, created on first use (its constructor runs in the working folder), with its
    // loading screen taken off the menu stack: the tests start their sessions themselves.
    Game& game();
    // Runs one frame of the game that took ms of wall time.
    void frame(int ms = 16);

  private:
    std::unique_ptr<Game> game_;
};

// ---- Stand-in game objects --------------------------------------------------------------------

// The player stand-in (type id 1): records its teleports and the hits it takes; its centre is kept
// 10 above its feet. While its input's override is on it walks along the override stick's x at
// kOverrideWalkSpeed.
class StandInPlayer : public Player {
  public:
    static constexpr float kOverrideWalkSpeed = 60.0f;

    // One hit as the query asked it.
    struct Hit {
        int attackerType = 0;  // the attacker's type id (0 for none)
        Quorvan::Vec3 boxMin;
        Quorvan::Vec3 boxMax;
        float damage = 0.0f;
        Quorvan::Vec3 direction;
        bool all = false;  // the query's all flag
    };

    explicit StandInPlayer(Quorvan::Unit* unit);
    void update(float time, float dt) override;
    void teleport(float x, float y, float z) override;
    // Struck by any box, as the base of every object is (flash and 1), and noted in hits; the
    // bounds and the look-ahead are the running player's, not the stand-in's.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    void clampToCamera() override {}
    void updateCamera(float, float) override {}
    // Moves the feet (unit) and the centre together.
    void moveTo(Quorvan::Vec3 feet);

    std::vector<Quorvan::Vec3> teleports;
    std::vector<Hit> hits;
};

// An enemy stand-in (group Enemies): records its parameters and activations; once killed (kill()) it
// tells its event in its next update, as every spawned object does.
class StandInEnemy : public Thingy {
  public:
    explicit StandInEnemy(Quorvan::Unit* unit);
    void update(float time, float dt) override;
    void setParam(int key, float value) override;
    void activate() override;
    void kill() { dying = true; }

    bool dying = false;
    int activations = 0;
    std::vector<std::pair<int, float>> params;
    ~StandInEnemy() override;
};

// The rail stand-in (type id 42) records the points it gets, as the real rail does.
class StandInRail : public RailThingy {
  public:
    explicit StandInRail(Quorvan::Unit* unit) : RailThingy(unit) {}
};

// Type ids the stand-ins take: the player's and the rail's as the events spawn them, and one for
// the enemy.
constexpr int kStandInEnemyType = TestTypeId::StandInEnemy;

// Registers the three stand-ins for the life of the object (and the count of live enemies).
class StandIns {
  public:
    StandIns();
    ~StandIns();
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

  private:
    ClassOverride player_;
    ClassOverride rail_;
    ClassOverride enemy_;
};

// The live objects of a world group, in slot order.
std::vector<Thingy*> liveObjects(int group);
// Live enemy stand-ins (created minus destroyed).
int liveEnemies();

}  // namespace testkit
