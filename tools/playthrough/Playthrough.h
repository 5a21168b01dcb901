#pragma once
// The playthrough harness: plays the game headless from a script of held keys (Script.h), at a
// fixed step, and says when and why it stopped.
//
// A run drives the game as the program's main loop does, one frame of one update step per script
// step: it injects the key changes of the step through the platform layer (Platform::inject), hands
// every queued platform event to the renderer's window procedure, so the keys travel the whole
// input path into the ControllerManager and the virtual pad, moves the manual clock by one step and
// runs Game::update. Every menu opened by id is recorded with its step.
//
// Two ways to start:
// - A level (the default): the run starts the script's level itself. The level's ends play as in
//   the game: the stage clear (8) and the cutscenes (11 the intro, 12 and 13, which lead into the
//   stage clear); every other menu opened by id is a stand-in from the menu table's test makers
//   that closes itself in its first update, so no menu holds the level up.
// - The whole game (Options::fromLoadingMenu): the run starts as the program does, with the
//   loading screen, which starts the session of the script's level and opens the title over it;
//   no menu stands in for another.
//
// It stops after the step in which an end menu opened (the stage clear, by id or pushed by a
// cutscene, and the script's own ids), in which the player died (see Options::stopAtDeath), or at
// the script's step limit. A dying player shows the death screen and the level restarts with a new
// player, so a death is seen as its death screen coming onto the menu stack as well as its player
// going; a player that goes with its level (a new session) is no death. follow() lets a stopped run
// go on with another script (the next part of a whole game).
//
// Contract: the caller installs a fresh engine first (the Managers registry on a renderer without a
// window, the manual clock, a documents folder the game may write its settings into) and works in
// the folder whose data/ holds the level. The run makes the Game and the level's session. Just
// before every session starts it restarts the project's random generator, sets the totals of the
// timers ("main", "game", "boss", "player") back to 0 and starts the sketch flicker's period over,
// so a level's draws and phases never depend on what ran before. A level started alone is entered
// as in the game, through a stand-in of the level-start fade that gives the level its first update
// with no time passed: a level plays the same steps alone and inside a whole game. One run at a
// time; it puts the menu table, the held keys and the clock back as it found them when it goes.

#include <memory>
#include <string>
#include <vector>

#include "game/base/MenuIds.h"
#include "tools/playthrough/Script.h"

class Game;

namespace Playthrough {

struct Options {
    // The clock moves in whole milliseconds: at 60 steps a second the steps take 16, 17 and 17 ms
    // in turn, and the game time after n steps is n / 60 s to the millisecond.
    int stepsPerSecond = 60;
    // The menus that end every run (the script adds its own): the stage clear. The space and
    // ending cutscenes play on into it.
    std::vector<int> endMenus{kMenuStageClear};
    // A death ends the run, unless the script goes on through it (its deaths statement). Off, deaths
    // are counted and the run goes on (a restart may follow).
    bool stopAtDeath = true;
    // A death menu (kMenuDeath) opening counts as a death, as the player's object going does: one opened
    // by id, or the death screen the dying player pushes itself.
    bool deathMenuIsDeath = true;
    // The run starts as the program does: the loading screen, then the title over the level.
    bool fromLoadingMenu = false;
};

struct MenuOpened {
    int menuId = 0;
    int step = 0;  // the step (from 0) in which it was opened
};

struct Result {
    Stop stop = Stop::None;
    int steps = 0;            // steps run
    int scriptSteps = 0;      // steps run on the script in use (all of them unless follow)
    int endMenu = -1;         // the end menu that stopped the run
    int deaths = 0;           // deaths seen, whether or not they stopped the run
    int keysMissed = 0;       // held keys that the ControllerManager did not see down in their step
    bool levelFound = false;  // the level's layout and event files exist
    std::vector<MenuOpened> menus;

    // "end (menu 8) after 1234 steps (20.57 s)".
    std::string describe(int stepsPerSecond = 60) const;
};

class Run {
  public:
    // Makes the game and the session of the script's level (see the contract above).
    explicit Run(const Script& script, Options options = Options());
    // Lets go of the held keys, takes the menu stand-ins out, deletes the game.
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // One step; false once the run has stopped (then nothing runs).
    bool step();
    // From the next step on the keys come from this script, its step 0 being that step, and its
    // end menus and limit stop the run; a stopped run goes on. The level stays what it is. The
    // steps' lengths start over with it (16, 17, 17 ms at 60 steps a second).
    void follow(const Script& script);
    // From the next step on the keys come from these rows, in the script's own step count; the
    // level, the limit, the end menus and the clock go on as they were.
    void replaceRows(const std::vector<Row>& rows) { script_.rows = rows; }
    // Steps until the run stops.
    const Result& play();

    const Result& result() const { return result_; }
    Game& game() { return *game_; }
    // The keys held in the step run last.
    const std::vector<int>& heldKeys() const { return held_; }

  private:
    void holdKeys(const std::vector<int>& keys);
    void pumpEvents();
    bool playerAlive() const;

    Script script_;
    Options options_;
    std::vector<int> baseEndMenus_;  // the options' own, before a script's
    Result result_;
    std::unique_ptr<Game> game_;
    std::vector<int> held_;
    size_t menusSeen_ = 0;  // recorded menus already looked at
    bool playerWasAlive_ = false;
    bool stageClearShown_ = false;  // a stage clear was on the stack after the last step
    int sessionsSeen_ = 0;          // sessions started by the last step: a new one brings a new player
    int scriptStart_ = 0;           // the step at which the script in use began
    int clockStart_ = 0;            // the step from which the steps' lengths are counted
    bool switchedClock_ = false;
};

}  // namespace Playthrough
