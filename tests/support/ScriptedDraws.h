#pragma once
// Test kit of the random draws: the project's generator replaced by a script of values, so a test
// states which numbers an object draws and counts how many it took. While a script runs every
// draw takes its next value, then 0; stop() (or the object's end) puts the generator back.
#include <cstddef>
#include <vector>

namespace testkit {

class ScriptedDraws {
  public:
    ScriptedDraws() = default;
    ~ScriptedDraws();
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // From now on the draws are these values in order, then 0; the count starts again.
    void script(std::vector<int> draws);
    // The generator again.
    void stop();
    // Draws taken since the script began (also those past its end).
    std::size_t drawn() const;
};

}  // namespace testkit
