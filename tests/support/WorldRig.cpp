/*
 * Starts a session on a level without files and lets a test drive it by hand. The accessors reach
 * through the game to the session's parts, the spawn helpers go through the world, and time moves
 * only in step, which run repeats.
 */
#include "tests/support/WorldRig.h"

#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "game/level/EventManager.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/Session.h"
#include "game/world/World.h"
#include "tests/support/TileGrid.h"

namespace testkit {

namespace {

// No level of the game has this index, so its session reads no file.
constexpr int kFilelessLevel = 99;

Quorvan::Timer& gameTimer() {
    return *Quorvan::TimerManager::instance()->getTimer("game");
}

}  // namespace

WorldRig::WorldRig() : game_(std::make_unique<Game>()) {
    game_->currentLevel = kFilelessLevel;
    game_->startSession();
}

// Defined here because unique_ptr needs the full type of Game to delete it, and the header only
// declares it. The game goes before the members standIns and engine.
WorldRig::~WorldRig() {
    game_.reset();
}

Session& WorldRig::session() {
    return *game_->session;
}

World& WorldRig::world() {
    return *game_->world;
}

TileMap& WorldRig::tiles() {
    return *session().tileMap;
}

GameCamera& WorldRig::camera() {
    return *session().gameCamera;
}

EventManager& WorldRig::events() {
    return *session().eventManager;
}

void WorldRig::fillTiles(const std::vector<std::string>& rows, float originX, float originY) {
    fillTileGrid(tiles(), rows, originX, originY);
}

Thingy* WorldRig::spawn(int typeId, const std::string& mesh, Quorvan::Vec3 at, Quorvan::Quat rotation) {
    return world().spawnThingy(typeId, mesh, at, rotation, 0);
}

StandInPlayer* WorldRig::spawnPlayer(Quorvan::Vec3 feet) {
    return spawnAs<StandInPlayer>(1, "player", feet);
}

int WorldRig::addEvent() {
    auto* event = new RecordingEvent();
    events().addEvent(event);
    return event->index;
}

RecordingEvent& WorldRig::event(int index) {
    // The cast is unchecked, so index must be one that addEvent returned.
    return *static_cast<RecordingEvent*>(events().getEvent(index));
}

void WorldRig::step(float dt) {
    Quorvan::Timer& timer = gameTimer();
    // The timer and the update counter move before the world's pass, so objects updated in it read
    // the new time.
    timer.dt = dt;
    timer.total += dt;
    ++engine.renderer->updateCounter;
    world().update();
}

void WorldRig::run(float seconds, float dt) {
    float left = seconds;
    // The tolerance stops a rounding remainder from costing an extra step. run(0.05, 0.02) takes
    // steps of 0.02, 0.02 and about 0.01. dt must be above 0, or left never shrinks.
    while (left > 1e-6f) {
        const float d = left < dt ? left : dt;
        step(d);
        left -= d;
    }
}

float WorldRig::now() const {
    return static_cast<float>(gameTimer().total);
}

}  // namespace testkit
