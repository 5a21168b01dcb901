#pragma once
// A level played from its script in tests/playthrough, for the playtests that watch a run step by
// step: the headless engine in the run folder, the loaded script and its run, with the lookups
// those tests share. The run is made at construction and stepped by the test (run->step()).
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

class PlayerStandard;
class Thingy;

namespace testkit {

class ScriptedLevel {
  public:
    // Loads tests/playthrough/<name>.script (a failure to load fails the test) and starts its run.
    explicit ScriptedLevel(const std::string& name);

    // The one player, or null while there is none (or more than one).
    PlayerStandard* player();
    // The live objects of a world group.
    std::vector<Thingy*> group(int g);
    // The run stopped at an end menu with no death on the way and its player alive.
    void expectEndAlive();

    HeadlessEngine engine{Workdir::Run};  // declared first: it outlives the run
    Playthrough::Script script;
    std::unique_ptr<Playthrough::Run> run;
};

}  // namespace testkit
