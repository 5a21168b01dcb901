#pragma once
// The whole program run from a script of stages, for the *_gametest suites: a working folder whose
// data/ links parts of the run folder's sample content, and runProgram driven pass by pass on the
// manual clock (20 ms a pass). Each stage waits for its condition, then acts once and the next one
// waits; the window is closed once every stage has acted, or after a number of passes. Message boxes
// are answered Yes (the content's shaders may not all build under Xvfb) and any other box fails.
#include <functional>
#include <string>
#include <vector>

#include "game/base/MenuBase.h"
#include "game/base/MenuStack.h"
#include "game/shell/Game.h"
#include "tests/support/TempDir.h"

namespace testkit {

// The running program's open menu of that id (the first on the stack), or null.
template <class T>
T* openMenu(int id) {
    for (MenuBase* menu : Game::instance()->menuStack->menus)
        if (menu->menuId == id) return static_cast<T*>(menu);
    return nullptr;
}

struct ProgramStage {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

class ProgramScript {
  public:
    // Links data/<part> to the run folder's content for each part; error says what failed.
    explicit ProgramScript(const std::vector<std::string>& contentParts);

    // A condition that holds once that many more passes have gone by since the last stage acted.
    std::function<bool()> after(int passes);
    // Runs the program in the folder; the number of stages that acted.
    size_t run(int maxPasses);
    // The stage a run that acted on `reached` stages is stuck at, for a failure message.
    std::string stuckAt(size_t reached) const;

    TempDir folder;
    std::vector<ProgramStage> stages;
    // Called after every frame the game ran, when set.
    std::function<void()> afterFrame;
    int passes = 0;
    std::string error;  // empty when the folder was made

  private:
    int waited_ = 0;
};

}  // namespace testkit
