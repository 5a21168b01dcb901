#pragma once
// A scripted random source for the tests of code that draws (an attack choice, a volley count): while
// it lives, the project's generator gives the scripted values in order, then 0, and counts every draw,
// those past the script too. It puts the generator back when it goes. One at a time.
#include <cstddef>
#include <vector>

namespace testkit {

class ScriptedDraws {
  public:
    ScriptedDraws();
    ~ScriptedDraws();
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // The values to give from now on; the count starts again.
    void script(std::vector<int> draws);
    // The draws since the last script.
    std::size_t drawn() const { return drawn_; }

  private:
    static int next();

    std::vector<int> draws_;
    std::size_t drawn_ = 0;
};

}  // namespace testkit
