#include "tests/support/ShellKit.h"

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/EventManager.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "platform/Platform.h"

namespace testkit {

// ---- ChainRenderer ----------------------------------------------------------------------------

void ChainRenderer::bindRenderTarget(int target, bool clear) {
    // The base class still gets the bind, because boundTarget, which the later records copy,
    // belongs to it and is not set here.
    NullRenderer::bindRenderTarget(target, clear);
    Call call{"bind"};
    call.target = target;
    // A bind has no blend mode, so the field carries the clear flag: 1 when the target is cleared,
    // 0 when not.
    call.blend = clear ? 1 : 0;
    calls.push_back(call);
}

void ChainRenderer::setViewport(float x, float y, float w, float h) {
    Call call{"viewport"};
    call.target = boundTarget;
    call.rect[0] = x;
    call.rect[1] = y;
    call.rect[2] = w;
    call.rect[3] = h;
    calls.push_back(call);
}

void ChainRenderer::renderPostEffect(Quorvan::Material* material, float x, float y, float w, float h) {
    Call call{"effect"};
    call.name = material ? material->name : "";
    // A pass without a material is still recorded, with an empty name and blend -1.
    call.blend = material ? material->blendMode : -1;
    call.target = boundTarget;
    call.rect[0] = x;
    call.rect[1] = y;
    call.rect[2] = w;
    call.rect[3] = h;
    calls.push_back(call);
}

void ChainRenderer::resizeRenderTarget(int target, int w, int h) {
    Call call{"resize"};
    call.target = target;
    call.rect[0] = static_cast<float>(w);
    call.rect[1] = static_cast<float>(h);
    calls.push_back(call);
}

void ChainRenderer::renderGuiList(bool) {
    Call call{"gui"};
    call.target = boundTarget;
    // Here blend holds the number of entries in the GUI list at the time of the call.
    call.blend = static_cast<int>(guiList.size());
    calls.push_back(call);
}

std::vector<ChainRenderer::Call> ChainRenderer::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& call : calls)
        if (call.op == op) out.push_back(call);
    return out;
}

// Other kinds of call leave no entry: bind 3, a viewport, then an effect of material blur give
// "bind:3", "effect:blur".
std::vector<std::string> ChainRenderer::chain() const {
    std::vector<std::string> out;
    for (const Call& call : calls) {
        if (call.op == "bind") out.push_back("bind:" + std::to_string(call.target));
        if (call.op == "effect") out.push_back("effect:" + call.name);
    }
    return out;
}

// ---- ShellEngine ------------------------------------------------------------------------------

ShellEngine::ShellEngine(int width, int height) : TestEngine(Workdir::Temporary, width, height) {}

ShellEngine::~ShellEngine() {
    game_.reset();
}

Game& ShellEngine::game() {
    if (!game_) {
        game_ = std::make_unique<Game>();
        // The tests start their sessions themselves; the loading screen would start another.
        game_->menuStack->closeAllExcept(nullptr, true);
    }
    return *game_;
}

void ShellEngine::frame(int ms) {
    // The clock moves first, so the update already sees the ms that passed. On the very first
    // frame the game itself is created after that move.
    Platform::advanceClock(ms);
    game().update();
}

// ---- Stand-ins --------------------------------------------------------------------------------

namespace {

// Raised and lowered by the enemy's constructor and destructor. A new StandIns sets it to 0, so
// the count is right only if no enemy from an earlier set is still alive then.
int gLiveEnemies = 0;

Thingy* makePlayer(Quorvan::Unit* unit) {
    return new StandInPlayer(unit);
}
Thingy* makeEnemy(Quorvan::Unit* unit) {
    return new StandInEnemy(unit);
}
Thingy* makeRail(Quorvan::Unit* unit) {
    return new StandInRail(unit);
}

}  // namespace

StandInPlayer::StandInPlayer(Quorvan::Unit* unit) : Player(unit, 0) {
    centre = unit->position + Quorvan::Vec3{0, 10, 0};
}

// With the override stick at x 0.5 and a dt of 0.1, one update moves it 60 * 0.5 * 0.1 = 3 along
// x. Without an override it stays where it was put.
void StandInPlayer::update(float, float dt) {
    // Cleared on each update, so the flag stays up only if something raises it again afterwards.
    inGravityField = false;
    // Steered through the override (a boss intro, a cutscene), it walks along the stick.
    if (input && input->overrideActive && input->overrideStick.x != 0.0f)
        moveTo(unit->position + Quorvan::Vec3{kOverrideWalkSpeed * input->overrideStick.x * dt, 0, 0});
}

int StandInPlayer::hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
                       Quorvan::Vec3 direction) {
    const World* world = level::world();
    // The hit is noted before the base method handles it. The all flag is not an argument, so it
    // is read from the world while the query runs, and is false when there is no world.
    hits.push_back(Hit{attacker ? attacker->typeId : 0, boxMin, boxMax, damage, direction,
                       world && world->queryStrikesAll()});
    return Thingy::hit(attacker, boxMin, boxMax, damage, kind, direction);
}

void StandInPlayer::teleport(float x, float y, float z) {
    teleports.push_back(Quorvan::Vec3{x, y, z});
    moveTo(Quorvan::Vec3{x, y, z});
}

void StandInPlayer::moveTo(Quorvan::Vec3 feet) {
    unit->position = feet;
    centre = feet + Quorvan::Vec3{0, 10, 0};
}

StandInEnemy::StandInEnemy(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) {
    ++gLiveEnemies;
}

StandInEnemy::~StandInEnemy() {
    --gLiveEnemies;
}

void StandInEnemy::update(float, float) {
    // kill() only raises dying; the next update turns that into dead and tells the event. The dead
    // test makes later updates return at once, so the event hears of each death one time.
    if (!dying || dead) return;
    dead = true;
    if (EventManager* events = level::events()) events->notifySpawnDone(linkedEvent);
}

void StandInEnemy::setParam(int key, float value) {
    params.emplace_back(key, value);
}

void StandInEnemy::activate() {
    ++activations;
}

StandIns::StandIns()
    : player_(ThingyType::PlayerStandard, makePlayer),
      rail_(ThingyType::RailThingy, makeRail),
      enemy_(kStandInEnemyType, makeEnemy) {
    gLiveEnemies = 0;
}

StandIns::~StandIns() = default;

std::vector<Thingy*> liveObjects(int group) {
    std::vector<Thingy*> out;
    Game* game = Game::instance();
    if (game && game->world) game->world->collectGroup(group, out);
    return out;
}

int liveEnemies() {
    return gLiveEnemies;
}

}  // namespace testkit
