// playthrough-trace: plays each script headless (Playthrough.h) and prints one line per step: the
// step, the player's position and health, and the live enemies' count and health. Two builds'
// traces of the same scripts compared line by line show whether a change moved anything a player
// meets, one step finer than the step counts of the playthrough tests.
//
//   playthrough-trace SCRIPT... [--run-folder DIR] [--window WIDTHxHEIGHT]
//
// It plays in the run folder (default: the working folder), whose data/ holds the levels, in a
// window of that size (default 1280x720), whose shape sets the view's. Exit 0 when every script
// loaded, 2 on a usage fault.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"
#include "tools/playthrough/HeadlessEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

int usage(const std::string& fault) {
    std::fprintf(stderr,
                 "playthrough-trace: %s\nusage: playthrough-trace SCRIPT... [--run-folder DIR] [--window "
                 "WIDTHxHEIGHT]\n",
                 fault.c_str());
    return 2;
}

// "1280x1024": both sides from 1 to 10000.
bool windowSize(const std::string& text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 'x') return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end) return false;
    if (w < 1 || w > 10000 || h < 1 || h > 10000) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void printStep(Game& game, int step) {
    std::vector<Thingy*> players, enemies;
    if (game.world) {
        game.world->collectGroup(ThingyGroup::Players, players);
        game.world->collectGroup(ThingyGroup::Enemies, enemies);
    }
    const auto alive = [](const Thingy* t) { return !t->dead; };
    const auto player = std::find_if(players.begin(), players.end(), alive);
    int count = 0;
    float health = 0.0f;
    for (const Thingy* e : enemies)
        if (alive(e)) ++count, health += std::max(e->health, 0.0f);
    if (player == players.end())
        std::printf("%d - - - %d %.4f\n", step, count, health);
    else
        std::printf("%d %.4f %.4f %.4f %d %.4f\n", step, (*player)->unit->position.x,
                    (*player)->unit->position.y, (*player)->health, count, health);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> scripts;
    std::string runFolder;
    int width = 1280, height = 720;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--run-folder") {
            if (i + 1 >= argc) return usage("a folder after --run-folder");
            runFolder = argv[++i];
        } else if (arg == "--window") {
            if (i + 1 >= argc || !windowSize(argv[++i], width, height))
                return usage("a size such as 1280x1024 after --window");
        } else if (!arg.empty() && arg[0] != '-') {
            scripts.push_back(std::filesystem::absolute(arg).string());
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (scripts.empty()) return usage("no script");
    if (!runFolder.empty()) {
        std::error_code ec;
        std::filesystem::current_path(runFolder, ec);
        if (ec) return usage("no run folder " + runFolder);
    }
    const auto documents =
        std::filesystem::temp_directory_path() / ("qv-trace-" + std::to_string(::getpid()));
    for (const std::string& path : scripts) {
        Playthrough::Script script;
        std::string error;
        if (!Playthrough::loadScript(path, script, error)) return usage(error);
        Playthrough::HeadlessEngine engine(documents, width, height);
        Playthrough::Run run(script);
        std::printf("# %s\n", std::filesystem::path(path).filename().c_str());
        // The step that stops the run is printed too.
        for (bool more = true; more;) {
            const int before = run.result().steps;
            more = run.step();
            if (run.result().steps > before) printStep(run.game(), before);
        }
        std::printf("# %s\n", run.result().describe().c_str());
    }
    return 0;
}
