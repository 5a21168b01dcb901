// The running player on a one-way top (a plank over a gap, a ledge, a ladder's top, a ledge under a
// low roof) at every step length the main loop gives (1/60, 1/45 and 1/30 s, and frames of 16 and
// 17 ms), struck by a bat, a shot and a flying head's touch from either side while he stands, runs
// or lands on it: knocked up and back, he comes down onto the top hurt and never drops through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/MedusaHead.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/RowNames.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStartX = 200.0f;  // over the ladder, and 100 from the floors' ends

// 60 columns from x 0 (cells 10 wide about x = 10 i) over the ground row, whose top is y 5; a fill
// puts a character over columns x0..x1 and rows y0..y1 counted up from the ground's.
struct Fill {
    char c;
    int x0, x1, y0, y1;
};
std::vector<std::string> layout(std::initializer_list<Fill> fills) {
    std::vector<std::string> rows(10, std::string(60, '.'));
    rows.back() = std::string(60, '#');
    for (const Fill& f : fills)
        for (int y = f.y0; y <= f.y1; ++y)
            for (int x = f.x0; x <= f.x1; ++x)
                rows[static_cast<std::size_t>(9 - y)][static_cast<std::size_t>(x)] = f.c;
    return rows;
}

enum class Hitter { kBat, kShot, kHead };
enum class Motion { kStanding, kRunning, kLanding };

struct Floor {
    const char* name;
    std::vector<std::string> rows;
    float top;
    float drop = 20.0f;  // landing, he falls from this high over the top
};
struct Steps {
    const char* name;
    std::vector<float> dts;  // in turn
};

// A failing row names its floor and step length, not the records' bytes.
void PrintTo(const Floor& floor, std::ostream* os) {
    *os << floor.name;
}
void PrintTo(const Steps& steps, std::ostream* os) {
    *os << steps.name;
}

std::vector<Floor> floors() {
    const Fill ledge{'T', 10, 49, 4, 4};
    return {
        // Nothing under the plank: the gap goes down out of the level.
        {"a plank over a gap", layout({{'T', 10, 49, 0, 0}}), 5.0f},
        {"a one-way ledge", layout({ledge}), 45.0f},
        {"a ladder's top", layout({ledge, {'H', 20, 20, 1, 3}}), 45.0f},
        // The roof 20 over the top stops his rise at once: he comes down onto it early in the hurt.
        {"a one-way ledge under a low roof", layout({ledge, {'#', 10, 49, 7, 7}}), 45.0f, 1.5f},
    };
}

std::vector<Steps> stepLengths() {
    return {{"1/60 s", {1.0f / 60.0f}},
            {"1/45 s", {1.0f / 45.0f}},
            {"1/30 s", {1.0f / 30.0f}},
            {"16, 17, 17 ms", {0.016f, 0.017f, 0.017f}}};
}

// Each floor at each step length is a row, in a level of its own.
class PlayerOnOneWayTops : public ::testing::TestWithParam<std::tuple<Floor, Steps>> {};

