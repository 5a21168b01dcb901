// The crouch as it is drawn: on level016, with Down held steadily through the platform layer for
// three seconds (from standing, straight after a run, firing, turning), the player's posed head
// sinks once and stays down, whatever the crouch's animations do between.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/shell/Game.h"
#include "game/world/player/PlayerOnGroundState.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"
#include "tools/playthrough/Script.h"

namespace {

// The bone that carries the head and the chest.
const char* const kNeck = "rig_JT_DRV_neck_Base1";

// Steps after Down goes down before the pose must be crouched: the crossfade into the crouch
// (0.1 s) and a little over.
constexpr int kSettleSteps = 12;

struct Case {
    const char* what;
    const char* rows;  // script rows; Down is held from downFrom to downUntil
    int downFrom, downUntil;
};

const Case kCases[] = {
    {"from standing", "0\n30 down\n210\n", 30, 210},
    {"straight after a run", "0\n30 right\n90 down\n270\n", 90, 270},
    {"firing", "0\nfrom 30 hold down every 20 tap fire 2 until 210\n210\n", 30, 210},
    {"turning", "0\n30 down\n60 down left\n90 down\n120 down right\n150 down\n210\n", 30, 210},
};

TEST(CrouchPose, HoldingDownForThreeSecondsKeepsTheDrawnPoseCrouched) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        Playthrough::Script script;
        std::string error;
        ASSERT_TRUE(
            Playthrough::parseScript(std::string("level level016\nlimit 300\n") + k.rows, script, error))
            << error;
        testkit::HeadlessEngine engine{testkit::Workdir::Run};
        Playthrough::Run run(script);

        float standingNeck = 0, lowest = 1e9f, highest = -1e9f;
        int highestStep = -1;
        while (run.step()) {
            const int step = run.result().steps - 1;
            PlayerStandard* p = testkit::onlyPlayer(*run.game().world);
            ASSERT_NE(p, nullptr) << "step " << step;
            const float neck = p->unit->getBonePosition(kNeck).y;
            if (step == k.downFrom - 1) standingNeck = neck;
            if (step < k.downFrom + kSettleSteps || step >= k.downUntil) continue;
            ASSERT_EQ(p->stateIndex, PlayerStandard::kOnGround) << "step " << step;
            const auto* ground = static_cast<PlayerOnGroundState*>(p->states[PlayerStandard::kOnGround]);
            ASSERT_EQ(ground->subHandler, &PlayerOnGroundState::updateCrouch) << "step " << step;
            ASSERT_TRUE(p->crouching) << "step " << step;
            lowest = std::min(lowest, neck);
            if (neck > highest) highest = neck, highestStep = step;
        }
        EXPECT_EQ(run.result().stop, Playthrough::Stop::StepLimit) << run.result().describe();
        EXPECT_EQ(run.result().deaths, 0);
        // Crouched, the head stands about 3 below its standing height, and it stays there: no step
        // of the hold shows it risen by more than the crouch's breathing.
        EXPECT_LT(lowest, standingNeck - 2.5f);
        EXPECT_LT(highest, lowest + 0.5f) << "the head rose at step " << highestStep << " (standing "
                                          << standingNeck << ", crouched " << lowest << ")";
    }
}

}  // namespace
