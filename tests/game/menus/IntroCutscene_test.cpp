// The intro on a fixture level (a floor from x -320, the player spawned at -300, the opening chain
// NonReset -> OpenMenu 11): under the title it ends at once and still cleans up; the chase, the run
// in that ends by the hero's x and the hold; "spaceground" once; the hoof beats; a skip in the first
// two stages restarts the level without playing the scene again, in the hold nothing; an outside
// close only hands the controls back; the wheels, the rider's size and the bobbing letters; and a
// level without the props' meshes or without a player.
#include "game/menus/IntroCutscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/CutsceneKit.h"
#include "tests/support/MenuKit.h"
#include "tests/support/StartRecorder.h"

namespace {

using Quorvan::Vec3;

// Windows virtual-key codes, the form in which the tests hand keys to the controller manager.
constexpr int kVkReturn = 13;
constexpr int kVkRight = 0x27;

// The trigger lists give a count and then event indices from 0. Startup runs 0, 1 and 2, and
// NonReset alone names 3, so the scene opens through NonReset and a restart does not bring it
// back.
const char* const kEvents = R"({
CameraBounds{ min -330 -20 max 400 170 instant 1 }
SpawnPlayer{ pos -300 6 0 rot 0 0 1 0 mesh player }
NonReset{ pos 0 0 0
triggers 1 3
}
OpenMenu{ pos 0 0 0 menu 11 }
StartupTriggers 3 0 1 2
}
)";

// The fixture level; the props' meshes from the content table unless bare.
struct IntroLevel : testkit::CutsceneLevel {
    explicit IntroLevel(bool withProps = true) : CutsceneLevel(kEvents, -320.0f, 72, withProps) {}
    // Looked up anew on every call and null once the scene has left the stack, so the loops below
    // use it as their condition. A reference kept to the scene may be used only while this is
    // non-null.
    IntroCutscene* intro() { return menuAs<IntroCutscene>(kMenuIntroCutscene); }
};

TEST(Intro, UnderTheTitleItEndsOnItsFirstUpdateAndStillCleansUp) {
    IntroLevel f;
    // The scene that the start chain opened has to go first, or its props and letters would be in
    // the counts taken below.
    f.level.game().menuStack->closeAllExcept(nullptr, true);
    f.level.step();
    f.level.game().menuStack->pushMenu(new testkit::ScriptedMenu("title", nullptr, kMenuTitle));
    const size_t before = f.sceneUnits();
    // A reference to the live child list, so later calls to size() see letters come and go.
    const std::vector<Quorvan::GuiObject*>& sprites = f.level.world().trailWorkspace->panel.children;
    const size_t spritesBefore = sprites.size();
    Quorvan::SoundManager& sound = *Quorvan::gManagers->soundManager;
    // Gives the music a known name, so the last check can tell that a scene ending under the title
    // left it alone.
    sound.fadeToMusic("music_area1");
    // Set up before the push, so a hoof beat started by the push itself would be caught too.
    testkit::StartRecorder starts;
    auto* intro = new IntroCutscene();
    f.level.game().menuStack->pushMenu(intro);
    EXPECT_EQ(f.sceneUnits(), before + 3);
    // The four letters stand in the world's scene workspace itself.
    EXPECT_EQ(sprites.size(), spritesBefore + 4);
    // The count alone would not show that the new children are these letters, so each pointer is
    // looked up.
    for (Quorvan::GuiText* letter : intro->helpLetters.letters)
        EXPECT_NE(std::find(sprites.begin(), sprites.end(), letter), sprites.end());
    EXPECT_TRUE(f.player()->input->overrideActive);
    f.level.step();
    EXPECT_EQ(f.intro(), nullptr);
    EXPECT_EQ(f.sceneUnits(), before) << "the props are gone";
    EXPECT_EQ(sprites.size(), spritesBefore) << "and the letters";
    EXPECT_FALSE(f.player()->input->overrideActive);
    EXPECT_FLOAT_EQ(f.level.camera().panSpeed, -5.0f) << "the pan let go";
    EXPECT_TRUE(starts.starts.empty()) << "no hoof beat";
    EXPECT_EQ(sound.musicName, "music_area1");
}

