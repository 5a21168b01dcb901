#pragma once
// The type ids that only tests and benchmarks give a class (through ClassOverride.h), all in one
// list: two suites that stood different classes in at one id, or a test id that hid a class of the
// game (game/world/ThingyType.h), would pass or fail by which ran first.
//
// The ids count up from kFirst, so no two can be equal; the two that event texts in tests spell out
// keep their numbers and stand outside the run. A new stand-in takes a name at the end of the run.

#include "game/world/ThingyType.h"

namespace testkit::TestTypeId {

enum : int {
    // Written as "type 213" in the event texts of EventClasses_test and EnemyDeath_test.
    StandInEnemy = 213,  // ShellKit's enemy stand-in
    // Written as "type 950" in EventSpawn_test's event text.
    EventSpawnMortal = 950,

    kFirst = 901,
    WorldPlayerProbe = kFirst,  // World_test's probes, one per group, and its platform
    WorldBulletProbe,
    WorldEnemyProbe,
    WorldPlatform,
    WorldPropProbe,
    LevelBedTarget,   // LevelBed's Target (group Players)
    ShotEnemyTarget,  // ShotKit's targets: one in group Enemies, one in group Players
    ShotPlayerTarget,
    BulletsPlatform,  // Bullets_test
    ShotGunner,       // ShotReport_test
    TrailMaker,       // Session_test
    Toucher,          // ContactDamage_test
    Crushable,        // TurningPlatforms_test
    RotatingProbe,    // RotatingHazards_test
    HeadPlatform,     // FlyingRobotHead_test's stand-in platform
    ProtocolEnemy,    // EnemyProtocol_test
    ProtocolBlocker,
    CarrierRider,  // CarrierBird_test
    SearchEnemy,   // playthrough Search_test's targets
    SearchFleeingEnemy,
    SearchSinkingEnemy,
    BenchPacer,    // bench/World_bench
    BenchStandIn,  // bench/Level_bench
    kEnd,          // one past the run
};

// The highest id ThingyType names (its list ends with it).
constexpr int kHighestGameId = ThingyType::Marker;

static_assert(StandInEnemy > kHighestGameId && EventSpawnMortal > kHighestGameId && kFirst > kHighestGameId,
              "a test-only type id must lie above every id of the game");
static_assert(StandInEnemy < kFirst && (EventSpawnMortal < kFirst || EventSpawnMortal >= kEnd),
              "the ids that event texts spell out must lie outside the counted run");

}  // namespace testkit::TestTypeId
