// Level events: the event file read into events in file order, firing by index, the start-up list,
// reset, spawn-done notification, and the guards against broken or looping files.
#include "game/level/EventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/level/EventBlock.h"
#include "game/world/ThingyType.h"
#include "tests/support/EventKit.h"
#include "tests/support/TempDir.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

using testkit::RecordingEvent;

class Events : public ::testing::Test {
  protected:
    Events() { Quorvan::captureLog(&log); }
    ~Events() override { Quorvan::captureLog(nullptr); }
    RecordingEvent* at(int i) { return static_cast<RecordingEvent*>(manager.getEvent(i)); }

    testkit::EventJournal journal;
    testkit::RecordingEvents recording{&journal};
    EventManager manager;
    std::vector<std::string> log;
};

const char* const kEveryBlock =
    "{\r\n"
    "SpawnPlayer{ pos 1 2 3 rot 90 0 0 1 mesh player\n"
    "triggers 2 1 3\n"
    "param 5 1.5\n"
    "param 5 2.5\n"
    "offset 7 8 9\n"
    "}\n"
    "SpawnEnemy{ pos -4 5.5 0 rot 0 0 0 0 mesh bandit type 20 }\n"
    "SpawnThingy{ pos 1 1 1 rot 180 0 1 0 mesh door type 70 }\n"
    "Thingy{ pos 2 2 2 rot 0 0 1 0 mesh boss type 50 }\n"
    "RepeatedSpawn{ pos 3 3 0 rot 0 0 1 0 mesh bat type 35 size 40 20 spawntype 257 interval 2.5 }\n"
    "PlayerRect{ min 10 20 max 30 40 }\n"
    "Field{ min -1 -2 max 3 4 type 2 }\n"
    "CameraBounds{ min 0 0 max 500 200 instant 1 }\n"
    "CameraEdge{ min 5 6 max 7 8 dir 3 }\n"
    "TeleportPlayer{ pos 100 10 0 }\n"
    "Counter{ pos 0 0 0 numTriggers 3 }\n"
    "Delay{ pos 0 0 0 time 1.25 }\n"
    "NonReset{ pos 0 0 0 }\n"
    "OpenMenu{ pos 0 0 0 menu 8 }\n"
    "Music{ pos 0 0 0 _ }\n"
    "Rail{ pos 9 8 7\n"
    "  Rail{ pos 6 5 4 }\n"
    "}\n"
    "Option{ pos 0 0 0 option 0 value 0.75 }\n"
    "StartupTriggers 2 0 11\n"
    "}\n";

TEST_F(Events, EveryBlockLoadsIntoEventsInFileOrderWithItsFields) {
    manager.loadText(kEveryBlock);
    ASSERT_EQ(manager.events.size(), 18u);
    const char* const expectedNames[] = {
        "SpawnPlayer", "SpawnEnemy",   "SpawnThingy", "Thingy",         "RepeatedSpawn", "PlayerRect",
        "Field",       "CameraBounds", "CameraEdge",  "TeleportPlayer", "Counter",       "Delay",
        "NonReset",    "OpenMenu",     "Music",       "Rail",           "Rail",          "Option",
    };
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(at(i)->block.name, expectedNames[i]) << i;
        EXPECT_EQ(at(i)->index, i);
        EXPECT_EQ(at(i)->manager, &manager);
    }

    const EventBlock& player = at(0)->block;
    EXPECT_FLOAT_EQ(player.position.x, 1);
    EXPECT_FLOAT_EQ(player.position.z, 3);
    EXPECT_NEAR(player.rotation.w, std::cos(3.14159265f / 4), 1e-6);
    EXPECT_NEAR(player.rotation.z, std::sin(3.14159265f / 4), 1e-6);
    EXPECT_EQ(player.meshName, "player");
    EXPECT_EQ(at(0)->triggers, (std::vector<int>{1, 3}));
    ASSERT_EQ(at(0)->params.size(), 2u);  // both lines of one key are kept, in file order
    EXPECT_EQ(at(0)->params[0].key, 5);
    EXPECT_FLOAT_EQ(at(0)->params[0].value, 1.5f);
    EXPECT_FLOAT_EQ(at(0)->params[1].value, 2.5f);

    const EventBlock& enemy = at(1)->block;
    EXPECT_FLOAT_EQ(enemy.position.x, -4);
    EXPECT_FLOAT_EQ(enemy.position.y, 5.5f);
    EXPECT_EQ(enemy.meshName, "bandit");
    EXPECT_EQ(enemy.typeId, ThingyType::Bandit1);
    EXPECT_EQ(enemy.rotation.w, 1.0f);  // angle 0 about a zero axis: the identity

    const EventBlock& repeated = at(4)->block;
    EXPECT_EQ(repeated.typeId, ThingyType::EnemyBat);
    EXPECT_FLOAT_EQ(repeated.spread.x, 40);
    EXPECT_FLOAT_EQ(repeated.spread.y, 20);
    EXPECT_FLOAT_EQ(repeated.spread.z, 0);
    EXPECT_EQ(repeated.spawnType, 257);
    EXPECT_FLOAT_EQ(repeated.interval, 2.5f);

    const EventBlock& rect = at(5)->block;
    EXPECT_FLOAT_EQ(rect.boxMin.x, 10);
    EXPECT_FLOAT_EQ(rect.boxMin.y, 20);
    EXPECT_FLOAT_EQ(rect.boxMin.z, -1000);
    EXPECT_FLOAT_EQ(rect.boxMax.x, 30);
    EXPECT_FLOAT_EQ(rect.boxMax.y, 40);
    EXPECT_FLOAT_EQ(rect.boxMax.z, 1000);
    EXPECT_EQ(at(6)->block.direction, 2);
    EXPECT_EQ(at(7)->block.instant, 1);
    EXPECT_EQ(at(8)->block.side, 3);
    EXPECT_FLOAT_EQ(at(9)->block.position.x, 100);
    EXPECT_EQ(at(10)->block.numTriggers, 3);
    EXPECT_EQ(at(10)->hitsNeeded, 3);
    EXPECT_FLOAT_EQ(at(11)->block.time, 1.25f);
    EXPECT_EQ(at(13)->block.menuId, 8);
    EXPECT_EQ(at(14)->block.musicName, "_");
    // The nested rail block is numbered right after the block that encloses it.
    EXPECT_FLOAT_EQ(at(15)->block.position.x, 9);
    EXPECT_FLOAT_EQ(at(16)->block.position.x, 6);
    EXPECT_EQ(at(17)->block.option, 0);
    EXPECT_FLOAT_EQ(at(17)->block.value, 0.75f);
    EXPECT_EQ(manager.startupTriggers, (std::vector<int>{0, 11}));
}

