// What the playthroughs of the hazard levels show on the way to their ends: in level013 the player
// passes every scanner and saw, the path saws having traced their rails, and rides both rail
// platforms up to the end ledge; in level016 it walks the hall's ceiling upside down past an octo
// that leaps between the surfaces, after the corridor's octo; in level009 the monuments stream past
// and the wheels rattle the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/OctoBattery.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/TrainEnvThingy.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/ScriptedLevel.h"

namespace {

using HazardLevel = testkit::ScriptedLevel;

TEST(HazardLevels, Level013PassesEveryScannerAndSawAndRidesTheRailPlatforms) {
    HazardLevel level("level013");
    // The hazards met, by type, and those seen moving.
    std::set<int> met;
    std::set<int> moved;
    std::map<const Thingy*, Quorvan::Vec3> first;
    // The rail platforms (they live from the level's start) by their start x, and how far each went.
    std::map<int, float> platformTravel;
    std::map<const Thingy*, Quorvan::Vec3> platformStart;
    while (level.run->step()) {
        for (Thingy* t : level.group(ThingyGroup::Platforms)) {
            if (t->typeId != ThingyType::ControlledPlatform) continue;
            const Quorvan::Vec3 start = platformStart.emplace(t, t->unit->position).first->second;
            float& travel = platformTravel[static_cast<int>(start.x)];
            travel = std::max(travel, Quorvan::vec3Length(t->unit->position - start));
        }
        for (Thingy* t : level.group(ThingyGroup::Enemies)) {
            met.insert(t->typeId);
            auto [it, fresh] = first.emplace(t, t->unit->position);
            if (!fresh && Quorvan::vec3Length(t->unit->position - it->second) > 5.0f) moved.insert(t->typeId);
        }
    }
    level.expectEndAlive();
    for (int type : {ThingyType::PlatformScanner, ThingyType::EnemySawBlade, ThingyType::EnemySawBladePath}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(met.count(type));
        EXPECT_TRUE(moved.count(type));
    }
    // The pit saw's rail is drawn by its strips: the rail cells' own meshes are hidden.
    const TileDef* rail = level.run->game().session->tileMap->getTileAt(210, -30, 0, 8);
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(rail->unit, nullptr);
    EXPECT_FALSE(rail->unit->visible);
    // Both platforms carried the player; the second lifted it onto the end ledge.
    ASSERT_EQ(platformTravel.size(), 2u);
    for (const auto& [x, travel] : platformTravel) EXPECT_GT(travel, 60.0f) << x;
    EXPECT_GT(level.player()->unit->position.x, 1840.0f);
    EXPECT_GT(level.player()->unit->position.y, 80.0f);
}

TEST(HazardLevels, Level016WalksTheCeilingPastTheOctos) {
    HazardLevel level("level016");
    int upsideDownSteps = 0;
    float highestUpsideDown = 0.0f;
    std::set<int> octoSides;  // the sides the octos were seen clinging to
    while (level.run->step()) {
        PlayerStandard* p = level.player();
        if (!p) continue;
        if (p->gravityUp.y < -0.5f) {
            ++upsideDownSteps;
            highestUpsideDown = std::max(highestUpsideDown, p->unit->position.y);
        }
        for (Thingy* t : level.group(ThingyGroup::Enemies))
            if (t->typeId == ThingyType::OctoBattery) {
                const auto* octo = static_cast<const OctoBattery*>(t);
                if (Quorvan::vec3Length(octo->jumpVelocity) == 0.0f) octoSides.insert(octo->side);
            }
    }
    level.expectEndAlive();
    EXPECT_GT(upsideDownSteps, 200);
    EXPECT_GT(highestUpsideDown, 84.0f);           // its feet on the hall's ceiling
    EXPECT_GT(level.player()->gravityUp.y, 0.5f);  // upright again past the field
    EXPECT_EQ(octoSides, (std::set<int>{OctoBattery::kFloor, OctoBattery::kCeiling}));
    EXPECT_EQ(level.player()->health, 4.0f);
}

TEST(HazardLevels, Level009StreamsTheMonumentsPastAndRattles) {
    HazardLevel level("level009");
    int shakes = 0;
    float lastShake = 0.0f;
    int wraps = 0;
    std::vector<float> lastX;
    while (level.run->step()) {
        const std::vector<Thingy*> scenery = level.group(ThingyGroup::TrainScenery);
        if (scenery.size() != 1) continue;
        const auto* train = static_cast<const TrainEnvThingy*>(scenery[0]);
        // The camera decays the shake in the step that starts it: a rattle is a rise.
        const float shake = level.run->game().session->gameCamera->shakeAmount;
        if (shake > lastShake + 0.01f) ++shakes;
        lastShake = shake;
        for (int i = 0; i < TrainEnvThingy::kSceneryCount; ++i) {
            const float x = train->scenery[i]->position.x;
            if (lastX.size() == TrainEnvThingy::kSceneryCount && x > lastX[i]) ++wraps;
        }
        lastX.clear();
        for (int i = 0; i < TrainEnvThingy::kSceneryCount; ++i)
            lastX.push_back(train->scenery[i]->position.x);
    }
    level.expectEndAlive();
    EXPECT_GT(shakes, 20);
    EXPECT_GT(wraps, 6);
}

}  // namespace
