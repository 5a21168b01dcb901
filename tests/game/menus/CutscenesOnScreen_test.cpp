// The three cutscenes whole on screen at every window shape, as at 16:9. Each scene plays its whole
// run (the intro until it ends, the space and ending scenes until their stage clear) on the
// cutscene kit's level at 16:9 and at a narrower shape of WindowShapes.h (a row for each scene at
// each), from the places the levels that open them leave the hero in (level000's start; the claw
// boss's arena of level014 and the giant robot's of level019, at their left end, middle and right
// end). In each step the screen box of every figure (the hero, and each prop posed as the renderer
// poses what it draws, the gun on the rocket among them) and of every letter through the game
// camera is taken. Whatever the run at 16:9 shows whole is whole at the narrower shape in the same
// step, but while it comes into the picture or goes out of it as it does at 16:9 too: a narrower
// view meets a figure walking in a few steps later and lets one leaving go a few steps sooner, and
// the steps it lags by may be no more than the figure takes to cross the edge at 16:9, with a
// quarter second to spare. A figure or letter standing cut, wholly off the picture or not drawn
// where 16:9 shows it whole fails.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/menus/EndingCutscene.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/MenuTable.h"
#include "game/menus/SpaceCutscene.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/CutsceneKit.h"
#include "tests/support/ScreenBox.h"
#include "tests/support/WindowShapes.h"

namespace {

// What one step shows: a screen box by name ("damsel", "HELP 2 L").
using Shown = std::map<std::string, testkit::ScreenBox>;
using SceneRun = std::vector<Shown>;

constexpr int kCrossingSteps = 15;  // a quarter second
constexpr int kLongestRun = 3000;

bool whole(const testkit::ScreenBox& box) {
    return !box.empty() && box.onScreen();
}

class Recorder {
  public:
    explicit Recorder(testkit::CutsceneLevel& level) : level_(level) {}

    void unit(const char* name, Quorvan::Unit* unit) {
        if (!unit) return;
        // The renderer brings each unit it draws, and what hangs on it, to the frame's pose.
        const int frame = Quorvan::gManagers->renderer->updateCounter;
        unit->update(frame);
        for (const Quorvan::Attachment& attachment : unit->attachments)
            if (attachment.child) attachment.child->update(frame);
        shown[name] = testkit::drawnBox(*unit, *level_.level.camera().camera);
    }
    void letters(const char* text, const FloatingLetters& letters) {
        const std::vector<testkit::DrawnGui> drawn =
            testkit::drawnGui(*level_.level.world().trailWorkspace, *level_.level.camera().camera);
        for (size_t i = 0; i < letters.letters.size(); ++i)
            for (const testkit::DrawnGui& d : drawn)
                if (d.object == letters.letters[i])
                    shown[std::string(text) + " " + std::to_string(i) + " " + d.what] = d.box;
    }

    Shown shown;

  private:
    testkit::CutsceneLevel& level_;
};

struct Case {
    const char* name;
    std::string events;
    float floorX;  // the floor's first cell
    int floorCells;
    size_t things;  // figures and letters
    // Opens the scene (or lets the level's events open it) and plays it to its end at the shape,
    // each step's screen boxes appended.
    std::function<void(testkit::CutsceneLevel&, SceneRun&)> play;
};

std::string arenaEvents(const char* bounds, float heroX) {
    return "{\nCameraBounds{ " + std::string(bounds) + " instant 1 }\nSpawnPlayer{ pos " +
           std::to_string(heroX) + " 6 0 rot 0 0 1 0 mesh player }\nStartupTriggers 2 0 1\n}\n";
}

// level000's opening: the player far left, the intro opened by the start chain.
const char* const kIntroEvents = R"({
CameraBounds{ min -320 -20 max 520 170 instant 1 }
SpawnPlayer{ pos -300 6 0 rot 0 0 1 0 mesh player }
NonReset{ pos 0 0 0
triggers 1 3
}
OpenMenu{ pos 0 0 0 menu 11 }
StartupTriggers 3 0 1 2
}
)";

void playIntro(testkit::CutsceneLevel& f, SceneRun& run) {
    for (int i = 0; i < kLongestRun; ++i) {
        f.level.step();
        auto* s = f.menuAs<IntroCutscene>(kMenuIntroCutscene);
        if (!s) return;
        Recorder r(f);
        r.unit("hero", f.player()->unit);
        r.unit("damsel", s->damsel);
        r.unit("wagon", s->wagon);
        r.unit("horse bandit", s->horseBandit);
        r.letters("HELP", s->helpLetters);
        run.push_back(r.shown);
    }
}