TEST_F(Events, BlockWordsAndBracesAsTheReaderTakesThem) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        size_t events;
    };
    const Case cases[] = {
        {"{ }", 0},
        {"{ \0} NonReset{ pos 0 0 0 } \0 }"s, 1},  // a word starting with a NUL byte is empty
        {"", 0},
        {"NonReset{ pos 1 2 3 } Delay{ pos 0 0 0 time 1 } }", 2},    // no root brace
        {"{ NonReset{ pos 1 2 3 } } Delay{ pos 0 0 0 time 1 }", 1},  // nothing after the root ends
        {"{ junk 12 NonReset{ pos 0 0 0 } }", 1},                    // unknown words are skipped one by one
        {"{ Unknown{ pos 1 2 3 } NonReset{ pos 0 0 0 } }", 0},     // so an unknown block's "}" ends the root
        {"{ NonReset{ pos 1 2", 1},                                // data ends inside the fields
        {"{ Rail{ pos 0 0 0 Rail{ pos 1 1 1 Rail{ pos 2 2 2", 3},  // blocks never closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EventManager fresh;
        fresh.loadText(c.text);
        EXPECT_EQ(fresh.events.size(), c.events);
    }
}

TEST_F(Events, EachSkippedWordIsLoggedWithItsFile) {
    manager.loadText("{ junk NonReset{ pos 0 0 0 tirggers 1 0 } Unknown{ pos 1 2 3 } }");
    // junk, tirggers 1 0, and Unknown{ pos 1 2 3, whose "}" then ends the root.
    EXPECT_EQ(manager.unknownWords, 9);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "event file text: unknown word junk");
    EXPECT_EQ(log[1], "event file text: unknown word tirggers");
    EXPECT_NE(std::find(log.begin(), log.end(), "event file text: unknown word Unknown{"), log.end());

    EventManager clean;
    clean.loadText(
        "{ NonReset{ pos 0 0 0 triggers 1 0 } Delay{ pos 0 0 0 time 1 param 3 0.5 offset 1 2 3 } "
        "StartupTriggers 1 0 }");
    EXPECT_EQ(clean.unknownWords, 0);
}

TEST_F(Events, ABraceStandingApartShiftsTheFields) {
    manager.loadText("{ SpawnEnemy { pos 1 2 3 rot 0 0 1 0 mesh m type 4 } }");
    ASSERT_GE(manager.events.size(), 1u);
    const EventBlock& b = at(0)->block;
    // "{" is taken for "pos", so the numbers land one field later.
    EXPECT_FLOAT_EQ(b.position.x, 0);
    EXPECT_NE(b.meshName, "m");
}

TEST_F(Events, TheLastFieldWithoutALineEndIsRead) {
    manager.loadText("{ Counter{ pos 0 0 0 numTriggers 4 } StartupTriggers 1 0");
    ASSERT_EQ(manager.events.size(), 1u);
    EXPECT_EQ(at(0)->hitsNeeded, 4);
    EXPECT_EQ(manager.startupTriggers, (std::vector<int>{0}));
}

