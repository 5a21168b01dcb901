/*
 * Plays the scene as a chain of numbered stages. Each update advances both clocks, makes sure the
 * props still exist, and runs the method of the current stage, which moves the units, steers the
 * hero through the stick and decides when the stage is over. A stage change takes effect on the
 * following update. The hero is looked up afresh each time and may be null, so each stage that
 * uses him has a way on without him.
 */
#include "game/menus/SpaceCutscene.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/menus/MenuTable.h"
#include "game/menus/StageClearMenu.h"
#include "game/world/Effects.h"
#include "game/world/Thingy.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

namespace {

const char* const kGunBone =
    "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder|rig_JT_DRV_R_Elbow|"
    "rig_JT_DRV_R_Wrist|rig_JT_DRV_R_Hand";

// On his walk to the rocket the view's middle stands 40 ahead of the hero, 110 before him. His
// stride reaches some 5.5 behind him: where the view is too narrow for that (5:4), its middle
// stands nearer ahead of him, so that his back keeps 3.5 or more inside the left edge.
constexpr float kRocketWalkLead = 40.0f;
constexpr float kRocketWalkDistance = 110.0f;
constexpr float kHeroBackInside = 9.0f;

float rocketWalkLead() {
    const GameCamera* camera = level::camera();
    if (!camera) return kRocketWalkLead;
    // With a half width of 45 the lead is 36: the hero stands 36 left of the middle and his back,
    // 5.5 further, is 3.5 inside the edge. From a half width of 49 the full 40 applies.
    return std::min(kRocketWalkLead, camera->halfViewAt(kRocketWalkDistance).width - kHeroBackInside);
}

}  // namespace

SpaceCutscene::SpaceCutscene() {
    using namespace Quorvan;
    menuId = kMenuSpaceCutscene;
    const Vec3 a = liftAnchor;
    props.create(damsel, "damsel", a + Vec3{0, 2, 0}, yRotation(-kPi / 4));
    if (damsel) playAnimation(damsel, Plays::kWave, 0.0f);
    props.create(lift, "ufolift", a, Quat{});
    props.create(ufo, "ufo", a + Vec3{0, 50, 0}, Quat{});
    props.create(rocket, "rocketplayer", Vec3{a.x + 40, 30, 0}, yRotation(kPi / 2));
    if (rocket) {
        rocket->scale = Vec3{1.3f, 1.3f, 1.3f};
        playAnimation(rocket, Plays::kForward, 0.0f);
        // The gun hangs on the rocket's hand and goes with it.
        Unit* gun = props.scene->createUnit("maingun", Vec3{}, Quat{});
        props.scene->attachUnit(rocket, gun, kGunBone);
    }
    player.takeControls(Vec3{1, 0, 0});
    const Player* hero = player.get();
    // Without a hero the camera point starts as if he stood at the spot that ends the first walk,
    // 120 left of the lift: (230, 5, 0), which gives (250, 25, 110).
    cameraPoint = (hero ? hero->unit->position : Vec3{a.x - 120, a.y, 0}) + Vec3{20, 20, 110};
}

SpaceCutscene::~SpaceCutscene() {
    // A continuous effect ends when its holder says so.
    if (exhaust) exhaust->finished = true;
    exhaust.reset();
    player.releaseControls();
    releaseCameraPan();
    props.destroyAll();
    helpLetters.destroyAll();
}

// Turns the exhaust by the rocket's rotation combined with the bone's. The bone position is
// relative to the rocket, so it is moved 6 along z, rotated with the rocket and only then added to
// the rocket's position.
void SpaceCutscene::placeExhaust() {
    using namespace Quorvan;
    if (!exhaust) return;
    const int bone = rocket->findBone("rocket");
    Quat turn = rocket->rotation;
    Vec3 at = rocket->position;
    if (bone >= 0) {
        quatMultiply(turn, rocket->rotation, rocket->getBoneRotation(bone));
        Vec3 offset;
        quatRotateVec3(offset, rocket->rotation, rocket->getBonePosition("rocket") + Vec3{0, 0, 6});
        at += offset;
    }
    exhaust->setRotation(turn.w, turn.x, turn.y, turn.z);
    exhaust->setPosition(at.x, at.y, at.z);
}

