#include "tools/playthrough/Playthrough.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "game/base/MenuBase.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "platform/Inject.h"
#include "platform/Platform.h"

namespace Playthrough {
namespace {

bool gInUpdate = false;  // a run's step is inside Game::update

// Every session starts the generator and the level's clocks afresh, so a level plays the same draws
// and the same phases (its timed events, moving things and bosses read the totals of the timers
// "game", "boss" and "player", the camera's shake that of "main") alone and inside a whole-game
// run, whatever ran before it.
void freshSession() {
    Quorvan::setRandomSource(nullptr);
    Quorvan::setRandomState(1);
    for (const char* name : {"main", "game", "boss", "player"})
        if (Quorvan::Timer* timer = Quorvan::TimerManager::instance()->getTimer(name)) timer->total = 0;
    // The sketch flicker draws from the generator on its own period: it starts that period over
    // from the level's first update, so a session started inside an update (the level-start
    // fade's switch) does not count that update's frame.
    if (Game* game = Game::instance())
        game->flickerTime = gInUpdate ? -Quorvan::TimerManager::instance()->frame : 0.0f;
}

// Where the stand-ins write the menus they stand for, and the step they are written in.
std::vector<MenuOpened>* gOpened = nullptr;
int gStep = 0;

// Stands in for a menu opened by id: notes the id and closes itself in its first update, without
// ever holding up the level.
class RecordedMenu : public MenuBase {
  public:
    explicit RecordedMenu(int id) {
        menuId = id;
        if (gOpened) gOpened->push_back(MenuOpened{id, gStep});
    }
    void update(float, float, bool) override { finished = true; }
    bool isBlocking() override { return false; }
};

// Stands in for the level-start fade a level is entered through in the game: the fade holds the
// "game" timer over its switch and gives it back in the next update, after the timers have moved,
// so a level's first update runs with no time passed. A level started alone starts the same way,
// and plays the same steps as it does inside the whole game.
class ResumeStandIn : public MenuBase {
  public:
    ResumeStandIn() {
        menuId = kMenuLevelStart;
        if (Quorvan::Timer* game = gameTimer()) game->hold(this);
    }
    ~ResumeStandIn() override {
        if (Quorvan::Timer* game = gameTimer()) game->release(this);
    }
    void update(float, float, bool) override {
        if (Quorvan::Timer* game = gameTimer()) game->release(this);
        finished = true;
    }
    bool isBlocking() override { return false; }
};

template <int Id>
MenuBase* makeRecorded() {
    return new RecordedMenu(Id);
}

// Notes the id and makes the game's own menu of it.
template <int Id>
MenuBase* makeWatched() {
    if (gOpened) gOpened->push_back(MenuOpened{Id, gStep});
    MenuClassMaker real = tableMenuMaker(Id);
    return real ? real() : nullptr;
}

// The menus that play as in the game: the death screen a dying player opens, and at a level's end the
// stage clear and the cutscenes.
constexpr bool playsForReal(int id) {
    return id == kMenuDeath || id == kMenuStageClear || id == kMenuIntroCutscene ||
           id == kMenuSpaceCutscene || id == kMenuEndingCutscene;
}

enum class Makers { None, Level, Game };

template <int... Ids>
void setStandIns(Makers makers, std::integer_sequence<int, Ids...>) {
    constexpr MenuClassMaker recorded[] = {makeRecorded<Ids>...};
    constexpr MenuClassMaker watched[] = {makeWatched<Ids>...};
    const auto pick = [&](int id) -> MenuClassMaker {
        if (makers == Makers::None) return nullptr;
        // Every id comes from the pack that filled both arrays, so neither is read past its end.
        // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.UndefReturn): both arrays hold every id
        return makers == Makers::Game || playsForReal(id) ? watched[id] : recorded[id];
    };
    // The ids that open no menu by id refuse a maker; that is all they do.
    ((void)setMenuMaker(Ids, pick(Ids)), ...);
}

void setStandIns(Makers makers) {
    setStandIns(makers, std::make_integer_sequence<int, kMenuIdCount>());
}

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
    baseEndMenus_ = options_.endMenus;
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