TEST_F(Events, FiringCountsHitsAndActivatesDepthFirst) {
    manager.loadText(
        "{ NonReset{ pos 0 0 0 triggers 3 1 2 1 }\n"  // 0 fires 1, 2, then 1 again
        "  NonReset{ pos 0 0 0 triggers 1 3 }\n"      // 1 fires 3
        "  NonReset{ pos 0 0 0 triggers 2 99 -1 }\n"  // out-of-range indices are skipped
        "  Counter{ pos 0 0 0 numTriggers 3 } }");
    journal.clear();
    manager.fire(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"activate 0", "activate 1", "activate 2", "activate 1"}));
    EXPECT_EQ(at(1)->hits, 2);  // listed twice, hit twice
    EXPECT_TRUE(at(1)->triggered);
    EXPECT_EQ(at(3)->hits, 2);      // hit by both firings of 1, not yet activated
    EXPECT_TRUE(at(3)->triggered);  // triggered although it did not activate

    journal.clear();
    for (int i = 0; i < 5; ++i) manager.fire(3);
    // Hits 3 to 7: a counter of 3 that nobody clears activates on the 3rd hit and on every hit after
    // it (the counter class itself sets its hits back to 0).
    EXPECT_EQ(journal, std::vector<std::string>(5, "activate 3"));
}

TEST_F(Events, StartRunsLevelStartOnAllThenTheStartupList) {
    manager.loadText("{ NonReset{ pos 0 0 0 } NonReset{ pos 0 0 0 triggers 1 0 } StartupTriggers 2 1 7 }");
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "start 1", "activate 1", "activate 0"}));
    journal.clear();
    manager.start();  // a restart runs the same protocol again
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "start 1", "activate 1", "activate 0"}));
}

TEST_F(Events, ResetWalksTheTriggeredChainOnly) {
    manager.loadText(
        "{ NonReset{ pos 0 0 0 triggers 1 1 }\n"
        "  NonReset{ pos 0 0 0 triggers 1 2 }\n"
        "  NonReset{ pos 0 0 0 triggers 1 0 }\n"  // leads back to 0: the walk still ends
        "  NonReset{ pos 0 0 0 triggers 1 0 } }");
    for (Event* e : manager.events) static_cast<RecordingEvent*>(e)->relay = false;
    manager.fire(1);
    manager.fire(2);
    at(1)->active = true;
    journal.clear();
    at(3)->reset();  // never triggered: nothing below it is reached
    EXPECT_EQ(journal, (std::vector<std::string>{"reset 3"}));
    journal.clear();
    manager.resetAll();
    // 0 untriggered; 1 resets and walks to 2, which walks back to 0 (untriggered, stops); 2 and 3 are
    // then reset again by the loop but are no longer triggered.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"reset 0", "reset 1", "reset 2", "reset 0", "reset 2", "reset 3"}));
    EXPECT_FALSE(at(1)->active);
    EXPECT_EQ(at(1)->hits, 0);
    EXPECT_FALSE(at(2)->triggered);
}

TEST_F(Events, UpdateReachesActiveUpdatableEventsWithTheGameTimer) {
    Quorvan::TimerManager::destroyInstance();
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->addTimer("game");
    game->total = 2.5;
    game->dt = 0.25f;
    manager.loadText("{ Delay{ pos 0 0 0 time 1 } Delay{ pos 0 0 0 time 1 } NonReset{ pos 0 0 0 } }");
    at(0)->active = true;
    at(2)->active = true;  // active but not updatable
    journal.clear();
    manager.update();
    EXPECT_EQ(journal, (std::vector<std::string>{"update 0 2.500000 0.250000"}));
    Quorvan::TimerManager::destroyInstance();
}

TEST_F(Events, SpawnDoneReachesTheNamedEventOnly) {
    manager.loadText("{ NonReset{ pos 0 0 0 } NonReset{ pos 0 0 0 } }");
    journal.clear();
    manager.notifySpawnDone(1);
    manager.notifySpawnDone(-1);  // an object no event spawned
    manager.notifySpawnDone(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"done 1"}));
}

TEST_F(Events, ATriggerCycleEndsAndIsReportedOnce) {
    // 0 and 1 fire each other twice over, which without a stop would never end (and would double the
    // work at every turn).
    manager.loadText(
        "{ NonReset{ pos 0 0 0 triggers 2 1 1 } NonReset{ pos 0 0 0 triggers 2 0 0 } StartupTriggers 1 0 }");
    EXPECT_LE(journal.size(), static_cast<size_t>(EventManager::kMaxChainFirings) + 2);
    manager.fire(0);  // a later chain gets its own budget, and is not reported again
    int reports = 0;
    for (const std::string& line : log) reports += line == "event triggers loop: chain stopped";
    EXPECT_EQ(reports, 1);
}

