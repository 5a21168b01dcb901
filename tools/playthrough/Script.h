#pragma once
// A playthrough script: which level to play, the keys held from each step on, where the run must
// end and what it is expected to show. Scripts are text, one statement a line, so a level's script
// is edited without touching code:
//
//   # a comment (also after a statement); blank lines are skipped
//   level level000        the level played (else the name the loader was given)
//   limit 600             the run stops after this many steps (default 36000: ten minutes)
//   end 11                menu ids that end this run besides the level ends 8, 12 and 13
//   weapon 2              the gun the player starts with (the one the previous level's script ends
//                         with, as the stage clear carries it); default: the game's own choice
//   expect end 25 40      the stop the test asserts ("end", "death" or "limit") and its step range
//   deaths 1              the run goes on through this many deaths (each restarts the level), and the
//                         test asserts exactly that many; without it the first death stops the run
//   0                     from step 0 on no key is held
//   10 right jump         from step 10 on "right" and "jump" are held, until the next row
//   from 30 hold right every 20 tap fire 2 until 205
//                         a repeat: from step 30 until step 205 "right" is held, and every 20
//                         steps from step 30 on "fire" is tapped with it for 2 steps (held in
//                         steps 30-31, 50-51, ... 190-191); without "hold KEYS" no key is held
//                         between the taps
//   hold up from 300 until 316
//                         a hold: from step 300 until step 316 "up" is held on top of what the
//                         rows hold (steering over a repeat that fires all the way)
//
// Key names: up, down, left, right, jump and fire stand for the default key bindings; start is
// Return and back is Escape, as the virtual pad reads them; a single letter or digit is that key.
// Rows come in rising step order and do not overlap: the row after a repeat starts at its until or
// later, and where it starts later no key is held from the until on. A tap is shorter than its
// period, and the last one is cut short where the until falls inside it. In a tap the held keys
// come first, then the tapped ones, in the order written. Holds stand apart from the rows, in
// rising order of their own and not overlapping one another; in a hold its keys come first, then
// the rows' others.

#include <string>
#include <vector>

namespace Playthrough {

// Why a run stopped.
enum class Stop {
    None,      // still running
    EndMenu,   // an end menu was opened
    Death,     // the player died
    StepLimit  // the limit was reached
};
// "running", "end", "death", "limit".
const char* stopName(Stop stop);

// One row: from `step` on exactly these keys are held (Windows virtual-key codes).
struct Row {
    int step = 0;
    std::vector<int> keys;
};

struct Script {
    std::string level;  // "level" + three digits
    int stepLimit = 36000;
    int weapon = -1;            // the carried weapon the level starts with; -1 leaves the settings' own
    std::vector<int> endMenus;  // beyond the level ends
    bool hasExpectation = false;
    Stop expectedStop = Stop::None;
    int expectedMinSteps = 0;
    int expectedMaxSteps = 0;
    int deaths = 0;         // deaths the run goes on through
    std::vector<Row> rows;  // key changes: repeats and holds are read into these

    // The keys held at a step: the last row at or before it (none before the first row).
    const std::vector<int>& keysAt(int step) const;
};

// The virtual-key code of a key name, or 0 for a name that is not one.
int keyCode(const std::string& name);
// The name of a virtual-key code as scripts write it ("right", "fire", "a"), or its number.
std::string keyName(int code);

// Reads a script; on a fault, false with the line number and what is wrong in error.
bool parseScript(const std::string& text, Script& script, std::string& error);
// Reads a script file; its level defaults to the file's name without folder and extension.
bool loadScript(const std::string& path, Script& script, std::string& error);

// The rows in script form, one a line ("612 right fire"), each run of at least three like taps as
// one repeat row; read back, they hold the same keys at every step.
std::string formatRows(const std::vector<Row>& rows);

}  // namespace Playthrough