void SpaceCutscene::update(float /*time*/, float dt, bool /*isTop*/) {
    stageClock += dt;
    totalClock += dt;
    const int frame = Quorvan::gManagers->renderer->updateCounter;
    // No level scene, or a restart or the next level under the scene took the props: nothing is
    // left to play, and the destructor hands back the controls, the camera and the exhaust.
    if (props.gone()) {
        finished = true;
        return;
    }
    // The damsel is used here and in the stages without a null test; the check for lost props
    // above is what allows it.
    helpLetters.place(damsel->position, totalClock, 19.0f, 20.0f);
    Player* hero = player.get();
    const float k = 3.0f * dt;
    switch (stage) {
        case 0:
            walkToLift(hero, k);
            break;
        case 1:
            raiseLift(hero, dt, k);
            break;
        case 2:
            flyOffSaucer(dt);
            break;
        case 3:
            walkToRocket(hero, k);
            break;
        case 4:
            liftOff(hero, dt);
            break;
        default:
            break;
    }
    // Comes after the stage, so the damsel is updated at the position this step gave her.
    damsel->update(frame);
}

void SpaceCutscene::nextStage() {
    ++stage;
    stageClock = 0.0f;
}

void SpaceCutscene::walkToLift(Player* hero, float k) {
    const Vec3 a = liftAnchor;
    if (hero) easeCameraPoint(cameraPoint, hero->unit->position + Vec3{20, 20, 110}, k);
    player.setStick(Vec3{1, 0, 0});
    // The hero has to pass x = 230 with the lift at 350. Without him the stage ends on its first
    // update.
    if (!hero || hero->unit->position.x > a.x - 120.0f) nextStage();
}

void SpaceCutscene::raiseLift(const Player* hero, float dt, float k) {
    const Vec3 a = liftAnchor;
    easeCameraPoint(cameraPoint, a + Vec3{-10, 30, 150}, k);
    // After 0.6 s the lift climbs 20 a second, so the marks below are passed at about 2.1 s
    // (letters hidden), 2.6 s (damsel hidden) and 2.85 s (lift hidden, stage over). The saucer
    // waits at a height of 50, just above the last mark.
    if (stageClock > 0.6f) lift->position.y += 20.0f * dt;
    damsel->position.y = lift->position.y + 2.0f;
    if (hero && hero->unit->position.x > a.x - 70.0f) player.setStick(Vec3{});
    if (lift->position.y > a.y + 30.0f) helpLetters.setVisible(false);
    if (lift->position.y > a.y + 40.0f) damsel->visible = false;
    if (lift->position.y > a.y + 45.0f) {
        lift->visible = false;
        nextStage();
    }
}

void SpaceCutscene::flyOffSaucer(float dt) {
    const Vec3 a = liftAnchor;
    if (stageClock > 0.4f) {
        const float u = stageClock - 0.4f;
        // The saucer rises and sways at once but moves right only after another 0.8 s, and ever
        // faster: at a stage clock of 2.2, u is 1.8 and v is 1, so it is 200 to the right. At u =
        // 0 the formula gives the position set in the constructor, so there is no jump.
        const float v = std::max(u - 0.8f, 0.0f);
        ufo->position =
            Vec3{a.x + 200.0f * v * v, a.y + 50.0f + 15.0f * u + 3.0f * Quorvan::floatSin(2.0f * u), a.z};
    }
    easeCameraPoint(cameraPoint, a + Vec3{0, 60, 190}, 2.0f * dt);
    if (stageClock > 3.0f) nextStage();
}

void SpaceCutscene::walkToRocket(const Player* hero, float k) {
    if (hero)
        easeCameraPoint(cameraPoint, hero->unit->position + Vec3{rocketWalkLead(), 20, kRocketWalkDistance},
                        k);
    if (stageClock > 1.5f) player.setStick(Vec3{1, 0, 0});
    // Without a hero the lift-off comes when the walk would have begun.
    if (!(hero ? rocket->position.x < hero->unit->position.x : stageClock > 1.5f)) return;
    player.setStick(Vec3{});
    nextStage();
    // This position is only a start; from the next update placeExhaust sets it from the rocket's
    // bone.
    if (Quorvan::Scene* scene = props.scene)
        exhaust.reset(spawnEffect(scene, "rocket", rocket->position + Vec3{-10, 0, 0}, rocket->rotation));
    Quorvan::gManagers->soundManager->playSound("boss2fire", 1.0f);
}

void SpaceCutscene::liftOff(Player* hero, float dt) {
    if (stageClock > 1.0f) rocket->position += Vec3{200.0f * dt, 40.0f * dt, 0};
    if (hero) {
        hero->unit->visible = false;
        // The hidden hero follows the rocket after it has moved. This must come before the push
        // below, because the StageClearMenu constructor takes its camera target from the player's
        // position at that moment.
        hero->teleport(rocket->position.x, rocket->position.y, rocket->position.z);
    }
    openCameraBounds();
    // Runs after the rocket's move; placed earlier, the flame would trail one step behind.
    placeExhaust();
    if (stageClock > 1.6f) {
        level::menus()->pushMenu(new StageClearMenu());
        // No stage method runs for 5, so liftOff is not called again and the stage clear is pushed
        // only once.
        stage = 5;
    }
}
