// The cutscenes' props and letters under a world cleared while a scene still runs (a restart, the next
// level): they go with the clear, the scene holds none of them from then on, and newer letters and
// units made in their place (most often at the very addresses just freed) are never touched by it,
// neither by its updates nor when it goes.
#include "game/menus/CutsceneParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/menus/EndingCutscene.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/SpaceCutscene.h"
#include "game/shell/Game.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"
#include "game/world/World.h"
#include "tests/support/CutsceneKit.h"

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
};

const SceneCase kScenes[] = {
    {"intro", []() -> MenuBase* { return new IntroCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<IntroCutscene*>(m);
         return Kept{&s->helpLetters, {s->damsel, s->wagon, s->horseBandit}};
     }},
    {"space", []() -> MenuBase* { return new SpaceCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<SpaceCutscene*>(m);
         return Kept{&s->helpLetters, {s->damsel, s->ufo, s->lift, s->rocket}};
     }},
    {"ending", []() -> MenuBase* { return new EndingCutscene(); },
     [](MenuBase* m) {
         auto* s = static_cast<EndingCutscene*>(m);
         return Kept{&s->thanksLetters, {s->damsel}};
     }},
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

            // The scene goes (the intro has ended by itself already): nothing newer goes with it.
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

}  // namespace
