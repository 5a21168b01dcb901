#pragma once
// The playthrough harness: plays one level headless from a script of held keys (Script.h), at a
// fixed step, and says when and why it stopped.
//
// A run drives the game as the program's main loop does, one frame of one update step per script
// step: it injects the key changes of the step through the platform layer (Platform::inject), hands
// every queued platform event to the renderer's window procedure, so the keys travel the whole
// input path into the ControllerManager and the virtual pad, moves the manual clock by one step and
// runs Game::update. Each menu opened by id is recorded (with its step) by a stand-in from the menu
// table's test makers that closes itself in its first update, so no menu holds the level up.
//
// It stops after the step in which an end menu opened (the level ends 8, 12 and 13, and the
// script's own), in which the player died (see Options::stopAtDeath), or at the script's step limit.
//
// Contract: the caller installs a fresh engine first (the Managers registry on a renderer without a
// window, the manual clock, a documents folder the game may write its settings into) and works in
// the folder whose data/ holds the level. The run makes the Game and the level's session, and
// restarts the project's random generator just before the session starts, so a level's draws never
// depend on what ran before. One run at a time; it puts the menu table, the held keys and the
// clock back as it found them when it goes.

#include <memory>
#include <string>
#include <vector>

#include "tools/playthrough/Script.h"

class Game;

namespace Playthrough {

struct Options {
    // The clock moves in whole milliseconds: at 60 steps a second the steps take 17, 17 and 16 ms
    // in turn, and the game time after n steps is n / 60 s to the millisecond.
    int stepsPerSecond = 60;
    // The menus that end every run (the script adds its own).
    std::vector<int> endMenus{8, 12, 13};
    // A death ends the run. Off, deaths are counted and the run goes on (a restart may follow).
    bool stopAtDeath = true;
    // A death menu (id 10) opening counts as a death, as the player's object going does.
    bool deathMenuIsDeath = true;
};

struct MenuOpened {
    int menuId = 0;
    int step = 0;  // the step (from 0) in which it was opened
};

struct Result {
    Stop stop = Stop::None;
    int steps = 0;            // steps run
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
    Result result_;
    std::unique_ptr<Game> game_;
    std::vector<int> held_;
    size_t menusSeen_ = 0;  // recorded menus already looked at
    bool playerWasAlive_ = false;
    bool switchedClock_ = false;
};

}  // namespace Playthrough