TEST_F(Events, BodyLinesBeforeTheFirstEventAttachToNothing) {
    manager.loadText("{ triggers 2 0 0 param 3 4.5 NonReset{ pos 0 0 0 } }");
    ASSERT_EQ(manager.events.size(), 1u);
    EXPECT_TRUE(at(0)->triggers.empty());
    EXPECT_TRUE(at(0)->params.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"event file: triggers before the first event ignored",
                                             "event file: param before the first event ignored"}));
}

TEST_F(Events, CountsAndWordsFromTheFileAreBounded) {
    // A count far beyond the data reads only what is there; a word that is no number ends the list.
    manager.loadText(
        "{ NonReset{ pos 0 0 0 triggers 2000000000 4 5 } NonReset{ pos 0 0 0 triggers 9 1 x 2 } }");
    ASSERT_EQ(manager.events.size(), 2u);
    EXPECT_EQ(at(0)->triggers, (std::vector<int>{4, 5}));
    EXPECT_EQ(at(1)->triggers, (std::vector<int>{1}));

    // A mesh name far longer than any buffer is cut, and the fields after it still line up.
    EventManager longWords;
    std::string mesh(5000, 'm');
    longWords.loadText("{ SpawnEnemy{ pos 1 2 3 rot 0 0 1 0 mesh " + mesh + " type 13 } }");
    ASSERT_EQ(longWords.events.size(), 1u);
    const EventBlock& b = static_cast<RecordingEvent*>(longWords.events[0])->block;
    EXPECT_EQ(b.meshName, std::string(199, 'm'));
    EXPECT_EQ(b.typeId, ThingyType::Goomba);
}

TEST_F(Events, BlockWithoutItsClassStillTakesItsIndex) {
    // Every block word has its class; a class that makes nothing leaves the plain stand-in.
    setEventClass("Counter", [](const EventBlock&) -> Event* { return nullptr; });
    manager.loadText("{ Counter{ pos 4 5 6 numTriggers 3 } NonReset{ pos 0 0 0 } }");
    setEventClass("Counter", nullptr);
    ASSERT_EQ(manager.events.size(), 2u);
    EXPECT_EQ(dynamic_cast<RecordingEvent*>(manager.events[0]), nullptr);  // a plain stand-in
    EXPECT_FLOAT_EQ(manager.events[0]->position.y, 5);
    EXPECT_EQ(at(1)->index, 1);
}

TEST_F(Events, RotationOfARotLine) {
    Quat q = eventRotation(90, 0, 0, 1);
    EXPECT_NEAR(q.w, std::cos(3.14159265 / 4), 1e-6);
    EXPECT_NEAR(q.z, std::sin(3.14159265 / 4), 1e-6);
    Quat identity = eventRotation(0, 0, 0, 0);
    EXPECT_EQ(identity.w, 1.0f);
    EXPECT_EQ(identity.x, 0.0f);
    // The axis is not normalised first: the result is, so a long axis gives a smaller turn.
    Quat longAxis = eventRotation(90, 0, 0, 2);
    EXPECT_NEAR(longAxis.w * longAxis.w + longAxis.z * longAxis.z, 1.0f, 1e-6);
    EXPECT_GT(longAxis.z, q.z);
    Quat zeroAxisHalfTurn = eventRotation(180, 0, 0, 0);
    EXPECT_FALSE(std::isnan(zeroAxisHalfTurn.w));
    // A spawn turned to face the other way, and a quarter turn whose w and x are alike: both are
    // turns of their own, not the identity that stands in for a zero axis.
    Quat halfTurnY = eventRotation(180, 0, 1, 0);
    EXPECT_NEAR(halfTurnY.w, 0.0f, 1e-6);
    EXPECT_NEAR(halfTurnY.y, 1.0f, 1e-6);
    Quat quarterX = eventRotation(90, 1, 0, 0);
    EXPECT_NEAR(quarterX.w, std::cos(3.14159265 / 4), 1e-6);
    EXPECT_NEAR(quarterX.x, std::sin(3.14159265 / 4), 1e-6);
}

TEST_F(Events, LoadsTheLevelFileFromTheDataFolder) {
    testkit::TempDir dir;
    dir.write("data/levels/level003.event", "{\r\nNonReset{ pos 0 0 0 }\r\n}\r\n");
    testkit::ScopedWorkingDirectory cwd(dir.path());
    manager.load("level003");
    EXPECT_EQ(manager.events.size(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0"}));

    EventManager missing;
    missing.load("level004");  // no file: no events, and start still runs
    EXPECT_TRUE(missing.events.empty());
}

}  // namespace
