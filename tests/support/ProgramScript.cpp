/*
 * Drives runProgram from a hook run before each pass: it moves the clock, closes the window when
 * the stages or the passes are used up, and otherwise lets one stage act at most. The constructor
 * links the content first, because run works inside that folder. The counter waited_ ties run to
 * the conditions that after makes.
 */
#include "tests/support/ProgramScript.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/Sandbox.h"

namespace testkit {

ProgramScript::ProgramScript(const std::vector<std::string>& contentParts) {
    const std::string content = std::string(QV_RUN_DIR) + "/data";
    std::error_code failure;
    std::filesystem::create_directories(folder.file("data"), failure);
    for (const std::string& part : contentParts) {
        std::filesystem::create_symlink(content + "/" + part, folder.file("data/" + part), failure);
        if (failure && error.empty()) error = part + ": " + failure.message();
    }
}

std::function<bool()> ProgramScript::after(int count) {
    // Counts its own calls: after(2) is false twice and true on the third, and run sets the count
    // back when a stage acts.
    return [this, count] { return ++waited_ > count; };
}

size_t ProgramScript::run(int maxPasses) {
    ScopedWorkingDirectory cwd(folder.path());
    Platform::setMessageBoxAnswerer(
        [](const Platform::MessageBoxRequest&) { return Platform::MessageAnswer::Yes; });
    size_t stage = 0;
    ProgramHooks hooks;
    hooks.logPath = folder.file("log.txt");
    hooks.beforePass = [&] {
        Platform::advanceClock(20);
        if (++passes > maxPasses || stage == stages.size()) {
            Platform::inject::windowClose();
            return;
        }
        // No condition is asked before the game exists, so start-up passes don't count towards
        // after.
        if (Game::instance() && stages[stage].ready()) {
            stages[stage].act();
            waited_ = 0;
            ++stage;
        }
    };
    hooks.afterFrame = afterFrame;
    runProgram(hooks);
    failOnUnexpectedMessageBoxes();
    return stage;
}

std::string ProgramScript::stuckAt(size_t reached) const {
    if (stages.empty()) return "no stage";
    return stages[std::min(reached, stages.size() - 1)].what;
}

}  // namespace testkit
