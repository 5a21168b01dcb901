// The menu stack with small scripted menus: opening, the update walk and its isTop rule,
// blocking, deletion of finished menus, the three kinds of closing, the camera blend and the
// menus' 3D pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/menus/MenuTable.h"
#include "tests/support/GlFixtures.h"
#include "tests/support/MenuKit.h"
#include "tests/support/MenuOverride.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using testkit::MenuJournal;
using testkit::ScriptedMenu;

class MenuStackTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the stack and destroyed after it; the stack's layers
    // are registered with this engine's overlay manager.
    testkit::MenuEngine engine;
    MenuJournal journal;  // outlives the stack: menus write into it as they are deleted
    std::unique_ptr<MenuStack> stack = std::make_unique<MenuStack>(createMenu);

    // The returned pointer is borrowed. Once the menu has finished and a pass has reached it, or
    // the stack is reset, it must not be used again.
    ScriptedMenu* push(const std::string& name, int id = -1) {
        auto* menu = new ScriptedMenu(name, &journal, id);
        stack->pushMenu(menu);
        return menu;
    }
    // Lists the menus bottom to top. The cast is unchecked, so call this just while the stack
    // holds nothing but ScriptedMenus.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (MenuBase* m : stack->menus) out.push_back(static_cast<ScriptedMenu*>(m)->name);
        return out;
    }
};

// ---- Opening -------------------------------------------------------------------------------------

MenuJournal* gOpenJournal = nullptr;
// A maker takes no arguments, so the id is baked in as the template argument and the journal comes
// from the global. makeStandIn<7> makes a menu named "menu7" whose id is 7.
template <int Id>
MenuBase* makeStandIn() {
    return new ScriptedMenu("menu" + std::to_string(Id), gOpenJournal, Id);
}

class MenuStackOpen : public MenuStackTest {
  protected:
    // Paired by position with the makers in SetUp: a new id needs its maker at the same index
    // there.
    static constexpr int kOpenable[] = {
        kMenuTitle, kMenuOptions, kMenuLevelSelect,   kMenuLevelStart,    kMenuStartLoad,     kMenuStageClear,
        kMenuPause, kMenuDeath,   kMenuIntroCutscene, kMenuSpaceCutscene, kMenuEndingCutscene};
    std::vector<std::unique_ptr<testkit::MenuOverride>> standIns;
    void SetUp() override {
        gOpenJournal = &journal;
        // Same order as kOpenable. A swapped pair would give a menu whose menuId differs from the
        // id it was made for, which the last loop of the test below catches.
        MenuClassMaker makers[] = {
            makeStandIn<kMenuTitle>,         makeStandIn<kMenuOptions>,       makeStandIn<kMenuLevelSelect>,
            makeStandIn<kMenuLevelStart>,    makeStandIn<kMenuStartLoad>,     makeStandIn<kMenuStageClear>,
            makeStandIn<kMenuPause>,         makeStandIn<kMenuDeath>,         makeStandIn<kMenuIntroCutscene>,
            makeStandIn<kMenuSpaceCutscene>, makeStandIn<kMenuEndingCutscene>};
        // The bound comes from kOpenable alone, so makers must be at least as long. A refused
        // override ends the set-up at once, before a test can run with the real menu class in its
        // place.
        for (size_t i = 0; i < std::size(kOpenable); ++i) {
            standIns.push_back(std::make_unique<testkit::MenuOverride>(kOpenable[i], makers[i]));
            ASSERT_TRUE(standIns.back()->accepted());
        }
    }
    // The stack goes first, while its menus can still write their deletions into the journal. The
    // global is cleared last, once the overrides that could lead to a maker using it are gone.
    void TearDown() override {
        stack.reset();
        standIns.clear();
        gOpenJournal = nullptr;
    }
};

TEST_F(MenuStackOpen, OpensTheMenuOfEachIdOnTopAndNothingForTheOthers) {
    for (int id : {kMenuStartLoad, kMenuTitle, kMenuEndingCutscene}) stack->openMenu(id);
    EXPECT_EQ(names(), (std::vector<std::string>{"menu7", "menu0", "menu13"}));

    // The id of no menu, the popup's (it needs its text), the key popup's (it needs its slot) and ids
    // outside the table open nothing, even with a maker offered for them.
    const int unopenable[] = {kMenuNone, kMenuPopup, kMenuButtonAssign, kMenuIdCount, -1, 1000};
    // Each id is tried three ways: offering a maker is refused, opening it adds nothing, and
    // creating it directly gives null. The stack therefore still holds the three menus opened
    // above.
    for (int id : unopenable) {
        EXPECT_FALSE(setMenuMaker(id, makeStandIn<0>)) << id;
        stack->openMenu(id);
        EXPECT_EQ(createMenu(id), nullptr) << id;
    }
    EXPECT_EQ(stack->menus.size(), 3u);

    for (int id : kOpenable) {
        // createMenu bypasses the stack, so here the caller owns the menu and has to delete it.
        std::unique_ptr<MenuBase> menu(createMenu(id));
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_EQ(menu->menuId, id);
    }
}