TEST(Intro, TheChaseTheRunInThatEndsByTheHerosXTheHoldAndSpacegroundOnce) {
    IntroLevel f;
    testkit::StartRecorder starts;
    Quorvan::SoundManager& sound = *Quorvan::gManagers->soundManager;
    ASSERT_NE(f.intro(), nullptr) << "opened by the level's start chain";
    // The stage marks hold step numbers; -1 means not reached and fails the checks after the loop.
    int musicChanges = 0, step = 0, stage1 = -1, stage2 = -1, end = -1;
    std::string music = sound.musicName;
    std::vector<int> beats;
    // The scene sees the hero and the camera as the step before left them.
    float lastX = 0.0f, lastCameraX = 0.0f, earlierX = 0.0f, earlierCameraX = 0.0f;
    const float banditStart = f.intro()->horseBandit->position.x;
    // 900 steps are 15 s at 60 a second, a bound that stops the loop should the scene never end.
    while (f.intro() && step < 900) {
        const int stageBefore = f.intro()->stage;
        f.level.step();
        ++step;
        // The recorder's list grows over the whole run. Adding the current step until the sizes
        // match dates each new beat, and two beats in one step would get the same number.
        for (; beats.size() < starts.of(testkit::StartRecorder::Kind::Sound, "horse").size();)
            beats.push_back(step);
        if (sound.musicName != music) ++musicChanges;
        music = sound.musicName;
        // Fetched again after the step, which may have ended the scene; every use below checks for
        // null.
        const IntroCutscene* scene = f.intro();
        const float x = f.player()->unit->position.x;
        if (scene && scene->stage == 0) {
            EXPECT_NEAR(x, -300.0f, 1e-3f) << step;
        }
        if (scene && stageBefore == 0 && scene->stage == 1) {
            stage1 = step;
            // The distance follows from the steps alone: at step 180 it is 100 * 180 / 60 = 300.
            EXPECT_NEAR(scene->horseBandit->position.x - banditStart, 100.0f * step / 60.0f, 1e-2f)
                << "the horse runs at 100 a second";
        }
        if (scene && stageBefore == 1 && scene->stage == 2) {
            stage2 = step;
            // In the step that changes the stage, the scene judged lastX, while earlierX is what
            // it judged one step before. With the camera at 0 the line is at -25, so the first
            // must be above -25 and the second not.
            EXPECT_GT(lastX, lastCameraX - 25.0f) << "past 25 left of the screen's middle";
            EXPECT_LE(earlierX, earlierCameraX - 25.0f) << "not before";
            EXPECT_EQ(f.player()->input->overrideStick.x, 0.0f) << "he stops";
        }
        // Had this press acted as a skip, restartRequested or the length of the hold would show it
        // below.
        if (stage2 > 0 && step == stage2 + 3) f.press(kVkReturn);  // a skip in the hold does nothing
        if (!scene) end = step;
        // The older pair must be filled before the newer one is overwritten.
        earlierX = lastX;
        earlierCameraX = lastCameraX;
        lastX = x;
        lastCameraX = f.cameraX();
    }
    // 3 s are 180 steps, and the change shows in the step after; the hold's 0.5 s likewise gives
    // 30 + 1.
    EXPECT_NEAR(stage1, 181, 1) << "the chase lasts 3 s";
    EXPECT_GT(stage2, stage1 + 20);
    EXPECT_NEAR(end, stage2 + 31, 2) << "the hold lasts 0.5 s";
    EXPECT_EQ(musicChanges, 1);
    EXPECT_EQ(music, "spaceground");
    EXPECT_FALSE(f.level.session().restartRequested);
    EXPECT_FALSE(f.player()->input->overrideActive);
    ASSERT_GE(beats.size(), 3u);
    // 0.1 s is 6 steps, so the beat falls in the seventh; 0.6 s between beats is 36 steps.
    EXPECT_EQ(beats[0], 7) << "the first beat 0.1 s in";
    for (size_t i = 1; i < beats.size(); ++i) EXPECT_NEAR(beats[i] - beats[i - 1], 36, 1) << "every 0.6 s";
}

TEST(Intro, ASkipInTheFirstTwoStagesRestartsTheLevelWithoutTheSceneAgain) {
    for (int stage : {0, 1}) {
        IntroLevel f;
        // A restart spawns a fresh player with another serial, which is how the test recognises
        // it.
        const std::uint64_t first = f.player()->serial;
        while (f.intro() && f.intro()->stage < stage) f.level.step();
        f.level.steps(5);
        const size_t withProps = f.sceneUnits();
        f.press(kVkReturn);
        EXPECT_EQ(f.intro(), nullptr) << stage;
        // The old player is replaced by a new one, so the three props are the whole difference.
        EXPECT_EQ(f.sceneUnits(), withProps - 3) << stage;
        EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "spaceground");
        ASSERT_NE(f.player(), nullptr);
        EXPECT_NE(f.player()->serial, first) << stage << ": the level started again";
        // A second of play gives the start chain time to open the scene again if it were going to.
        f.level.steps(60);
        EXPECT_EQ(f.intro(), nullptr) << stage << ": the start chain opens it once";
    }
}

