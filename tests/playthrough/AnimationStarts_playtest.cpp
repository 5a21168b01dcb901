// Every animation the game starts over every playthrough goes through the records the content
// checker reads (Content::animationUses, from the classes' own AnimationPlay constants): a start by
// name through a record its class states, a successor the skeleton starts named by one, and each as
// the record says (its speed, looping and successor), so that no start site plays an animation the
// checker cannot see, or otherwise than it sees. So does every speed it runs at later, at any update
// of its unit while it plays: one its record states (at the start or later), so that no speed set
// after a start escapes the records either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/base/AnimationPlay.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestEngine.h"
#include "tools/content/Check.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

// The classes that may have started it: the class of the unit's object on that mesh, or, for a unit
// that is no object's, those that are no game objects (the tile map, the cutscenes).
std::vector<const Content::AnimationUse*> playersOf(const std::string& mesh, int type) {
    std::vector<const Content::AnimationUse*> uses;
    for (const Content::AnimationUse& use : Content::animationUses())
        if (use.mesh == mesh && use.type == type) uses.push_back(&use);
    return uses;
}

// The start stands as the record plays it: a speed it states, its looping, and the successor it
// queues (or, stating none, none pending). One that another start has already faded out may have
// its looping off: the skeleton switches it off as a chained one gives way.
bool playsAs(const testkit::AnimationRecorder::Start& start, const AnimationPlay& play) {
    if (play.speed > 0 && start.speed != play.speed) return false;
    if (start.looping != play.looping && !start.givenWay) return false;
    if (!play.next) return start.next.empty();
    return start.next == play.next->name && start.lead == play.lead && start.nextFrom == play.nextFrom;
}

std::string describe(const testkit::AnimationRecorder::Start& start) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, " (speed %g, %s, next \"%s\" lead %g from %g)",
                  static_cast<double>(start.speed), start.looping ? "looping" : "once", start.next.c_str(),
                  static_cast<double>(start.lead), static_cast<double>(start.nextFrom));
    return start.mesh + " type " + std::to_string(start.type) + " \"" + start.name + "\"" + buffer;
}

// The fault of one start, empty when it holds.
std::string faultOf(const testkit::AnimationRecorder::Start& start) {
    const std::vector<const Content::AnimationUse*> uses = playersOf(start.mesh, start.type);
    if (uses.empty()) return "no class of the table plays it: " + describe(start);
    bool stated = false, named = false, playedAs = false;
    for (const Content::AnimationUse* use : uses)
        for (const AnimationPlay* play : use->plays) {
            stated = stated || play == start.play;
            named = named || (play->next && play->next->name == start.name);
            playedAs = playedAs || (play->name == start.name && playsAs(start, *play));
        }
    if (start.play) {
        if (!stated) return "played through a record its class does not state: " + describe(start);
        if (!playsAs(start, *start.play)) return "played otherwise than its record says: " + describe(start);
        return {};
    }
    if (!start.succession) return "started by name round its class's records: " + describe(start);
    if (!named) return "a successor no record of its class queues: " + describe(start);
    if (!playedAs) return "a successor played otherwise than its records say: " + describe(start);
    return {};
}

// The speeds the class's records give the animation of that name, at their starts or later: what a
// start that states no speed of its own, or a successor, may find it at; and 1, which it runs at
// until a record sets it, where a record of that name states no speed.
std::set<float> speedsOf(const std::vector<const Content::AnimationUse*>& uses, const std::string& name) {
    std::set<float> speeds;
    for (const Content::AnimationUse* use : uses)
        for (const AnimationPlay* play : use->plays) {
            if (play->name != name) continue;
            speeds.insert(play->speed > 0 ? play->speed : 1.0f);
            speeds.insert(play->laterSpeeds.begin(), play->laterSpeeds.end());
        }
    return speeds;
}

// The fault of one speed an animation ran at, empty when it holds. After a start through a record
// that states a speed, the speeds it runs at are that one and those it states for later, or one a
// record queuing it as a successor sets as it is queued; otherwise any its class's records give it.
std::string rateFaultOf(const testkit::AnimationRecorder::Rate& rate) {
    const std::vector<const Content::AnimationUse*> uses = playersOf(rate.mesh, rate.type);
    char speed[32];
    std::snprintf(speed, sizeof speed, "%g", static_cast<double>(rate.speed));
    const std::string what =
        rate.mesh + " type " + std::to_string(rate.type) + " \"" + rate.name + "\" at speed " + speed;
    if (uses.empty()) return "no class of the table plays it: " + what;
    std::set<float> allowed;
    if (rate.play && rate.play->speed > 0) {
        allowed.insert(rate.play->speed);
        allowed.insert(rate.play->laterSpeeds.begin(), rate.play->laterSpeeds.end());
        for (const Content::AnimationUse* use : uses)
            for (const AnimationPlay* play : use->plays)
                if (play->next && play->next->name == rate.name && play->next->speed > 0)
                    allowed.insert(play->next->speed);
    } else {
        allowed = speedsOf(uses, rate.name);
    }
    if (allowed.count(rate.speed)) return {};
    return rate.play ? "runs at a speed its record does not state: " + what
                     : "runs at a speed no record of its class states: " + what;
}

class AnimationStarts : public ::testing::TestWithParam<std::string> {};

TEST_P(AnimationStarts, GoThroughTheRecordsTheCheckerReads) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/" + GetParam() + ".script", script, error))
        << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    testkit::AnimationRecorder recorder;
    Playthrough::Run run(script);
    run.play();
    std::set<std::string> faults;
    std::set<const AnimationPlay*> seen;
    for (const testkit::AnimationRecorder::Start& start : recorder.starts) {
        const std::string fault = faultOf(start);
        if (!fault.empty()) faults.insert(fault);
        if (start.play) seen.insert(start.play);
    }
    for (const testkit::AnimationRecorder::Rate& rate : recorder.rates) {
        const std::string fault = rateFaultOf(rate);
        if (!fault.empty()) faults.insert(fault);
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    std::printf("%s: %zu starts, through %zu records; %zu speeds run at\n", script.level.c_str(),
                recorder.starts.size(), seen.size(), recorder.rates.size());
    EXPECT_GT(recorder.starts.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Playthrough, AnimationStarts, ::testing::ValuesIn(testkit::playthroughScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