// Pushes the cutscene and records each step until it hands over to the stage clear.
template <class Scene, class Record>
void playPushed(testkit::CutsceneLevel& f, SceneRun& run, Record record) {
    f.level.steps(10);
    auto* s = new Scene();
    f.level.game().menuStack->pushMenu(s);
    for (int i = 0; i < kLongestRun && !f.menu(kMenuStageClear); ++i) {
        f.level.step();
        Recorder r(f);
        r.unit("hero", f.player()->unit);
        r.unit("damsel", s->damsel);
        record(r, *s);
        run.push_back(r.shown);
    }
}

void playSpace(testkit::CutsceneLevel& f, SceneRun& run) {
    playPushed<SpaceCutscene>(f, run, [](Recorder& r, SpaceCutscene& s) {
        r.unit("lift", s.lift);
        r.unit("saucer", s.ufo);
        r.unit("rocket", s.rocket);
        r.letters("HELP", s.helpLetters);
    });
}

void playEnding(testkit::CutsceneLevel& f, SceneRun& run) {
    playPushed<EndingCutscene>(f, run,
                               [](Recorder& r, EndingCutscene& s) { r.letters("THANKS", s.thanksLetters); });
}

// The bounds level014 opens as the claw boss dies (-160 .. 470) and those of level019's arena
// (-52 .. 133), which the ending keeps until the kiss; the hero 15 inside each end or midway.
const char* const kSpaceBounds = "min -160 -20 max 470 170";
const char* const kEndingBounds = "min -52 -20 max 133 170";

const Case kCases[] = {
    {"TheIntro", kIntroEvents, -320.0f, 100, 4 + 4, playIntro},
    {"TheSpaceSceneFromTheArenasLeftEnd", arenaEvents(kSpaceBounds, -145.0f), -200.0f, 120, 5 + 4, playSpace},
    {"TheSpaceSceneFromTheArenasMiddle", arenaEvents(kSpaceBounds, -60.0f), -200.0f, 120, 5 + 4, playSpace},
    {"TheSpaceSceneFromTheArenasRightEnd", arenaEvents(kSpaceBounds, 10.0f), -200.0f, 120, 5 + 4, playSpace},
    {"TheEndingFromTheArenasLeftEnd", arenaEvents(kEndingBounds, -37.0f), -100.0f, 60, 2 + 16, playEnding},
    {"TheEndingFromTheArenasMiddle", arenaEvents(kEndingBounds, 40.0f), -100.0f, 60, 2 + 16, playEnding},
    {"TheEndingFromTheArenasRightEnd", arenaEvents(kEndingBounds, 118.0f), -100.0f, 60, 2 + 16, playEnding},
};

SceneRun playAt(const Case& c, const testkit::WindowShape& shape) {
    testkit::CutsceneLevel level(c.events, c.floorX, c.floorCells, true, shape.width, shape.height);
    EXPECT_FLOAT_EQ(level.level.camera().camera->aspect,
                    static_cast<float>(shape.width) / static_cast<float>(shape.height))
        << "the game camera sees the window's shape";
    SceneRun run;
    c.play(level, run);
    return run;
}

// How a step shows a thing: not at all (hidden, faded out, or no such thing), whole, partly, or
// wholly beyond an edge; and the edges of the picture it reaches past.
struct Seen {
    enum Kind { Hidden, Whole, Partly, Beyond } kind = Hidden;
    unsigned edges = 0;
};
constexpr unsigned kLeft = 1, kRight = 2, kTop = 4, kBottom = 8;

Seen seen(const SceneRun& run, size_t step, const std::string& name) {
    const auto found = run[step].find(name);
    if (found == run[step].end() || found->second.empty()) return {};
    const testkit::ScreenBox& b = found->second;
    if (b.onScreen()) return {Seen::Whole, 0};
    const unsigned edges = (b.left < 0 ? kLeft : 0) | (b.right > 1 ? kRight : 0) | (b.top < 0 ? kTop : 0) |
                           (b.bottom > 1 ? kBottom : 0);
    const bool beyond = b.right < 0 || b.left > 1 || b.bottom < 0 || b.top > 1;
    return {beyond ? Seen::Beyond : Seen::Partly, edges};
}

// A thing coming into the picture until it is whole, or going out of it from whole: the steps next
// to the whole one in which it is drawn partly or wholly beyond the edges, as long as they go on
// reaching past an edge the step next to the whole one reaches past; those edges of that step, and
// how many of the steps show it partly.
struct Crossing {
    bool entering = false;
    unsigned edges = 0;
    size_t first = 0, last = 0;
    int partly = 0;
};

