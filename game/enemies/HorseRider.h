#pragma once
// What the two horse-riding bandits share (EnemyHorseBandit, SpaceHorse): one skeleton holds the horse
// (the chain from "root|pelvis") and its rider (the chain from the root bone "pelvis1"), whose boxes
// follow its bones; the rider is drawn at three quarters of the unit's scale; a killed horse dies held
// red and vanishes into two "bandit_death" effects; a horse far off the screen is removed.
//
// A horse tells its spawning event twice, at the killing hit (tellSpawningEventAndKeep, in each class's
// hit) and at its removal, the end of its dying or its leaving the screen (tellSpawningEventAndForget,
// here), so a removal told already is never told again.

#include "engine/math/Math.h"

namespace Quorvan {
class Unit;
}
class Thingy;

// The bones the horses' boxes follow.
namespace horsebones {
inline constexpr const char* kPelvis = "root|pelvis";
inline constexpr const char* kWaist = "root|pelvis|waist";
inline constexpr const char* kShoulder = "root|pelvis|waist|shoulder";
inline constexpr const char* kNeck = "root|pelvis|waist|shoulder|neck";
inline constexpr const char* kHead = "root|pelvis|waist|shoulder|neck|head";
inline constexpr const char* kRider = "pelvis1";
inline constexpr const char* kRiderNeck = "pelvis1|waist|shoulder|neck";
inline constexpr const char* kRiderHead = "pelvis1|waist|shoulder|neck|head";
}  // namespace horsebones

// A bone's point in the world: its model position turned by the unit's rotation, scaled by the unit's
// scale, from the unit's position (the unit's position for a bone the skeleton lacks).
Quorvan::Vec3 horseBonePoint(const Quorvan::Unit* unit, const char* bone);

// The rider bone's local scale 0.75, when the skeleton has that bone.
void shrinkRider(Quorvan::Unit* unit);

// One step of the dying horse: the time left runs down, the tint is held, the sideways speed brakes
// at 60 per second squared; the two effects once less than 0.08 s are left; below 0 the dead flag
// and the second notice.
void horseDyingStep(Thingy& horse, float& timeLeft, bool& effectsDone, float dt);

// Far off the screen: falling fast (vy < -100) below screen y 2, or moving right beyond screen x 2,
// or left beyond screen x -1. Never while no level camera exists.
bool horseFarOffScreen(const Thingy& horse);

// Removes a living horse that is far off the screen, telling its event; nothing for a dead one.
void removeHorseOffScreen(Thingy& horse);