TEST_F(MenuStackTest, PushTakesOwnershipAndIgnoresNull) {
    stack->pushMenu(nullptr);
    EXPECT_TRUE(stack->menus.empty());
    push("A");
    push("B");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    stack.reset();
    // Deleted bottom to top, with the stack.
    EXPECT_EQ(journal, (MenuJournal{"A deleted", "B deleted"}));
}

TEST_F(MenuStackTest, HasMenuCountsFinishedMenusToo) {
    ScriptedMenu* a = push("A", 2);
    push("B", 9);
    EXPECT_TRUE(stack->hasMenu(2));
    EXPECT_TRUE(stack->hasMenu(9));
    EXPECT_FALSE(stack->hasMenu(0));
    // Setting the flag by hand leaves the menu finished but still on the stack, since removal
    // happens in update. In between, hasMenu(2) must still say true.
    a->finished = true;
    EXPECT_TRUE(stack->hasMenu(2));
    stack->update(0, 0);
    EXPECT_FALSE(stack->hasMenu(2));
}

// ---- The update walk ---------------------------------------------------------------------------

TEST_F(MenuStackTest, UpdatesBottomToTopAndOnlyTheLastAtThatMomentIsTop) {
    struct Case {
        const char* pusher;  // the menu whose update pushes C
        MenuJournal expected;
    };
    // The walk has to look at the stack's current size at each step, not at a size taken when the
    // pass began. With A pushing, B sees C behind it and is "below"; with B pushing, B was still
    // last when called, so both B and C are told they are top.
    const Case cases[] = {
        // A pushes C: B is no longer last when its turn comes; C is reached in the same pass.
        {"A", {"A update below", "B update below", "C update top"}},
        // B pushes C after its own call as top: C gets one too.
        {"B", {"A update below", "B update top", "C update top"}},
        {"none", {"A update below", "B update top"}},
    };
    for (const Case& c : cases) {
        stack = std::make_unique<MenuStack>(createMenu);
        // Must come after the new stack is assigned: replacing the old one deletes the previous
        // case's menus, and their "deleted" lines would otherwise end up in this case's journal.
        journal.clear();
        ScriptedMenu* a = push("A");
        ScriptedMenu* b = push("B");
        for (ScriptedMenu* m : {a, b}) {
            if (m->name != c.pusher) continue;
            m->onUpdate = [this](ScriptedMenu&) { stack->pushMenu(new ScriptedMenu("C", &journal)); };
        }
        stack->update(1.5f, 0.25f);
        EXPECT_EQ(journal, c.expected) << "pushed by " << c.pusher;
        EXPECT_EQ(a->lastTime, 1.5f);
        EXPECT_EQ(a->lastDt, 0.25f);
        // The hook pushes a new C each time it runs, so without this the second pass would grow
        // the stack again and C would no longer be last.
        a->onUpdate = nullptr;
        b->onUpdate = nullptr;
        journal.clear();
        stack->update(2.0f, 0.5f);
        // Next pass: plain order, one update each.
        if (std::string(c.pusher) != "none") {
            EXPECT_EQ(journal, (MenuJournal{"A update below", "B update below", "C update top"}));
        }
    }
}

