#include "tests/support/PlayerKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerCartState.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TileGrid.h"
#include "tools/content/Table.h"
#include "tools/writers/FileWriter.h"

namespace testkit {

const char* const kWideBoundsEvents =
    "{\nCameraBounds{ min -1000 -1000 max 1000 1000 instant 1 }\nStartupTriggers 1 0\n}\n";
const std::vector<std::string> kTenCellFloor = {"..........", "##########"};
const char* const kPlayerOnFloorEvents =
    "{\nCameraBounds{ min -1000 -1000 max 1000 1000 instant 1 }\n"
    "SpawnPlayer{ pos 50 5 0 rot 1 0 0 0 mesh player }\nStartupTriggers 2 0 1\n}\n";

namespace {

// Must match the number in the level009 file names that the constructor writes.
constexpr int kLevel = 9;

}  // namespace

void writeContentUnit(TempDir& folder, const std::string& name) {
    const Content::Table& table = Content::contentTable();
    const Content::MeshRow* mesh = table.mesh(name);
    if (!mesh) return;
    Writers::writeFile(folder.file("data/units/" + name + ".mesh"),
                       Writers::writeMesh(Content::makeMesh(*mesh, table)));
    // The skeleton is written under the very name the mesh row holds; unlike the mesh name, it
    // gets no extension here.
    if (const Content::SkeletonRow* skeleton =
            mesh->skeleton.empty() ? nullptr : table.skeleton(mesh->skeleton))
        Writers::writeFile(folder.file("data/units/" + mesh->skeleton),
                           Writers::writeSkeleton(Content::makeSkeleton(*skeleton, table)));
}

PlayerLevel::PlayerLevel(const std::vector<std::string>& rows, float originX, float originY,
                         const std::string& events, const std::vector<std::string>& meshes, int width,
                         int height)
    : engine(width, height) {
    writeContentUnit(engine.folder, "player");
    for (const std::string& name : meshes) writeContentUnit(engine.folder, name);
    engine.write("data/levels/level009.level", "0 0 1 1\n");
    engine.write("data/levels/level009.event", events);
    game().currentLevel = kLevel;
    // The level number and its files must be in place before this. The tile map belongs to the
    // session, so the rows can only be laid afterwards.
    game().startSession();
    if (!rows.empty()) fillTileGrid(tiles(), rows, originX, originY);
}

PlayerLevel::~PlayerLevel() = default;

Game& PlayerLevel::game() {
    return engine.game();
}

Session& PlayerLevel::session() {
    return *game().session;
}

World& PlayerLevel::world() {
    return *game().world;
}

TileMap& PlayerLevel::tiles() {
    return *session().tileMap;
}

GameCamera& PlayerLevel::camera() {
    return *session().gameCamera;
}

float PlayerLevel::now() const {
    return static_cast<float>(Quorvan::TimerManager::instance()->getTimer("game")->total);
}

// Also stores the player that hold steers. When the level's events spawn him instead, the test has
// to put him into `player` itself, for instance from onlyPlayer, before it calls hold.
PlayerStandard& PlayerLevel::spawn(Quorvan::Vec3 feet) {
    player =
        asPlayerStandard(world().spawnThingy(ThingyType::PlayerStandard, "player", feet, Quorvan::Quat{}));
    return *player;
}

PlayerStandard* PlayerLevel::onlyPlayer() {
    const std::vector<Thingy*> players = liveObjects(ThingyGroup::Players);
    return players.size() == 1 ? asPlayerStandard(players[0]) : nullptr;
}

// When a menu blocks, only the session is held back: the timers and the update counter have
// already moved on. The session gets the dt of the timer "game", not the argument.
bool PlayerLevel::step(float dt) {
    Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
    timers->step = dt;
    timers->substeps = 1;
    timers->updateTimers();
    // As the game loop counts them: units animate once per count.
    ++Quorvan::gManagers->renderer->updateCounter;
    if (game().menuStack->update(static_cast<float>(timers->getTimer("main")->total), dt)) return true;
    session().update(timers->getTimer("game")->dt);
    return false;
}

// The result of step is dropped, so steps blocked by a menu count too.
void PlayerLevel::steps(int count, float dt) {
    for (int i = 0; i < count; ++i) step(dt);
}

void PlayerLevel::press(int key) {
    Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
    input.setCode(key, 1);
    input.update();
    step();
    input.endFrame();
    // The release gets an input update of its own but no game step, so the next press is a fresh
    // one.
    input.setCode(key, 0);
    input.update();
}

// Nothing here switches the override off: the stick and buttons stay until the next hold, and a
// zero stick means standing still, not a return to the pad.
void PlayerLevel::hold(Quorvan::Vec3 stick, std::uint32_t buttons) {
    PlayerInput& input = *player->input;
    input.overrideActive = true;
    input.overrideStick = stick;
    input.overrideButtons = buttons;
}

float riderOffHisSeat(const PlayerStandard& rider, float rollBefore) {
    const Thingy* cart = rider.ridden();
    if (rider.stateIndex != PlayerStandard::kInCart || !cart) return 0.0f;
    const auto& state = *static_cast<const PlayerCartState*>(rider.states[PlayerStandard::kInCart]);
    const float apart =
        Quorvan::vec3Length(rider.unit->position - (cart->unit->position + state.riderOffset));
    // A point 10 from the centre it turns about moves by the chord 2 * 10 * sin(d / 2). For a roll
    // change of 0.2 that is about 2, so feet 3 from the seat count as 1 off it.
    const float turned = 20.0f * std::sin(std::fabs(rider.rollAngle - rollBefore) / 2.0f);
    return std::max(apart - turned, 0.0f);
}

// ---- StandInPlatform ----------------------------------------------------------------------------

StandInPlatform::StandInPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {}

// The move is a distance per update, whatever dt is, and delta reports the same distance.
void StandInPlatform::update(float, float) {
    unit->position += move;
    delta = move;
}

Quorvan::Vec3* StandInPlatform::collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position,
                                           const Quorvan::Vec3* halfSize, Quorvan::Vec3*) {
    *normal = Quorvan::Vec3{};
    const float top = unit->position.y;
    const bool over = position->x + halfSize->x > unit->position.x - 20.0f &&
                      position->x - halfSize->x < unit->position.x + 20.0f;
    // Position is the middle of the box's bottom. With the top at (50, 10), a box of half width
    // 4.5 at x 74 still overlaps (69.5 < 70), at x 75 it does not. A bottom at 7 is lifted to 10;
    // one at exactly 5 is too low. A box already resting at 10 counts as a push again.
    if (over && position->y <= top && position->y > top - 5.0f) {
        position->y = top;
        *normal = Quorvan::Vec3{0, 1, 0};
        ++pushes;
    }
    // This is the caller's own vector, never null: no contact shows as a zero normal.
    return normal;
}

namespace {

Thingy* makePlatform(Quorvan::Unit* unit) {
    return new StandInPlatform(unit);
}

}  // namespace

StandInPlatforms::StandInPlatforms(int typeId) : typeId_(typeId), override_(typeId, makePlatform) {}

StandInPlatforms::~StandInPlatforms() = default;

// The cast holds because override_ makes the world build a StandInPlatform for this type id while
// this object lives. A world must already be running.
StandInPlatform& StandInPlatforms::spawn(Quorvan::Vec3 top) {
    World* world = Game::instance()->world;
    return *static_cast<StandInPlatform*>(world->spawnThingy(typeId_, "platform", top, Quorvan::Quat{}));
}

}  // namespace testkit