std::vector<Crossing> crossings(const SceneRun& run, const std::string& name) {
    std::vector<Crossing> out;
    // From the step next to the whole one, a step of dir at a time.
    const auto cross = [&](bool entering, size_t from, int dir) {
        Crossing c{entering, seen(run, from, name).edges, from, from, 0};
        unsigned still = c.edges;
        for (size_t i = from; i < run.size(); i += static_cast<size_t>(dir)) {
            const Seen s = seen(run, i, name);
            if ((s.kind != Seen::Partly && s.kind != Seen::Beyond) || (still & s.edges) == 0) break;
            still &= s.edges;
            c.partly += s.kind == Seen::Partly ? 1 : 0;
            (entering ? c.first : c.last) = i;
            if (i == 0) break;
        }
        if (c.edges != 0) out.push_back(c);
    };
    for (size_t i = 0; i < run.size(); ++i) {
        if (seen(run, i, name).kind != Seen::Whole) continue;
        if (i + 1 < run.size()) cross(false, i + 1, 1);
        if (i > 0) cross(true, i - 1, -1);
    }
    return out;
}

// A step cut here where 16:9 shows the thing whole is let pass when the thing crosses the picture's
// edges here in it, the same way (in or out) as it does at 16:9 in steps that meet these, and lags
// behind 16:9 by no more steps than it takes to cross there, with a quarter second to spare.
bool passesAsAt16x9(const SceneRun& run, const SceneRun& wide, const std::string& name, size_t step) {
    const std::vector<Crossing> theirs = crossings(wide, name);
    for (const Crossing& c : crossings(run, name)) {
        if (step < c.first || step > c.last) continue;
        int late = 0;
        for (size_t i = c.first; i <= c.last; ++i) late += seen(wide, i, name).kind == Seen::Whole ? 1 : 0;
        for (const Crossing& w : theirs)
            if (w.entering == c.entering && w.first <= c.last + 1 && c.first <= w.last + 1 &&
                late <= w.partly + kCrossingSteps)
                return true;
    }
    return false;
}

// A scene at one narrower shape, held against its run at 16:9: a row of its own, so that each
// entry plays the scene twice.
struct Row {
    const Case* scene;
    testkit::WindowShape shape;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.scene->name << " at " << row.shape.name;
}

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Case& c : kCases)
        for (size_t k = 1; k < testkit::kWindowShapes.size(); ++k)
            out.push_back({&c, testkit::kWindowShapes[k]});
    return out;
}

class CutscenesOnScreen : public ::testing::TestWithParam<Row> {};

TEST_P(CutscenesOnScreen, WhatTheSceneShowsWholeAt16x9IsWholeAtEveryShape) {
    const Case& c = *GetParam().scene;
    const testkit::WindowShape& shape = GetParam().shape;
    const SceneRun wide = playAt(c, testkit::kWindowShapes[0]);
    ASSERT_GT(wide.size(), 300u) << "the scene plays";
    std::set<std::string> seenWhole;
    for (const Shown& shown : wide)
        for (const auto& [name, box] : shown)
            if (whole(box)) seenWhole.insert(name);
    EXPECT_EQ(seenWhole.size(), c.things) << "at 16:9 each figure and letter is whole at some time";

    const SceneRun run = playAt(c, shape);
    // The scene's own clocks and the hero's walk know nothing of the window.
    ASSERT_EQ(run.size(), wide.size()) << shape.name;
    std::map<std::string, int> cutSteps;
    std::map<std::string, std::string> first;
    for (size_t step = 0; step < wide.size(); ++step)
        for (const auto& [name, box] : wide[step]) {
            const auto here = run[step].find(name);
            if (!whole(box) || (here != run[step].end() && whole(here->second))) continue;
            if (passesAsAt16x9(run, wide, name, step)) continue;
            if (cutSteps[name]++ == 0)
                first[name] = "step " + std::to_string(step) + ", 16:9 " + box.describe() + ", here " +
                              (here == run[step].end() ? std::string("not shown") : here->second.describe());
        }
    for (const auto& [name, steps] : cutSteps)
        ADD_FAILURE() << c.name << " at " << shape.name << ": " << name << " not whole in " << steps
                      << " steps where 16:9 shows it whole; the first: " << first[name];
}

INSTANTIATE_TEST_SUITE_P(Scenes, CutscenesOnScreen, ::testing::ValuesIn(rows()), [](const auto& info) {
    return std::string(info.param.scene->name) + "_" + info.param.shape.name;
});

}  // namespace
