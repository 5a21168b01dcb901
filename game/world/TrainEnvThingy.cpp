#include "game/world/TrainEnvThingy.h"

#include <string>

#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"

using Quorvan::Vec3;

namespace {

// Absolute world positions, not relative to the spawn point.
const Vec3 kMonumentPositions[TrainEnvThingy::kSceneryCount] = {
    {0, 20, -300}, {300, 20, -320}, {800, 20, -310}, {1050, 20, -350}, {1250, 20, -290}, {1600, 20, -330},
};

}  // namespace

TrainEnvThingy::TrainEnvThingy(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::TrainScenery) {
    // The object is the scenery's keeper only: its own unit never shows.
    unit->visible = false;
    Quorvan::Scene* scene = level::scene();
    if (!scene) return;
    for (int i = 0; i < sceneryCount; ++i)
        scenery[i] = scene->createUnit("tiles/tiles6/monument" + std::to_string(i + 1), kMonumentPositions[i],
                                       Quorvan::Quat{});
    for (Quorvan::Unit* monument : scenery) monument->setMaterial("trainbg");
}

TrainEnvThingy::~TrainEnvThingy() {
    if (Quorvan::Scene* scene = level::scene())
        for (Quorvan::Unit* monument : scenery) scene->destroyUnit(monument);
}

void TrainEnvThingy::update(float /*time*/, float dt) {
    GameCamera* camera = level::camera();
    const float cx = camera && camera->camera ? camera->camera->position.x : 0.0f;
    for (Quorvan::Unit* monument : scenery) {
        if (!monument) continue;
        float x = monument->position.x - 300.0f * dt;
        if (x < cx - 700.0f) {
            const float u = static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
            x = cx + 700.0f + u * 200.0f;
        }
        monument->position.x = x;
    }
    // Added to, never reset: a long step shakes once and carries its overshoot into the next interval.
    rattleTimer -= dt;
    if (rattleTimer < 0.0f) {
        rattleIndex = (rattleIndex + 1) % 4;
        rattleTimer += kRattleIntervals[rattleIndex];
        if (camera) {
            camera->shakeAmount = 0.4f;
            camera->shakeDecay = 2.0f;
        }
    }
}
