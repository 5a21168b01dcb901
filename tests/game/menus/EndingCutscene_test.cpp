// The ending on a fixture level (a floor from x 0, the player spawned at 150, the damsel at
// (280, 5, 0)): the walk to her, the thanks whose letters are gone 1.13 s in, one kiss, the level
// frozen from then on and through the stage clear until the scene goes, close ignored, and a
// damsel without her meshes.
#include "game/menus/EndingCutscene.h"

#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/CutsceneKit.h"

namespace {

const char* const kEvents =
    "{\nCameraBounds{ min -10 -20 max 600 170 instant 1 }\n"
    "SpawnPlayer{ pos 150 6 0 rot 0 0 1 0 mesh player }\nStartupTriggers 2 0 1\n}\n";

Quorvan::Timer& gameTimer() {
    return *Quorvan::TimerManager::instance()->getTimer("game");
}

struct EndingLevel : testkit::CutsceneLevel {
    explicit EndingLevel(bool withProps = true) : CutsceneLevel(kEvents, 0.0f, 60, withProps) {
        level.steps(10);
    }
    EndingCutscene& open() {
        auto* scene = new EndingCutscene();
        level.game().menuStack->pushMenu(scene);
        return *scene;
    }
    bool stageClear() { return menu(kMenuStageClear) != nullptr; }
};

TEST(EndingScene, TheThanksFadeInAThirdOfASecondOneKissAndTheLevelFrozenThroughTheStageClear) {
    EndingLevel f;
    EndingCutscene& e = f.open();
    ASSERT_EQ(e.thanksLetters.letters.size(), 16u);
    EXPECT_EQ(e.thanksLetters.letters[5]->text, "_");
    while (e.stage == 0) f.level.step();
    EXPECT_GT(f.player()->unit->position.x, e.damselSpot.x - 20.0f - 1.0f);
    // The thanks float 30 over the damsel (bobbing by 1), from 29 left of her, 2.5 apart.
    const Quorvan::GuiText& first = *e.thanksLetters.letters[0];
    EXPECT_NEAR(first.y - e.damsel->position.y, 30.0f, 1.0f + 1e-4f);
    EXPECT_FLOAT_EQ(first.x, e.damsel->position.x - 29.0f);
    EXPECT_FLOAT_EQ(e.thanksLetters.letters[1]->x - first.x, 2.5f);
    EXPECT_EQ(f.player()->input->overrideStick.x, 0.0f) << "he stopped";

    const auto alpha = [&e] { return e.thanksLetters.letters[0]->colour[3]; };
    while (e.stageClock + 1.0f / 60.0f <= 0.8f) f.level.step();
    EXPECT_EQ(alpha(), 1.0f);
    e.close();  // nothing
    while (e.stageClock + 1.0f / 60.0f < 0.8f + 1.0f / 3.0f - 1e-4f) f.level.step();
    EXPECT_GT(alpha(), 0.04f);
    f.level.step();  // 1.13 s into the thanks
    for (const Quorvan::GuiText* letter : e.thanksLetters.letters) EXPECT_LT(letter->colour[3], 1e-5f);

    float thanksClock = 0.0f;  // the thanks' clock before the update that ends them
    while (e.stage == 1) thanksClock = e.stageClock, f.level.step();
    EXPECT_LE(thanksClock, 1.3f);
    EXPECT_GT(thanksClock + 1.0f / 60.0f, 1.3f) << "the kiss in the update past 1.3 s";
    Quorvan::Animation* kiss = e.damsel->skeleton->getAnimation("kiss");
    ASSERT_NE(kiss, nullptr);
    EXPECT_TRUE(e.damsel->skeleton->isPlaying("kiss"));
    EXPECT_FALSE(kiss->looping) << "one kiss";
    EXPECT_EQ(gameTimer().paused, 0.0f);

    const auto fromHerSpot = [&] {
        return Quorvan::vec3Length(f.player()->unit->position + Quorvan::Vec3{10, 0, 0} - e.damsel->position);
    };
    const float before = fromHerSpot();
    while (e.stage == 2) f.level.step();
    EXPECT_NE(gameTimer().paused, 0.0f) << "frozen a second into the kiss";
    // Drawn to 10 right of him at 3 a second: within a twentieth of where she started after a second.
    EXPECT_LT(fromHerSpot(), 0.06f * before + 1e-3f);
    EXPECT_GT(fromHerSpot(), 0.04f * before);
    EXPECT_FLOAT_EQ(f.level.camera().boundsMax.x, 10000.0f);
    int steps = 0;
    while (!f.stageClear()) {
        f.level.step();
        ++steps;
    }
    EXPECT_NEAR(steps, 31, 1) << "the stage clear half a second later";
    EXPECT_EQ(e.stage, 4);

    // The stage clear goes (its fade would take both): the scene still holds "game" until it goes.
    f.level.game().menuStack->closeAllExcept(&e, true);
    EXPECT_NE(gameTimer().paused, 0.0f);
    f.level.game().menuStack->closeAllExcept(nullptr, true);
    EXPECT_EQ(gameTimer().paused, 0.0f);
}

TEST(EndingScene, ADamselWithoutHerMeshStandsAndTheStageClearStillFollows) {
    EndingLevel f(false);
    f.open();
    for (int i = 0; i < 900 && !f.stageClear(); ++i) f.level.step();
    EXPECT_TRUE(f.stageClear());
}

}  // namespace