TEST_P(PlayerOnOneWayTops, StruckThereHeNeverDropsThroughAtAnyStepLength) {
    const Floor& floor = std::get<0>(GetParam());
    const Steps& steps = std::get<1>(GetParam());
    const char* const hitterNames[] = {"a bat", "a shot", "a flying head"};
    const char* const motionNames[] = {"standing", "running into it", "landing"};
    // One level for the cases of a floor and step length; each case starts him afresh.
    testkit::PlayerLevel level(floor.rows, 0.0f, 0.0f, testkit::kWideBoundsEvents,
                               {"enemies/bat", "enemies/medusa", "bullet"});
    World& world = level.world();
    std::size_t k = 0;
    const auto step = [&] {
        const float dt = steps.dts[k++ % steps.dts.size()];
        level.step(dt);
        return dt;
    };
    PlayerStandard& player = level.spawn(Vec3{kStartX, floor.top - 0.01f, 0});
    for (const Hitter hitter : {Hitter::kBat, Hitter::kShot, Hitter::kHead})
        for (const float from : {-1.0f, 1.0f})
            for (const Motion motion : {Motion::kStanding, Motion::kRunning, Motion::kLanding})
                // The strike comes a step later in each, at another phase of the clock.
                for (int phase = 0; phase < 4; ++phase) {
                    SCOPED_TRACE(testing::Message()
                                 << floor.name << ", " << steps.name << ", struck by "
                                 << hitterNames[static_cast<int>(hitter)] << " from the "
                                 << (from < 0.0f ? "left" : "right") << ", "
                                 << motionNames[static_cast<int>(motion)] << ", phase " << phase);
                    player.teleport(kStartX, floor.top - 0.01f, 0.0f);
                    player.health = player.maxHealth;
                    level.hold(motion == Motion::kRunning ? Vec3{from, 0, 0} : Vec3{});
                    for (int i = 0; i < 10 + phase; ++i) {
                        player.hitFlash = 1.0f;  // nothing strikes him before the hitter's turn
                        step();
                    }
                    player.hitFlash = 0.0f;
                    ASSERT_EQ(player.stateIndex, PlayerStandard::kOnGround);
                    ASSERT_NEAR(player.unit->position.y, floor.top - 0.01f, 0.001f);
                    if (motion == Motion::kLanding)
                        player.teleport(player.unit->position.x, floor.top + floor.drop, 0.0f);
                    // The hitter on his side `from`, coming at him at chest height.
                    const Vec3 feet{player.unit->position.x, floor.top, 0};
                    Quat toward;
                    if (from > 0.0f) Quorvan::quatFromAxisAngle(toward, Quorvan::kPi, Vec3{0, 0, 1});
                    Thingy* struck = nullptr;
                    if (hitter == Hitter::kBat) {
                        struck = world.spawnThingy(ThingyType::EnemyBat, "enemies/bat",
                                                   feet + Vec3{30 * from, 12, 0}, Quat{});
                    } else if (hitter == Hitter::kShot) {
                        struck = world.spawnThingy(ThingyType::Bullet, "bullet",
                                                   feet + Vec3{25 * from, 12, 0}, toward, 0);
                    } else {
                        auto* head = static_cast<MedusaHead*>(world.spawnThingy(
                            ThingyType::MedusaHead, "enemies/medusa", feet + Vec3{20 * from, 10, 0}, toward));
                        head->amplitude = 0.0f;  // straight at him
                        struck = head;
                    }
                    const ThingyRef hitterRef = world.ref(struck);
                    bool hurt = false;
                    float lowest = player.unit->position.y;
                    for (float elapsed = 0.0f; elapsed < 2.0f;) {
                        elapsed += step();
                        hurt = hurt || player.stateIndex == PlayerStandard::kHurt;
                        // Struck once: the bat that chases him strikes no more.
                        if (hurt) player.hitFlash = std::max(player.hitFlash, 0.5f);
                        lowest = std::min(lowest, player.unit->position.y);
                    }
                    EXPECT_TRUE(hurt);
                    EXPECT_GE(lowest, floor.top - 0.05f) << "dropped through the top";
                    EXPECT_EQ(player.stateIndex, PlayerStandard::kOnGround);
                    EXPECT_NEAR(player.unit->position.y, floor.top - 0.01f, 0.001f)
                        << "not standing on the top at the end";
                    if (Thingy* left = world.resolve(hitterRef)) left->dead = true;
                }
}

INSTANTIATE_TEST_SUITE_P(FloorsAndSteps, PlayerOnOneWayTops,
                         ::testing::Combine(::testing::ValuesIn(floors()),
                                            ::testing::ValuesIn(stepLengths())),
                         [](const auto& info) {
                             return testkit::rowName(std::get<0>(info.param).name) + "_" +
                                    testkit::rowName(std::get<1>(info.param).name);
                         });

}  // namespace
