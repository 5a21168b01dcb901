#pragma once
// The fight search: finds the rows of a script's fight window that win the level, by trying key
// patterns chunk by chunk over the harness (Playthrough.h).
//
// The script's rows before the window are played as they are; from the window's first step on,
// every `chunk` steps the search chooses one pattern, a short round of held keys played over and
// over ("right fire:2 right:2": right and fire for two steps, then right alone for two). Each choice
// is judged by playing it for its chunk and then every pattern for `lookahead` steps more, each
// candidate in a process of its own forked from the run at the choice, so a candidate costs only
// its own steps. A candidate fails on a death (or on the watched object leaving the screen, see
// SearchOptions::inView); among the rest the one that wins soonest is best, else the one that
// leaves the enemies (group Enemies) the least health and the player the most. When no pattern survives,
// the search goes back one chunk and takes that chunk's next best. After the window the script's
// own rows follow. A level is won when the run stops at one of its end menus with no death.
//
// Contract: the caller installs no engine: the search makes a fresh headless one (null renderer,
// manual clock, a documents folder of its own) for each run it starts, in the working folder,
// whose data/ must hold the level. It forks, so it runs in a process whose other threads hold no
// locks the children need; each child leaves by _exit.

#include <string>
#include <vector>

#include "tools/playthrough/Playthrough.h"
#include "tools/playthrough/Script.h"

namespace Playthrough {

// A round of held keys: keys[i] is held in the round's step i.
struct Pattern {
    std::string text;  // as written
    std::vector<std::vector<int>> keys;

    const std::vector<int>& keysAt(int step) const { return keys[static_cast<size_t>(step) % keys.size()]; }
};

// "right fire:2 right:2": phases of key names with a step count (1 when left out), "-" for no key.
bool parsePattern(const std::string& text, Pattern& pattern, std::string& error);
// Standing, running either way, jumping and crouching, each shooting by taps, and running away.
std::vector<Pattern> defaultPatterns();

struct SearchOptions {
    int from = 0;        // the window's first step: the script's rows before it are kept
    int to = 0;          // the window's end: the script's rows from it on follow the found ones
    int chunk = 24;      // steps between two choices
    int lookahead = 48;  // steps a choice is judged over beyond its own chunk
    int workers = 6;     // candidates played at once
    int maxBacktracks = 100;
    std::vector<Pattern> patterns;  // empty: defaultPatterns()
    // A type id, or -1: every object of this type must stay on the screen (its box centre within
    // the game camera's view) from the first step it is seen on it until it is dead, or until the
    // health it had then runs out (the wreck of a boss may sink or fall out of the view).
    int inView = -1;
    bool verbose = false;  // a line on stderr per choice
};

struct SearchResult {
    bool found = false;
    std::string error;      // why nothing was found
    Script script;          // the input script with the found rows in its window
    std::vector<Row> rows;  // the found rows alone, key changes only, from the window's first step
    Result result;          // the found script played through
    int candidates = 0;     // candidate plays run
    int backtracks = 0;
};

SearchResult searchFight(const Script& script, const SearchOptions& options);

}  // namespace Playthrough
