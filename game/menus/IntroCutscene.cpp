/*
 * Plays the opening chase from two clocks: totalClock drives the wagon's jolts, the wheels and the
 * letters, while stageClock times the current stage and is zeroed at each change. Each update
 * first checks that there is still a scene to play, then moves the bandit and places wagon, damsel
 * and letters from him in that order. The stage step comes after that and leads the hero through
 * the input override.
 */
#include "game/menus/IntroCutscene.h"

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/world/Thingy.h"
#include "game/world/player/Player.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

constexpr float kChaseTime = 3.0f;
constexpr float kHoldTime = 0.5f;

}  // namespace

IntroCutscene::IntroCutscene() {
    menuId = kMenuIntroCutscene;
    // The three units start at the offsets that update keeps: the wagon 40 behind the bandit and 5
    // above him, the damsel 5 ahead of the wagon and 5 above it. Nothing jumps in the first step.
    props.create(damsel, "damsel", Vec3{-240, 15, 0}, yRotation(-kPi / 4));
    if (damsel) playAnimation(damsel, Plays::kWave, 0.0f);
    props.create(horseBandit, "horsebandit", Vec3{-205, 5, 0}, yRotation(kPi / 2));
    props.create(wagon, "wagon", Vec3{-245, 10, 0}, Quorvan::Quat{});
    if (horseBandit) {
        playAnimation(horseBandit, Plays::kRun, 0.0f);
        horseBandit->scale = Vec3{1.33f, 1.33f, 1.33f};
        // The rider sits smaller on the horse; a mesh without that bone keeps its size.
        const int pelvis = horseBandit->findBone("pelvis1");
        if (pelvis >= 0 && horseBandit->skeleton)
            horseBandit->skeleton->bones[static_cast<size_t>(pelvis)].localScale = Vec3{0.75f, 0.75f, 0.75f};
    }
    player.takeControls(Vec3{});
}

IntroCutscene::~IntroCutscene() {
    player.releaseControls();
    releaseCameraPan();
    props.destroyAll();
    helpLetters.destroyAll();
}

void IntroCutscene::close() {
    player.releaseControls();
}

void IntroCutscene::update(float /*time*/, float dt, bool /*isTop*/) {
    using namespace Quorvan;
    stageClock += dt;
    totalClock += dt;
    // Behind the title the level only stands as a backdrop; without a hero, or once the props are
    // gone (a restart or the next level under the scene), there is no scene.
    if (level::menus()->hasMenu(kMenuTitle) || player.ref.empty() || props.gone()) {
        // Has to leave before the units are used: once the props are gone their slots are null,
        // and the code below reads them unchecked.
        finished = true;
        return;
    }
    const float t = totalClock;
    SoundManager* sound = gManagers->soundManager;

    hoofTimer -= dt;
    if (hoofTimer < 0.0f) {
        // Adding the period keeps the overshoot, so the beats do not drift: at -0.01 the next wait
        // is 0.59 s.
        hoofTimer += 0.6f;
        sound->playSoundAt("horse", horseBandit->position, 1.0f);
    }

    horseBandit->position.x += 100.0f * dt;
    const Vec3 bandit = horseBandit->position;
    // Negative halves are cut off, so the jolts only lift the wagon, by 0.4 at most.
    const float a = std::max(floatSin(48.0f * t), 0.0f), b = std::max(floatSin(37.0f * t), 0.0f);
    wagon->position = Vec3{bandit.x - 40.0f, bandit.y + 5.0f + 0.2f * a + 0.2f * b, bandit.z};
    if (wagon->skeleton && wagon->skeleton->boneCount >= 3) {
        turnBone(wagon, 1, -5.0f * t, Vec3{0, 0, 1});  // the wheels about their axles
        turnBone(wagon, 2, 5.0f * t, Vec3{0, 0, 1});
    }
    damsel->position = wagon->position + Vec3{5, 5, 0};
    helpLetters.place(damsel->position, t, 19.0f, 20.0f);

    GameCamera* camera = level::camera();
    const float cameraX = camera && camera->camera ? camera->camera->position.x : 0.0f;
    Player* hero = player.get();
    if (stage == 0) {
        if (hero) hero->teleport(-300, 5, 0);
        // The view falls behind the bandit by 20 a second: 10 at the start, 70 after 3 s.
        if (camera)
            camera->setPanTarget(bandit.x - 10.0f - 20.0f * stageClock, bandit.y + 20.0f, bandit.z + 110.0f,
                                 0);
        if (stageClock > kChaseTime) {
            stage = 1;
            stageClock = 0.0f;
            if (hero) hero->teleport(cameraX - 100.0f, 5, 0);
            player.setStick(Vec3{1, 0, 0});
        }
    } else if (stage == 1) {
        // A hero who is gone ends the run at once; otherwise the scene would wait for him without
        // end.
        if (!hero || hero->unit->position.x > cameraX - 25.0f) {
            stage = 2;
            stageClock = 0.0f;
            player.setStick(Vec3{});
            sound->fadeToMusic("spaceground");
        }
    } else if (stageClock > kHoldTime) {
        finished = true;
    }

    const int frame = gManagers->renderer->updateCounter;
    damsel->update(frame);
    horseBandit->update(frame);

    const VirtualController& pad = *menuPad();
    // Tested after the stage step, so a press in the very update that stops the hero no longer
    // skips.
    if ((pad.pressed(pad.confirmMask) || mousePressed()) && stage < 2) {
        if (Session* session = level::session()) session->restartRequested = true;
        finished = true;
        sound->fadeToMusic("spaceground");
    }
}
