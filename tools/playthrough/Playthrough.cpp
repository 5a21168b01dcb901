#include "tools/playthrough/Playthrough.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/MenuBase.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "platform/Inject.h"
#include "platform/Platform.h"

namespace Playthrough {
namespace {

// Where the stand-ins write the menus they stand for, and the step they are written in.
std::vector<MenuOpened>* gOpened = nullptr;
int gStep = 0;

// Stands in for every menu opened by id: notes the id and closes itself in its first update,
// without ever holding up the level.
class RecordedMenu : public MenuBase {
  public:
    explicit RecordedMenu(int id) {
        menuId = id;
        if (gOpened) gOpened->push_back(MenuOpened{id, gStep});
    }
    void update(float, float, bool) override { finished = true; }
    bool isBlocking() override { return false; }
};

template <int Id>
MenuBase* makeRecorded() {
    return new RecordedMenu(Id);
}

template <int... Ids>
constexpr MenuMaker kMakers[] = {makeRecorded<Ids>...};

template <int... Ids>
void setStandIns(bool on, std::integer_sequence<int, Ids...>) {
    // The ids that open no menu by id refuse a maker; that is all they do.
    ((void)setMenuMaker(Ids, on ? kMakers<Ids...>[Ids] : nullptr), ...);
}

void setStandIns(bool on) {
    setStandIns(on, std::make_integer_sequence<int, kMenuIdCount>());
}

constexpr int kDeathMenu = kMenuDeath;

}  // namespace

std::string Result::describe(int stepsPerSecond) const {
    std::string text = stopName(stop);
    if (stop == Stop::EndMenu) text += " (menu " + std::to_string(endMenu) + ")";
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.2f", static_cast<double>(steps) / std::max(1, stepsPerSecond));
    text += " after " + std::to_string(steps) + " steps (" + seconds + " s)";
    if (deaths > 0) text += ", " + std::to_string(deaths) + " deaths";
    return text;
}

Run::Run(const Script& script, Options options) : script_(script), options_(std::move(options)) {
    for (int id : script_.endMenus) options_.endMenus.push_back(id);
    if (options_.stepsPerSecond < 1) options_.stepsPerSecond = 60;
    result_.levelFound = !Platform::resolveDataPath("data/levels/" + script_.level + ".level").empty() &&
                         !Platform::resolveDataPath("data/levels/" + script_.level + ".event").empty();
    if (!Platform::manualClockInUse()) {
        Platform::useManualClock(Platform::clockMilliseconds());
        switchedClock_ = true;
    }
    // Events left over from before the run are no part of it.
    Platform::Event stale;
    while (Platform::pollEvent(stale)) {
    }

    game_ = std::make_unique<Game>();
    gOpened = &result_.menus;
    gStep = 0;
    setStandIns(true);
    Quorvan::setRandomSource(nullptr);
    Quorvan::setRandomState(1);
    game_->currentLevel = std::atoi(script_.level.c_str() + std::min<size_t>(5, script_.level.size()));
    game_->startSession();
}

Run::~Run() {
    holdKeys({});
    pumpEvents();
    game_.reset();
    setStandIns(false);
    gOpened = nullptr;
    if (switchedClock_) Platform::useRealClock();
}

void Run::holdKeys(const std::vector<int>& keys) {
    for (int key : held_)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) Platform::inject::virtualKey(false, key);
    for (int key : keys)
        if (std::find(held_.begin(), held_.end(), key) == held_.end())
            Platform::inject::virtualKey(true, key);
    held_ = keys;
}

void Run::pumpEvents() {
    Quorvan::Renderer* renderer = Quorvan::gManagers->renderer;
    Platform::Event event;
    while (Platform::pollEvent(event))
        if (event.kind != Platform::EventKind::Quit) renderer->handleWindowEvent(event);
}

bool Run::playerAlive() const {
    std::vector<Thingy*> players;
    if (game_->world) game_->world->collectGroup(0, players);
    return std::any_of(players.begin(), players.end(), [](const Thingy* p) { return !p->dead; });
}

bool Run::step() {
    if (result_.stop != Stop::None) return false;
    const int n = result_.steps;
    gStep = n;

    holdKeys(script_.keysAt(n));
    pumpEvents();
    const Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
    for (int key : held_)
        if (!input.isDown(key)) ++result_.keysMissed;

    const long long rate = options_.stepsPerSecond;
    Platform::advanceClock(static_cast<int>((n + 1) * 1000LL / rate - n * 1000LL / rate));
    game_->update();
    result_.steps = n + 1;

    bool died = false;
    for (; menusSeen_ < result_.menus.size(); ++menusSeen_) {
        const int id = result_.menus[menusSeen_].menuId;
        if (result_.stop == Stop::None &&
            std::find(options_.endMenus.begin(), options_.endMenus.end(), id) != options_.endMenus.end()) {
            result_.stop = Stop::EndMenu;
            result_.endMenu = id;
        }
        if (id == kDeathMenu && options_.deathMenuIsDeath) died = true;
    }
    const bool alive = playerAlive();
    if (playerWasAlive_ && !alive) died = true;
    playerWasAlive_ = alive;
    if (died) {
        ++result_.deaths;
        if (options_.stopAtDeath && result_.stop == Stop::None) result_.stop = Stop::Death;
    }
    if (result_.stop == Stop::None && result_.steps >= script_.stepLimit) result_.stop = Stop::StepLimit;
    return result_.stop == Stop::None;
}

const Result& Run::play() {
    while (step()) {
    }
    return result_;
}

}  // namespace Playthrough
