#include "game/menus/EndingCutscene.h"

#include "engine/animation/Animation.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/StageClearMenu.h"
#include "game/world/Thingy.h"
#include "game/world/player/Player.h"

using Quorvan::kPi;
using Quorvan::Vec3;

EndingCutscene::EndingCutscene() {
    menuId = kMenuEndingCutscene;
    props.create(damsel, "damsel", damselSpot, yRotation(-kPi / 2));
    if (damsel) playAnimation(damsel, Plays::kThank, 0.0f);
    player.takeControls(Vec3{1, 0, 0});
    const Player* hero = player.get();
    cameraPoint = (hero ? hero->unit->position : damselSpot - Vec3{20, 0, 0}) + Vec3{35, 20, 120};
}

EndingCutscene::~EndingCutscene() {
    if (Quorvan::Timer* timer = gameTimer()) timer->release(this);
    player.releaseControls();
    releaseCameraPan();
    props.destroyAll();
    thanksLetters.destroyAll();
}

void EndingCutscene::update(float /*time*/, float dt, bool /*isTop*/) {
    stageClock += dt;
    totalClock += dt;
    // No level scene, or a restart or the next level under the scene took the damsel: nothing is
    // left to play, and the destructor hands back the controls, the camera and the hold on "game".
    if (props.gone()) {
        finished = true;
        return;
    }
    thanksLetters.place(damsel->position, totalClock, 29.0f, 30.0f);
    Player* hero = player.get();

    switch (stage) {
        case 0: {
            if (hero) easeCameraPoint(cameraPoint, hero->unit->position + Vec3{35, 20, 120}, 3.0f * dt);
            player.setStick(Vec3{1, 0, 0});
            if (!hero || hero->unit->position.x > damselSpot.x - 20.0f) {
                player.setStick(Vec3{});
                stage = 1;
                stageClock = 0.0f;
            }
            break;
        }
        case 1:
            if (stageClock > 0.8f) thanksLetters.fade(3.0f * dt);
            if (stageClock > 1.3f) {
                stage = 2;
                stageClock = 0.0f;
                // A damsel without the kiss just stands.
                playAnimation(damsel, Plays::kKiss, 0.1f);
            }
            break;
        case 2:
            if (hero) {
                const float k = 3.0f * dt;
                damsel->position =
                    damsel->position * (1.0f - k) + (hero->unit->position + Vec3{10, 0, 0}) * k;
            }
            if (stageClock > 1.0f) {
                // The world freezes for the last stage clear, and stays frozen while this scene lives.
                if (Quorvan::Timer* timer = gameTimer()) timer->hold(this);
                openCameraBounds();
                stage = 3;
                stageClock = 0.0f;
            }
            break;
        case 3:
            if (stageClock > 0.5f) {
                level::menus()->pushMenu(new StageClearMenu());
                stage = 4;
            }
            break;
        default:
            break;
    }
    damsel->update(Quorvan::gManagers->renderer->updateCounter);
}