TEST_F(MenuStackTest, BlockingCountsOnlyTheMenusLeftAfterThePass) {
    struct Case {
        const char* what;
        bool bottomBlocks, bottomFinishes, topBlocks, topFinishes;
        bool expected;
    };
    const Case cases[] = {
        {"nothing blocks", false, false, false, false, false},
        {"the bottom blocks", true, false, false, false, true},
        {"the top blocks", false, false, true, false, true},
        {"a blocking menu that finishes in its update", false, false, true, true, false},
        {"a blocking bottom that finishes, a top that does not block", true, true, false, false, false},
    };
    // The result is gathered from menus that survive the pass. In the fourth case the top menu
    // blocks but finishes in its own update, so it is deleted and update returns false.
    for (const Case& c : cases) {
        stack = std::make_unique<MenuStack>(createMenu);
        ScriptedMenu* bottom = push("bottom");
        ScriptedMenu* top = push("top");
        bottom->blocking = c.bottomBlocks;
        bottom->finishesInUpdate = c.bottomFinishes;
        top->blocking = c.topBlocks;
        top->finishesInUpdate = c.topFinishes;
        EXPECT_EQ(stack->update(0, 0.01f), c.expected) << c.what;
    }
    EXPECT_FALSE(std::make_unique<MenuStack>(createMenu)->update(0, 0.01f)) << "no menu";

    // A blocking menu pushed during the walk blocks in this same pass.
    stack = std::make_unique<MenuStack>(createMenu);
    // The popup lands behind A and the walk reaches it before ending, so its blocking flag counts
    // even though it was not there when the pass began. The hook removes itself so that it pushes
    // a single popup.
    push("A")->onUpdate = [this](ScriptedMenu& self) {
        auto* popup = new ScriptedMenu("popup", &journal);
        popup->blocking = true;
        stack->pushMenu(popup);
        self.onUpdate = nullptr;
    };
    EXPECT_TRUE(stack->update(0, 0.01f));
}

