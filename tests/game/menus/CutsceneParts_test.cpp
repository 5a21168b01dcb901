// The cutscenes' props and letters under a world cleared while a scene still runs (a restart, the next
// level): they go with the clear, the scene holds none of them from then on, and newer letters and
// units made in their place (most often at the very addresses just freed) are never touched by it,
// neither by its updates nor when it goes. A restart at any moment of a scene, through every stage
// and under its stage clear, ends the scene and gives back all it held: the level plays on.
#include "game/menus/CutsceneParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/EndingCutscene.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/MenuTable.h"
#include "game/menus/SpaceCutscene.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "tests/support/CutsceneKit.h"
#include "tests/support/RowNames.h"

namespace {

using Quorvan::Vec3;

const char* const kEvents =
    "{\nCameraBounds{ min -400 -20 max 600 170 instant 1 }\n"
    "SpawnPlayer{ pos 150 6 0 rot 0 0 1 0 mesh player }\nStartupTriggers 2 0 1\n}\n";

// What a scene keeps: its letters and its props' units.
struct Kept {
    FloatingLetters* letters = nullptr;
    std::vector<Quorvan::Unit*> units;
};

struct SceneCase {
    const char* name;
    MenuBase* (*open)();
    Kept (*kept)(MenuBase*);
    int (*stage)(MenuBase*);
    int stages;  // 0 up to this, the last one under the stage clear (the intro has none)
};

const SceneCase kScenes[] = {
    {"intro", []() -> MenuBase* { return new IntroCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<IntroCutscene*>(m);
         return Kept{&s->helpLetters, {s->damsel, s->wagon, s->horseBandit}};
     },
     [](MenuBase* m) { return static_cast<IntroCutscene*>(m)->stage; }, 3},
    {"space", []() -> MenuBase* { return new SpaceCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<SpaceCutscene*>(m);
         return Kept{&s->helpLetters, {s->damsel, s->ufo, s->lift, s->rocket}};
     },
     [](MenuBase* m) { return static_cast<SpaceCutscene*>(m)->stage; }, 6},
    {"ending", []() -> MenuBase* { return new EndingCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<EndingCutscene*>(m);
         return Kept{&s->thanksLetters, {s->damsel}};
     },
     [](MenuBase* m) { return static_cast<EndingCutscene*>(m)->stage; }, 5},
};

struct ClearCase {
    const char* name;
    void (*clear)(testkit::CutsceneLevel&);
    bool sameScene;  // the level scene stays
};

const ClearCase kClears[] = {
    {"a restart", [](testkit::CutsceneLevel& f) { f.level.session().restart(); }, true},
    {"the next level", [](testkit::CutsceneLevel& f) { f.level.game().startSession(); }, false},
};

// The pieces every scene builds on: the props' turn about y, the camera point's ease and pan, and
// the letters' size in the world.
TEST(CutsceneParts, PropsTurnAboutYTheCameraPointEasesOntoItsPanAndLettersStandSixHigh) {
    for (const float a : {Quorvan::kPi / 2, -Quorvan::kPi / 4}) {
        Vec3 v;
        Quorvan::quatRotateVec3(v, yRotation(a), Vec3{1, 0, 0});
        EXPECT_NEAR(v.x, std::cos(a), 1e-5f) << a;
        EXPECT_NEAR(v.y, 0.0f, 1e-5f) << a;
        EXPECT_NEAR(v.z, -std::sin(a), 1e-5f) << a;
        Quorvan::quatRotateVec3(v, yRotation(a), Vec3{0, 1, 0});
        EXPECT_NEAR(v.y, 1.0f, 1e-5f) << "upright: " << a;
    }

    testkit::CutsceneLevel f(kEvents, -400.0f, 100);
    f.level.steps(2);
    Vec3 point{100, 40, 200};
    easeCameraPoint(point, Vec3{20, 80, 120}, 0.25f);
    EXPECT_FLOAT_EQ(point.x, 80.0f);
    EXPECT_FLOAT_EQ(point.y, 50.0f);
    EXPECT_FLOAT_EQ(point.z, 180.0f);
    const GameCamera& camera = f.level.camera();
    EXPECT_FLOAT_EQ(camera.panTarget.x, 80.0f);
    EXPECT_FLOAT_EQ(camera.panTarget.z, 180.0f);
    EXPECT_FLOAT_EQ(camera.panSpeed, 2.0f) << "blended in within half a second";

    // The font is mirrored for the trail panel's upward y, at 6 units.
    FloatingLetters letters("AB");
    ASSERT_EQ(letters.letters.size(), 2u);
    for (Quorvan::GuiText* letter : letters.letters) {
        EXPECT_FLOAT_EQ(letter->getTextSize(), -6.0f);
        EXPECT_FLOAT_EQ(letter->getTextWidthScale(), -0.5625f);
    }
    EXPECT_EQ(letters.letters[1]->getText(), "B");
}

bool inList(const std::vector<Quorvan::GuiObject*>& list, const Quorvan::GuiObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

TEST(CutsceneParts, AWorldClearedUnderALiveSceneTakesItsThingsAndTheSceneNeverTouchesNewerOnes) {
    for (const SceneCase& scene : kScenes) {
        for (const ClearCase& clear : kClears) {
            SCOPED_TRACE(std::string(scene.name) + " under " + clear.name);
            testkit::CutsceneLevel f(kEvents, -400.0f, 100);
            f.level.steps(10);
            const size_t unitsBefore = f.sceneUnits();
            MenuBase* menu = scene.open();
            f.level.game().menuStack->pushMenu(menu);
            f.level.steps(5);
            Kept kept = scene.kept(menu);
            ASSERT_FALSE(kept.letters->letters.empty());
            std::vector<std::uintptr_t> oldAddresses;
            for (const Quorvan::GuiText* letter : kept.letters->letters)
                oldAddresses.push_back(reinterpret_cast<std::uintptr_t>(letter));
            for (const Quorvan::Unit* unit : kept.units) {
                ASSERT_NE(unit, nullptr);
                oldAddresses.push_back(reinterpret_cast<std::uintptr_t>(unit));
            }
            const size_t letterCount = kept.letters->letters.size();

            clear.clear(f);
            kept = scene.kept(menu);
            EXPECT_TRUE(kept.letters->letters.empty()) << "the letters went with the clear";
            for (const Quorvan::Unit* unit : kept.units) EXPECT_EQ(unit, nullptr) << "and the props";
            if (clear.sameScene) {
                EXPECT_EQ(f.sceneUnits(), unitsBefore) << "the restarted level holds none of the props";
            }

            // Newer things of the same kinds, as many: the freed memory is theirs to take.
            FloatingLetters newer(std::string(letterCount, 'N'));
            ASSERT_EQ(newer.letters.size(), letterCount);
            Quorvan::Scene& levelScene = *f.level.session().scene;
            std::vector<Quorvan::Unit*> newerUnits;
            for (size_t i = 0; i < kept.units.size(); ++i)
                newerUnits.push_back(levelScene.createUnit("damsel", Vec3{-50, 5, 0}, Quorvan::Quat{}));
            int reused = 0;
            for (const Quorvan::GuiText* letter : newer.letters)
                reused += std::count(oldAddresses.begin(), oldAddresses.end(),
                                     reinterpret_cast<std::uintptr_t>(letter));
            for (const Quorvan::Unit* unit : newerUnits)
                reused += std::count(oldAddresses.begin(), oldAddresses.end(),
                                     reinterpret_cast<std::uintptr_t>(unit));

            f.level.steps(30);
            for (const Quorvan::GuiText* letter : newer.letters) {
                EXPECT_EQ(letter->x, 0.0f) << reused << " newer things at freed addresses";
                EXPECT_EQ(letter->y, 0.0f);
                EXPECT_TRUE(letter->visible);
                EXPECT_EQ(letter->colour[3], 1.0f);
            }
            for (const Quorvan::Unit* unit : newerUnits) {
                EXPECT_FLOAT_EQ(unit->position.x, -50.0f) << reused << " newer things at freed addresses";
                EXPECT_TRUE(unit->visible);
            }

            // The scene goes (it has ended by itself already): nothing newer goes with it.
            f.level.game().menuStack->closeAllExcept(nullptr, true);
            const std::vector<Quorvan::GuiObject*>& panel = f.level.world().trailWorkspace->panel.children;
            for (const Quorvan::GuiText* letter : newer.letters)
                EXPECT_TRUE(inList(panel, letter)) << reused << " newer things at freed addresses";
            for (const Quorvan::Unit* unit : newerUnits)
                EXPECT_NE(std::find(levelScene.units.begin(), levelScene.units.end(), unit),
                          levelScene.units.end());
        }
    }
}

// A failing row names its scene, not the record's bytes.
void PrintTo(const SceneCase& scene, std::ostream* os) {
    *os << scene.name;
}

class CutsceneRestarts : public ::testing::TestWithParam<SceneCase> {};

// A restart requested under a scene every fifth of a second from its opening until it has stood a
// moment under its stage clear (or ended by itself), each in a level of its own: on its next update
// the scene is off the stack, "game" is held by nobody and runs, the HUD is back, and Escape opens
// the pause menu. Under the stage clear the scene goes all the same and the stage clear stays.
TEST_P(CutsceneRestarts, ARestartAtAnyMomentOfASceneEndsItAndThePlayGoesOn) {
    const SceneCase& scene = GetParam();
    constexpr int kVkEscape = 27;
    constexpr int kMomentSteps = 12;
    std::set<int> stagesHit;
    bool underStageClear = false;
    for (int moment = 0; moment < 100 && !underStageClear; ++moment) {
        testkit::CutsceneLevel f(kEvents, -400.0f, 100);
        f.level.steps(10);
        const Quorvan::Timer& game = *Quorvan::TimerManager::instance()->getTimer("game");
        MenuBase* menu = scene.open();
        const int id = menu->menuId;
        MenuStack& menus = *f.level.game().menuStack;
        menus.pushMenu(menu);
        f.level.steps(moment * kMomentSteps);
        if (!f.menu(id)) break;  // ended by itself: the sweep is through
        f.level.session().restartRequested = true;
        f.level.step();  // the scene plays this step too, then the restart ends the session's update
        ASSERT_NE(f.menu(id), nullptr);
        underStageClear = menus.hasMenu(kMenuStageClear);
        const int stage = scene.stage(menu);
        stagesHit.insert(stage);
        SCOPED_TRACE(std::string(scene.name) + " restarted " + std::to_string(moment * kMomentSteps) +
                     " steps in, in stage " + std::to_string(stage));

        f.level.steps(20);  // the scene's next update, then the HUD's fade back in (0.2 s)
        EXPECT_EQ(f.menu(id), nullptr) << "the scene is off the stack";
        if (underStageClear) {
            EXPECT_EQ(menus.menus.size(), 1u) << "only the stage clear";
            EXPECT_TRUE(menus.hasMenu(kMenuStageClear));
            continue;
        }
        EXPECT_TRUE(menus.menus.empty());
        EXPECT_FALSE(game.held()) << "nobody holds the game";
        EXPECT_EQ(game.paused, 0.0f);
        const double before = game.total;
        f.level.steps(3);
        EXPECT_GT(game.total, before) << "the game runs";
        EXPECT_EQ(menus.hudWorkspace->panel.colour[3], 1.0f) << "the HUD shows";

        // Through the game loop itself, which opens the pause menu.
        Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
        input.setCode(kVkEscape, 1);
        f.level.engine.frame(17);
        input.setCode(kVkEscape, 0);
        f.level.engine.frame(17);
        EXPECT_TRUE(menus.hasMenu(kMenuPause)) << "Escape pauses";
    }
    std::set<int> every;
    for (int s = 0; s < scene.stages; ++s) every.insert(s);
    EXPECT_EQ(stagesHit, every) << scene.name << ": restarts in every stage";
}

INSTANTIATE_TEST_SUITE_P(Scenes, CutsceneRestarts, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return testkit::rowName(info.param.name); });

}  // namespace
