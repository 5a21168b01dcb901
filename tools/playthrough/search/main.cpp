// playthrough-search: finds the rows of a script's fight window that win its level (Search.h) and
// prints them in script form (each run of like taps as one repeat row), to be pasted over the
// window's rows.
//
//   playthrough-search SCRIPT --from STEP --to STEP [--chunk N] [--lookahead N] [--workers N]
//                      [--pattern "right fire:2 right:2"]... [--in-view TYPE] [--limit N]
//                      [--run-folder DIR] [--verbose]
//
// It plays in the run folder (default: the working folder), whose data/ holds the level. The rows
// go to standard output, what the found script came to to standard error. Exit 0 when rows were
// found, 1 when none were, 2 on a usage fault.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/playthrough/Search.h"

namespace {

int usage(const char* fault) {
    std::fprintf(stderr,
                 "playthrough-search: %s\n"
                 "usage: playthrough-search SCRIPT --from STEP --to STEP [--chunk N] [--lookahead N]\n"
                 "       [--workers N] [--pattern TEXT]... [--in-view TYPE] [--limit N] [--run-folder DIR]\n"
                 "       [--verbose]\n",
                 fault);
    return 2;
}

bool number(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < -1 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath, runFolder;
    Playthrough::SearchOptions options;
    int limit = -1;
    bool haveFrom = false, haveTo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int* target = nullptr;
        if (arg == "--from")
            target = &options.from, haveFrom = true;
        else if (arg == "--to")
            target = &options.to, haveTo = true;
        else if (arg == "--chunk")
            target = &options.chunk;
        else if (arg == "--lookahead")
            target = &options.lookahead;
        else if (arg == "--workers")
            target = &options.workers;
        else if (arg == "--in-view")
            target = &options.inView;
        else if (arg == "--limit")
            target = &limit;
        if (target) {
            if (!hasValue || !number(argv[++i], *target)) return usage(("a number after " + arg).c_str());
        } else if (arg == "--pattern") {
            if (!hasValue) return usage("a pattern after --pattern");
            Playthrough::Pattern pattern;
            std::string error;
            if (!Playthrough::parsePattern(argv[++i], pattern, error)) return usage(error.c_str());
            options.patterns.push_back(pattern);
        } else if (arg == "--run-folder") {
            if (!hasValue) return usage("a folder after --run-folder");
            runFolder = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (scriptPath.empty() && !arg.empty() && arg[0] != '-') {
            scriptPath = arg;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (scriptPath.empty() || !haveFrom || !haveTo) return usage("a script, --from and --to are needed");

    Playthrough::Script script;
    std::string error;
    if (!Playthrough::loadScript(scriptPath, script, error)) return usage(error.c_str());
    if (limit > 0) script.stepLimit = limit;
    if (!runFolder.empty()) {
        std::error_code ec;
        std::filesystem::current_path(runFolder, ec);
        if (ec) return usage(("no run folder " + runFolder).c_str());
    }

    const Playthrough::SearchResult found = Playthrough::searchFight(script, options);
    std::fprintf(stderr, "%d candidates, %d steps back\n", found.candidates, found.backtracks);
    if (!found.found) {
        std::fprintf(stderr, "no rows found: %s\n", found.error.c_str());
        return 1;
    }
    std::fputs(Playthrough::formatRows(found.rows).c_str(), stdout);
    std::fprintf(stderr, "found: %s\n", found.result.describe().c_str());
    return 0;
}