TEST_F(MenuStackTest, FinishedMenusAreDeletedAsThePassReachesThem) {
    ScriptedMenu* a = push("A");
    ScriptedMenu* b = push("B");
    push("C");
    // B finishes inside its own update: deleted right after it, in the same pass.
    b->finishesInUpdate = true;
    // A is finished from outside (the base close): it gets one more update, then goes.
    a->close();
    // Drops the "A close" line written by the call above, leaving just what the pass itself does.
    journal.clear();
    stack->update(0, 0.01f);
    // Two deletions during the walk must not make it skip a menu: when A goes, B moves into its
    // place and is still updated next, and the same holds for C after B.
    EXPECT_EQ(journal,
              (MenuJournal{"A update below", "A deleted", "B update below", "B deleted", "C update top"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
}

TEST_F(MenuStackTest, AMenuPushedByAFinishedMenusDestructorRunsInTheSamePass) {
    ScriptedMenu* a = push("A");
    push("B");
    a->finishesInUpdate = true;
    // Runs inside A's destructor, in the middle of the walk. C is appended before B has its turn,
    // so B is told "below" and C, reached last, is top.
    a->onDelete = [this] { stack->pushMenu(new ScriptedMenu("C", &journal)); };
    journal.clear();
    stack->update(0, 0.01f);
    EXPECT_EQ(journal, (MenuJournal{"A update below", "A deleted", "B update below", "C update top"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
}

// ---- Closing -------------------------------------------------------------------------------------

TEST_F(MenuStackTest, CloseNowFromAMenusOwnUpdateWaitsForTheEndOfThePass) {
    push("A");
    ScriptedMenu* m = push("M");
    push("B");
    push("C");
    // Deleting at once would free menus the walk is still standing among, so the request is just
    // noted in closePending and carried out after the last update.
    m->onUpdate = [this](ScriptedMenu& self) {
        stack->closeAllExcept(&self, true);
        EXPECT_TRUE(stack->closePending);
        self.onUpdate = nullptr;
    };
    journal.clear();
    stack->update(0, 0.01f);
    // The menus after M still get their update; then all but M go, without close().
    EXPECT_EQ(journal, (MenuJournal{"A update below", "M update below", "B update below", "C update top",
                                    "A deleted", "B deleted", "C deleted"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"M"}));
    EXPECT_FALSE(stack->closePending);
    EXPECT_FALSE(stack->inUpdate);
}

TEST_F(MenuStackTest, TheLastCloseNowOfAPassChoosesWhatStays) {
    ScriptedMenu* a = push("A");
    ScriptedMenu* b = push("B");
    a->onUpdate = [this, a](ScriptedMenu& self) {
        stack->closeAllExcept(a, true);
        self.onUpdate = nullptr;
    };
    // B runs after A, so its request replaces A's: the pass ends with one menu to keep, not with
    // both.
    b->onUpdate = [this, b](ScriptedMenu& self) {
        stack->closeAllExcept(b, true);
        self.onUpdate = nullptr;
    };
    stack->update(0, 0.01f);
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));

    // A close-now that was to keep a menu which finished in the same pass keeps nothing.
    ScriptedMenu* c = push("C");
    c->finishesInUpdate = true;
    // B names C as the one to keep, then C finishes in its own update and is deleted before the
    // pass ends. The remembered menu no longer exists, so the pending close deletes B as well.
    b->onUpdate = [this, c](ScriptedMenu& self) {
        stack->closeAllExcept(c, true);
        self.onUpdate = nullptr;
    };
    stack->update(0, 0.01f);
    EXPECT_TRUE(stack->menus.empty());

    // Another menu finishing in the same pass leaves the kept one kept.
    ScriptedMenu* d = push("D");
    ScriptedMenu* e = push("E");
    e->finishesInUpdate = true;
    // The counterpart of the case above: E's deletion must not cancel the request to keep D,
    // because E is not the menu that was named.
    d->onUpdate = [this, d](ScriptedMenu& self) {
        stack->closeAllExcept(d, true);
        self.onUpdate = nullptr;
    };
    stack->update(0, 0.01f);
    EXPECT_EQ(names(), (std::vector<std::string>{"D"}));
}

TEST_F(MenuStackTest, CloseNowOutsideThePassDeletesAtOnceKeepingKeepInPlace) {
    push("A");
    ScriptedMenu* keep = push("K");
    push("B");
    journal.clear();
    // No walk is running, so nothing is deferred and closePending stays false. The journal has no
    // "close" lines: this kind of closing deletes menus without asking them.
    stack->closeAllExcept(keep, true);
    EXPECT_EQ(journal, (MenuJournal{"A deleted", "B deleted"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"K"}));
    EXPECT_FALSE(stack->closePending);

    journal.clear();
    stack->closeAllExcept(nullptr, true);
    EXPECT_EQ(journal, (MenuJournal{"K deleted"}));
    EXPECT_TRUE(stack->menus.empty());
}

TEST_F(MenuStackTest, CloseLaterAsksEachOtherMenuBottomToTop) {
    ScriptedMenu* a = push("A");
    ScriptedMenu* cutscene = push("cutscene");
    ScriptedMenu* keep = push("K");
    ScriptedMenu* b = push("B");
    // Such a menu still logs the close request but does not become finished, so it stays on the
    // stack.
    cutscene->ignoresClose = true;
    journal.clear();
    stack->closeAllExcept(nullptr, false);
    EXPECT_EQ(journal, (MenuJournal{"A close", "cutscene close", "K close", "B close"}));

    // Menus close as their classes decide: the cutscene stays, the others finish and are
    // updated once more before they go.
    a->finished = false;
    // The first request finished A, K and B. Their flags are taken back so that the next request,
    // which spares K, starts from open menus; K would otherwise go in the coming update in spite
    // of being kept.
    b->finished = false;
    keep->finished = false;
    journal.clear();
    stack->closeAllExcept(keep, false);
    EXPECT_EQ(journal, (MenuJournal{"A close", "cutscene close", "B close"}));
    EXPECT_FALSE(keep->finished);
    journal.clear();
    stack->update(0, 0.01f);
    // K is told "below" because B, although already finished, still stands behind it until its own
    // turn has passed.
    EXPECT_EQ(journal, (MenuJournal{"A update below", "A deleted", "cutscene update below", "K update below",
                                    "B update top", "B deleted"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"cutscene", "K"}));

    // Asked during the walk, close-later acts at once: a menu after the caller is deleted in
    // this same pass.
    cutscene->onUpdate = [this](ScriptedMenu& self) {
        // Close-later just asks the menus, so it need not wait for the end of the pass. K is
        // finished before its turn comes, gets its one last update as top, and is deleted right
        // after it.
        stack->closeAllExcept(&self, false);
        self.onUpdate = nullptr;
    };
    journal.clear();
    stack->update(0, 0.01f);
    EXPECT_EQ(journal, (MenuJournal{"cutscene update below", "K close", "K update top", "K deleted"}));
}

TEST_F(MenuStackTest, AMenuDestructorMayUseTheStackWhileItIsDestroyed) {
    ScriptedMenu* a = push("A");
    push("B");
    // A plain pointer is needed because unique_ptr::reset clears its stored pointer before
    // deleting the object, so inside the destructor `stack` is already null.
    MenuStack* dying = stack.get();
    a->onDelete = [this, dying] {
        // The destructor sees no freed menu on the stack and may still reach the menu scene.
        for (MenuBase* m : dying->menus) EXPECT_NE(static_cast<ScriptedMenu*>(m)->name, "A");
        EXPECT_NE(dying->menuScene, nullptr);
        // A menu pushed during destruction is owned like the others, so the destructor has to go
        // on until the stack is empty. A count taken at the start would leave this one undeleted.
        dying->pushMenu(new ScriptedMenu("late", &journal));
    };
    stack.reset();
    EXPECT_EQ(journal, (MenuJournal{"A deleted", "B deleted", "late deleted"}));
}

// ---- Camera blend ------------------------------------------------------------------------------

Quat turnAboutY(float angle) {
    // A unit quaternion holds half the angle: for 0.5 radians w is cos 0.25, about 0.969, and y is
    // sin 0.25, about 0.247.
    return Quat{std::cos(angle / 2), 0, std::sin(angle / 2), 0};
}

TEST_F(MenuStackTest, BlendCamerasCombinesTheOverridesByWeight) {
    struct Layer {
        float weight;
        Vec3 pose;
        Quat turn;
    };
    struct Case {
        const char* what;
        std::vector<Layer> layers;
        float total;
        Vec3 position;
        Quat rotation;
    };
    const Quat q1 = turnAboutY(0.5f);
    const Quat q2 = turnAboutY(1.5f);
    Quat quarter, half;
    // The factor is the second menu's own weight, not its share of the sum. With weights 0.5 and
    // 0.25 it is 0.25, not 0.25 / 0.75, and the position follows the same rule.
    Quorvan::quatSlerp(quarter, q1, q2, 0.25f, false);
    Quorvan::quatSlerp(half, q1, q2, 0.5f, false);
    // A rotation with a negative dot product: no shortest-path flip, the long arc is taken.
    const Quat q3{-q1.w, -q1.x, -q1.y, -q1.z};
    Quat longWay;
    // q3 is q1 with its signs turned, which is the same rotation. The dot product with q2 is -cos
    // 0.5, about -0.88, so a shortest-path slerp would flip one side and give a visibly different
    // halfway turn.
    Quorvan::quatSlerp(longWay, q2, q3, 0.5f, false);
    const Vec3 p1{10, 20, 30}, p2{50, 60, 70};
    // The first menu with weight sets the pose and the total unclamped, hence 2.0 stays 2.0. Each
    // later one mixes in by its weight and the sum is then capped: 0.8 + 0.5 gives 1, with a mix
    // factor of 0.5.
    const Case cases[] = {
        {"no weight at all", {{0, p1, q1}, {0, p2, q2}}, 0, {-1, -1, -1}, Quat{0.5f, 0.5f, 0.5f, 0.5f}},
        {"one menu", {{0.5f, p1, q1}}, 0.5f, p1, q1},
        {"menus without weight are skipped", {{0, p2, q2}, {0.5f, p1, q1}, {0, p2, q2}}, 0.5f, p1, q1},
        {"two menus", {{0.5f, p1, q1}, {0.25f, p2, q2}}, 0.75f, p1 * 0.75f + p2 * 0.25f, quarter},
        {"the sum stops at 1", {{0.8f, p1, q1}, {0.5f, p2, q2}}, 1.0f, p1 * 0.5f + p2 * 0.5f, half},
        {"the first weight is taken as it is", {{2.0f, p1, q1}}, 2.0f, p1, q1},
        {"no shortest path", {{1.0f, p1, q2}, {0.5f, p2, q3}}, 1.0f, p1 * 0.5f + p2 * 0.5f, longWay},
    };
    for (const Case& c : cases) {
        stack = std::make_unique<MenuStack>(createMenu);
        for (const Layer& l : c.layers) {
            ScriptedMenu* m = push("m");
            m->weight = l.weight;
            m->pose = l.pose;
            m->turn = l.turn;
        }
        // Starting values that no blend here produces. The total is overwritten even when it comes
        // to 0, while position and rotation must then keep what the caller passed, as the first
        // case expects.
        float total = -5.0f;
        Vec3 position{-1, -1, -1};
        Quat rotation{0.5f, 0.5f, 0.5f, 0.5f};
        float colour[4] = {1, 1, 1, 0};
        stack->blendCameras(&total, &position, &rotation, colour);
        EXPECT_FLOAT_EQ(total, c.total) << c.what;
        EXPECT_NEAR(position.x, c.position.x, 1e-4f) << c.what;
        EXPECT_NEAR(position.y, c.position.y, 1e-4f) << c.what;
        EXPECT_NEAR(position.z, c.position.z, 1e-4f) << c.what;
        EXPECT_NEAR(rotation.w, c.rotation.w, 1e-5f) << c.what;
        EXPECT_NEAR(rotation.x, c.rotation.x, 1e-5f) << c.what;
        EXPECT_NEAR(rotation.y, c.rotation.y, 1e-5f) << c.what;
        EXPECT_NEAR(rotation.z, c.rotation.z, 1e-5f) << c.what;
    }
}

// A menu with no view of its own (the pause menu, the options, a popup) takes no part in the blend.
TEST_F(MenuStackTest, AMenuWithoutAViewOfItsOwnLeavesTheCameraAlone) {
    // Overrides nothing but update, so the blend runs through the camera behaviour MenuBase itself
    // provides. It is not a ScriptedMenu, so names() must not be called on this stack.
    struct Plain : MenuBase {
        void update(float, float, bool) override {}
    };
    stack->pushMenu(new Plain());
    float total = -5.0f;
    Vec3 position{-1, -1, -1};
    Quat rotation{0.5f, 0.5f, 0.5f, 0.5f};
    float colour[4] = {1, 1, 1, 0};
    stack->blendCameras(&total, &position, &rotation, colour);
    EXPECT_EQ(total, 0.0f);
    EXPECT_EQ(position.x, -1.0f);
    EXPECT_EQ(rotation.w, 0.5f);
}

TEST_F(MenuStackTest, EveryMenuChangesTheSameColourBottomToTop) {
    ScriptedMenu* bottom = push("bottom");
    ScriptedMenu* top = push("top");
    // Without weight a menu still gets the colour.
    bottom->tint = [](float* c) {
        c[0] *= 0.5f;
        c[3] += 0.25f;
    };
    top->tint = [](float* c) {
        c[0] += 0.1f;
        c[3] *= 2.0f;
    };
    float total = 0;
    Vec3 position;
    Quat rotation;
    float colour[4] = {1, 1, 1, 0};
    stack->blendCameras(&total, &position, &rotation, colour);
    // The result depends on the order: 1 * 0.5 + 0.1 is 0.6, whereas top first would give 0.55.
    // Likewise the last component is (0 + 0.25) * 2 = 0.5, against 0.25 the other way round.
    EXPECT_FLOAT_EQ(colour[0], 0.6f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    EXPECT_EQ(total, 0.0f);
}

// ---- The GUI layers: HUD, pointer and the menus' own -------------------------------------------

class MenuStackLayers : public ::testing::Test {
  protected:
    // Declared before folder, which is a reference into it, and before the stack, which must be
    // gone before the engine is.
    testkit::MenuEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    MenuJournal journal;
    std::unique_ptr<MenuStack> stack;

    void SetUp() override {
        // Written before the stack is made, so that the picture is in the folder whenever the
        // stack asks for its cursor texture. This is why the stack is built here and not where it
        // is declared.
        testkit::writeTexture(folder, "sprites/mouse",
                              testkit::solidPicture(16, 32, Writers::TgaFormat::Rgba32, 255, 255, 255));
        stack = std::make_unique<MenuStack>(createMenu);
    }
    // The overlay's live list, not a copy, so each call shows the layers registered at that
    // moment.
    std::vector<Quorvan::GuiObject*>& drawnPanels() {
        return engine.managers->overlayManager->root.workspacePanels;
    }
    float hudAlpha() const { return stack->hudWorkspace->panel.colour[3]; }
    float topAlpha() const { return stack->topWorkspace->panel.colour[3]; }
};

TEST_F(MenuStackLayers, TheHudAndPointerLayersAndEachMenusOwnAreDrawnByTheOverlay) {
    ASSERT_NE(stack->hudWorkspace, nullptr);
    ASSERT_NE(stack->topWorkspace, nullptr);
    // The order matters as well as the contents: the HUD's layer comes before the pointer's.
    EXPECT_EQ(drawnPanels(),
              (std::vector<Quorvan::GuiObject*>{&stack->hudWorkspace->panel, &stack->topWorkspace->panel}));
    for (Quorvan::GuiScreenWorkspace* w : {stack->hudWorkspace, stack->topWorkspace}) {
        EXPECT_EQ(w->panel.width, 1.0f);
        EXPECT_EQ(w->panel.height, 1.0f);
    }

    // A menu's layer is drawn while the menu lives.
    auto* menu = new ScriptedMenu("menu", &journal);
    // The menu has its layer from construction on, so the overlay knows it before the menu is
    // pushed.
    ASSERT_NE(menu->workspace, nullptr);
    EXPECT_EQ(drawnPanels().back(), &menu->workspace->panel);
    EXPECT_EQ(menu->workspace->panel.width, 1.0f);
    // Gives the layer a child, so that deleting the menu is also tried with a layer that is not
    // empty.
    menu->workspace->panel.createObject(Quorvan::kGuiRect, 0.1f, 0.1f, 0, 0.2f, 0.2f);
    stack->pushMenu(menu);
    menu->finishesInUpdate = true;
    stack->update(0, 0.01f);
    EXPECT_EQ(drawnPanels().size(), 2u);

    // The pointer: a bitmap of "sprites/mouse" in the pointer's layer, tinted, hidden at first.
    Quorvan::GuiBitmap* cursor = stack->cursor;
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(stack->topWorkspace->panel.children, (std::vector<Quorvan::GuiObject*>{cursor}));
    EXPECT_EQ(cursor->type, Quorvan::kGuiBitmap);
    ASSERT_GE(cursor->texture, 0);
    EXPECT_EQ(engine.renderer->textures[cursor->texture].name, "sprites/mouse");
    EXPECT_FLOAT_EQ(cursor->colour[0], 201.0f / 255.0f);
    EXPECT_FLOAT_EQ(cursor->colour[1], 75.0f / 255.0f);
    EXPECT_FLOAT_EQ(cursor->colour[2], 39.0f / 255.0f);
    EXPECT_FLOAT_EQ(cursor->colour[3], 1.0f);
    // The engine outlives the stack here, so a layer left registered would show up in the
    // overlay's list.
    stack.reset();
    EXPECT_TRUE(drawnPanels().empty());
}

TEST_F(MenuStackLayers, TheHudFadesOutWithinATenthAndBackWithinTwoTenthsOfASecond) {
    ScriptedMenu* menu = new ScriptedMenu("menu", &journal);
    stack->pushMenu(menu);
    // Out at 10 per second: four steps of 25 ms.
    const float out[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    // Each step takes off 10 * 0.025 = 0.25. The fifth value checks that the fade stops at 0, and
    // the pointer's layer mirrors the HUD's throughout.
    for (float expected : out) {
        stack->update(0, 0.025f);
        EXPECT_NEAR(hudAlpha(), expected, 1e-5f);
        EXPECT_NEAR(topAlpha(), 1.0f - expected, 1e-5f);
    }
    // The pass in which the last menu goes already fades in, at 5 per second: eight steps.
    menu->finishesInUpdate = true;
    for (int step = 1; step <= 9; ++step) {
        stack->update(0, 0.025f);
        // Each step adds 5 * 0.025 = 0.125, so step 1 already gives 0.125 and step 8 reaches 1.
        // The ninth checks that it stops there.
        const float expected = std::min(0.125f * step, 1.0f);
        EXPECT_NEAR(hudAlpha(), expected, 1e-5f) << step;
        EXPECT_NEAR(topAlpha(), 1.0f - expected, 1e-5f) << step;
    }
    // A paused step changes nothing.
    stack->pushMenu(new ScriptedMenu("again", &journal));
    // A menu is open again, so the HUD would fade out now, but the change is 10 * 0 = 0 and it
    // stays fully shown.
    stack->update(0, 0.0f);
    EXPECT_EQ(hudAlpha(), 1.0f);
}

TEST_F(MenuStackLayers, ThePointerFollowsTheInputAndShowsOnlyInFullScreen) {
    Quorvan::ControllerManager* input = engine.managers->controllerManager;
    input->pointerX = 0.25f;
    input->pointerY = 0.75f;
    stack->update(0, 0.01f);
    Quorvan::GuiBitmap* cursor = stack->cursor;
    EXPECT_FALSE(cursor->visible) << "a window shows the system cursor";
    EXPECT_EQ(cursor->x, 0.25f);
    EXPECT_EQ(cursor->y, 0.75f);
    EXPECT_EQ(cursor->z, 0.0f);
    // GUI sizes are fractions of the picture, so 16 by 32 pixels have to be divided by the
    // renderer's size: 16 / 1280 is 0.0125 of the width.
    EXPECT_FLOAT_EQ(cursor->width, 16.0f / 1280.0f);
    EXPECT_FLOAT_EQ(cursor->height, 32.0f / 720.0f);

    engine.renderer->fullscreen = true;
    engine.renderer->width = 640;
    engine.renderer->height = 480;
    stack->update(0, 0.01f);
    EXPECT_TRUE(cursor->visible);
    // The size is worked out again in each update, so a change of resolution keeps the pointer at
    // 16 by 32 pixels: 16 / 640 is now 0.025.
    EXPECT_FLOAT_EQ(cursor->width, 16.0f / 640.0f);
    EXPECT_FLOAT_EQ(cursor->height, 32.0f / 480.0f);

    // Without a size (a minimised window) the pointer keeps its size.
    engine.renderer->height = 0;
    input->pointerX = 0.5f;
    stack->update(0, 0.01f);
    EXPECT_EQ(cursor->x, 0.5f);
    // Dividing by a height of 0 would give no usable size, so the last good one is kept while the
    // position still follows the input.
    EXPECT_FLOAT_EQ(cursor->height, 32.0f / 480.0f);
}

// ---- The menus' 3D pass --------------------------------------------------------------------------

TEST_F(MenuStackTest, TheMenuCameraLooksAtTheMenuScene) {
    Quorvan::Camera* camera = stack->menuCamera;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->scene, stack->menuScene);
    EXPECT_FLOAT_EQ(camera->fovY, 30.0f);
    EXPECT_FLOAT_EQ(camera->aspect, 1.0f);
    EXPECT_TRUE(Quorvan::quatIsIdentity(camera->rotation));
    EXPECT_FLOAT_EQ(camera->position.x, 0.0f);
    EXPECT_FLOAT_EQ(camera->position.y, 50.0f);
    // The distance at which half of the 30 degree angle spans 50 units: 50 / tan 15 degrees = 50 /
    // 0.26795, about 186.6025.
    EXPECT_NEAR(camera->position.z, 186.6025f, 1e-3f);
    // It sees y from 0 to 100 in the plane z = 0.
    camera->aspect = 16.0f / 9.0f;
    // Projected y runs downwards, so the upper edge at y = 100 maps to 0 and the lower edge at y =
    // 0 maps to 1. The aspect set above affects the horizontal extent alone.
    EXPECT_NEAR(camera->project(Vec3{0, 100, 0}).y, 0.0f, 1e-4f);
    EXPECT_NEAR(camera->project(Vec3{0, 0, 0}).y, 1.0f, 1e-4f);
    ASSERT_NE(stack->menuViewport, nullptr);
    EXPECT_EQ(stack->menuViewport->camera, camera);
    EXPECT_EQ(stack->menuViewport->width, 1.0f);
    EXPECT_EQ(stack->menuViewport->height, 1.0f);
}

TEST_F(MenuStackTest, Render3DDrawsTheMenuSceneThroughTheMenuCamera) {
    // A reference to the renderer's own record of calls, so it has to be cleared before each case
    // that counts them.
    auto& calls = engine.renderer->calls;
    stack->render3D(16.0f / 9.0f, 0, 0, 1, 1);
    EXPECT_TRUE(calls.empty()) << "no menu: nothing drawn, the depth buffer kept";

    push("A");
    struct Case {
        float aspect;
        float fov;  // expected
        float aspectAfter;
        float x, y, w, h;
    };
    // The cases share one stack and depend on their order: the aspects 0 and -1 must leave the 4:3
    // view set by the second case. The expected angles fit 15 + 26.6667 / aspect, which gives 30
    // at 16:9, 35 at 4:3 and 41.6667 at 1, so a narrower picture gets a taller view.
    const Case cases[] = {
        {16.0f / 9.0f, 30.0f, 16.0f / 9.0f, 0, 0, 1, 1},
        {4.0f / 3.0f, 35.0f, 4.0f / 3.0f, 0, 0, 0.5f, 0.25f},
        // A minimised window's aspect of 0 keeps the last frame's view.
        {0.0f, 35.0f, 4.0f / 3.0f, 0.1f, 0.2f, 0.3f, 0.4f},
        {-1.0f, 35.0f, 4.0f / 3.0f, 0, 0, 1, 1},
        {1.0f, 41.6666667f, 1.0f, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        calls.clear();
        stack->render3D(c.aspect, c.x, c.y, c.w, c.h);
        // An assertion and not an expectation, because the lines below index the three calls.
        // Their order counts too: the depth is cleared and the viewport set before the camera
        // draws.
        ASSERT_EQ(calls.size(), 3u) << c.aspect;
        EXPECT_EQ(calls[0].op, "clearDepth");
        EXPECT_EQ(calls[1].op, "viewport");
        EXPECT_EQ(calls[1].x, c.x);
        EXPECT_EQ(calls[1].y, c.y);
        EXPECT_EQ(calls[1].w, c.w);
        EXPECT_EQ(calls[1].h, c.h);
        EXPECT_EQ(calls[2].op, "camera");
        EXPECT_EQ(calls[2].cameraPointer, stack->menuCamera);
        EXPECT_NEAR(calls[2].camera.fovY, c.fov, 1e-4f) << c.aspect;
        EXPECT_FLOAT_EQ(calls[2].camera.aspect, c.aspectAfter) << c.aspect;
        EXPECT_EQ(calls[2].camera.nearPlane, 10.0f);
        EXPECT_EQ(calls[2].camera.farPlane, 1000.0f);
        // The rectangle must reach the stack's own viewport object as well as the renderer, so
        // that the two agree on where the menu scene is drawn.
        EXPECT_EQ(stack->menuViewport->x, c.x);
        EXPECT_EQ(stack->menuViewport->y, c.y);
        EXPECT_EQ(stack->menuViewport->width, c.w);
        EXPECT_EQ(stack->menuViewport->height, c.h);
    }
}

}  // namespace