TEST(Intro, AnOutsideCloseHandsTheControlsBackAndTheSceneRunsOnByItsStages) {
    IntroLevel f;
    f.level.steps(30);
    IntroCutscene& scene = *f.intro();
    scene.close();
    EXPECT_FALSE(f.player()->input->overrideActive);
    float cameraBefore = 0.0f;
    // f.intro() is tested first because scene may not be read once the menu is gone. cameraBefore
    // ends up as the camera's x just before the step that changes the stage, the value the
    // teleport is measured from.
    while (f.intro() && scene.stage == 0) {
        cameraBefore = f.cameraX();
        f.level.step();
    }
    ASSERT_NE(f.intro(), nullptr);
    EXPECT_EQ(scene.stage, 1);
    EXPECT_NEAR(f.player()->unit->position.x, cameraBefore - 100.0f, 1e-2f) << "still teleported in";
    // The player walks in by the pad now.
    Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
    // The key has to stay down over many steps, so it is set and released by hand instead of with
    // f.press.
    input.setCode(kVkRight, 1);
    input.update();
    for (int i = 0; i < 300 && f.intro(); ++i) f.level.step();
    input.setCode(kVkRight, 0);
    input.update();
    EXPECT_EQ(f.intro(), nullptr) << "it finished by its stages";
}

TEST(Intro, TheWheelsTurnTheRiderSitsSmallerAndTheLettersBob) {
    IntroLevel f;
    f.level.steps(40);
    IntroCutscene& scene = *f.intro();
    // No step runs after this reading, so the formulas below can reproduce the pose of the last
    // update exactly.
    const float t = scene.totalClock;
    ASSERT_NE(scene.wagon->skeleton, nullptr);
    for (int bone : {1, 2}) {
        const Quorvan::Bone& wheel = scene.wagon->skeleton->bones[static_cast<size_t>(bone)];
        // The two wheel bones turn in opposite senses at 5 radians a second about z, on top of
        // their bind rotation. At t = 0.6 bone 1 has angle -3, so its turn is w = cos(-1.5) = 0.07
        // and z = sin(-1.5) = -1.00.
        const float angle = (bone == 1 ? -5.0f : 5.0f) * t;
        Quorvan::Quat expected;
        Quorvan::quatMultiply(expected, wheel.bindLocalRotation,
                              Quorvan::Quat{std::cos(angle / 2), 0, 0, std::sin(angle / 2)});
        EXPECT_NEAR(wheel.localRotation.w, expected.w, 1e-5f) << bone;
        EXPECT_NEAR(wheel.localRotation.z, expected.z, 1e-5f) << bone;
    }
    const int pelvis = scene.horseBandit->findBone("pelvis1");
    // The index is used to reach into the bones next, so a missing bone must stop the test here.
    ASSERT_GE(pelvis, 0);
    const Quorvan::Vec3 pelvisScale =
        scene.horseBandit->skeleton->bones[static_cast<size_t>(pelvis)].localScale;
    // This is the bone's own scale, beside the unit's 1.33 checked below; 1.33 * 0.75 = 0.9975.
    EXPECT_FLOAT_EQ(pelvisScale.x, 0.75f);
    EXPECT_FLOAT_EQ(pelvisScale.y, 0.75f);
    EXPECT_FLOAT_EQ(pelvisScale.z, 0.75f);
    // The chase is watched from 110 in front of the rider and 20 over him.
    EXPECT_FLOAT_EQ(f.level.camera().panTarget.z, scene.horseBandit->position.z + 110.0f);
    EXPECT_FLOAT_EQ(f.level.camera().panTarget.y, scene.horseBandit->position.y + 20.0f);
    const Quorvan::Vec3 riderScale = scene.horseBandit->scale;
    EXPECT_EQ((std::vector<float>{riderScale.x, riderScale.y, riderScale.z}), std::vector<float>(3, 1.33f));
    EXPECT_FLOAT_EQ(scene.damsel->position.x, scene.wagon->position.x + 5.0f);
    ASSERT_EQ(scene.helpLetters.letters.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Quorvan::GuiText& letter = *scene.helpLetters.letters[static_cast<size_t>(i)];
        EXPECT_EQ(letter.text, std::string(1, "HELP"[i]));
        // The letters stand 19, 16.5, 14 and 11.5 left of the damsel. Their height swings between
        // 19 and 21 over her, each letter half a radian behind the one before.
        EXPECT_NEAR(letter.x, scene.damsel->position.x + 2.5f * i - 19.0f, 1e-4f);
        EXPECT_NEAR(letter.y, scene.damsel->position.y + 20.0f + std::sin(16.0f * t - 0.5f * i), 1e-4f);
    }
}

TEST(Intro, WithoutThePropsMeshesItPlaysAndWithoutAPlayerItEndsAtOnce) {
    {
        // The inner scope destroys this level before the second one is built.
        IntroLevel bare(false);
        for (int i = 0; i < 900 && bare.intro(); ++i) bare.level.step();
        EXPECT_EQ(bare.intro(), nullptr) << "played to its end";
    }
    IntroLevel f;
    f.level.game().menuStack->closeAllExcept(nullptr, true);
    // Clearing the world takes the player away; the count follows it, so that it holds just what
    // the new scene must leave behind.
    f.level.world().clear();
    const size_t before = f.sceneUnits();
    f.level.game().menuStack->pushMenu(new IntroCutscene());
    f.level.step();
    EXPECT_EQ(f.intro(), nullptr);
    EXPECT_EQ(f.sceneUnits(), before);
}

}  // namespace