    gOpened = &result_.menus;
    gStep = 0;
    const int level = std::atoi(script_.level.c_str() + std::min<size_t>(5, script_.level.size()));
    Quorvan::setRandomSource(nullptr);
    Quorvan::setRandomState(1);
    if (options_.fromLoadingMenu) {
        setStandIns(Makers::Game);
        game_ = std::make_unique<Game>();
        game_->sessionStarting = freshSession;
        game_->currentLevel = level;
        return;
    }
    game_ = std::make_unique<Game>();
    game_->sessionStarting = freshSession;
    // The run starts the level itself: the loading screen would start another session.
    game_->menuStack->closeAllExcept(nullptr, true);
    setStandIns(Makers::Level);
    game_->currentLevel = level;
    if (script_.weapon >= 0) game_->settings->carriedWeapon = script_.weapon;
    game_->startSession();
    game_->menuStack->pushMenu(new ResumeStandIn());
}

Run::~Run() {
    holdKeys({});
    pumpEvents();
    game_.reset();
    setStandIns(Makers::None);
    gOpened = nullptr;
    if (switchedClock_) Platform::useRealClock();
}

void Run::follow(const Script& script) {
    script_ = script;
    options_.endMenus = baseEndMenus_;
    for (int id : script_.endMenus) options_.endMenus.push_back(id);
    scriptStart_ = result_.steps;
    // The steps' lengths go 16, 17, 17 ms from the script's first step, as they do in a run
    // started on that script: a level played on inside a longer run meets the same step lengths.
    clockStart_ = result_.steps;
    result_.scriptSteps = 0;
    result_.stop = Stop::None;
    result_.endMenu = -1;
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
    if (game_->world) game_->world->collectGroup(ThingyGroup::Players, players);
    return std::any_of(players.begin(), players.end(), [](const Thingy* p) { return !p->dead; });
}

bool Run::step() {
    if (result_.stop != Stop::None) return false;
    const int n = result_.steps;
    gStep = n;

    holdKeys(script_.keysAt(n - scriptStart_));
    pumpEvents();
    const Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
    for (int key : held_)
        if (!input.isDown(key)) ++result_.keysMissed;

    const long long rate = options_.stepsPerSecond;
    const long long k = n - clockStart_;
    Platform::advanceClock(static_cast<int>((k + 1) * 1000LL / rate - k * 1000LL / rate));
    gInUpdate = true;
    game_->update();
    gInUpdate = false;
    result_.steps = n + 1;
    result_.scriptSteps = result_.steps - scriptStart_;

    const auto ends = [this](int id) {
        return std::find(options_.endMenus.begin(), options_.endMenus.end(), id) != options_.endMenus.end();
    };
    bool died = false;
    for (; menusSeen_ < result_.menus.size(); ++menusSeen_) {
        const int id = result_.menus[menusSeen_].menuId;
        if (result_.stop == Stop::None && ends(id)) {
            result_.stop = Stop::EndMenu;
            result_.endMenu = id;
        }
        if (id == kMenuDeath && options_.deathMenuIsDeath) died = true;
    }
    const MenuStack* stack = game_->menuStack;
    // The stage clear a cutscene pushes, by no id, is seen on the stack.
    const bool stageClear = stack && stack->hasMenu(kMenuStageClear);
    if (stageClear && !stageClearShown_ && result_.stop == Stop::None && ends(kMenuStageClear)) {
        result_.stop = Stop::EndMenu;
        result_.endMenu = kMenuStageClear;
    }
    stageClearShown_ = stageClear;
    const bool alive = playerAlive();
    // A new level deletes the old one's player with it.
    const bool sameLevel = game_->sessionsStarted == sessionsSeen_;
    if (playerWasAlive_ && !alive && sameLevel) died = true;
    playerWasAlive_ = alive;
    sessionsSeen_ = game_->sessionsStarted;
    if (died) {
        ++result_.deaths;
        const bool goesOn = result_.deaths <= script_.deaths;
        if (options_.stopAtDeath && !goesOn && result_.stop == Stop::None) result_.stop = Stop::Death;
    }
    if (result_.stop == Stop::None && result_.scriptSteps >= script_.stepLimit)
        result_.stop = Stop::StepLimit;
    return result_.stop == Stop::None;
}

const Result& Run::play() {
    while (step()) {
    }
    return result_;
}

}  // namespace Playthrough
