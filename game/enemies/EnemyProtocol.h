#pragma once
// The common enemy protocol: what every ordinary enemy and hazard does the same way, so that each
// class states only its own numbers (its boxes, its axis, its death) and calls these:
//   - its first facing, from one local axis of its spawn rotation;
//   - contact damage, a box query on the players (group Players) with damage 1;
//   - the body-box test of a hit, strict in x and y, z never compared;
//   - the strike, once a hit has passed the class's body test: health, "hit", death at or below 0,
//     flash, 1 (a round body or a body of many boxes makes its own test and strikes with it);
//   - the answer of a damageable enemy to a hit: box, then the strike;
//   - the answer of a blocker: the box alone, 1 without any change, so the bullet is spent.
// The death steps themselves (dead flag, effect, blood, drop, the one notification) are in
// game/enemies/EnemyDeath.h.
//
// The dead rule: the world never updates nor strikes an object once its dead flag is set, and every
// answer to a hit refuses, by refusesHits, an object that is dead, out of health or in a state its class
// takes no hits in; so a second killing hit in the same step answers 0, runs no death again and
// notifies nothing twice.

#include <functional>

#include "engine/math/Math.h"
#include "game/enemies/EnemyDeath.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/HitSize.h"

class Thingy;

// The local axes a class may take its facing from: most look along local z; the goomba, the duck
// and the medusa head along local x; the octo and the scanner take their side from local y.
inline constexpr Quorvan::Vec3 kFacingAxisZ{0.0f, 0.0f, 1.0f};
inline constexpr Quorvan::Vec3 kFacingAxisX{1.0f, 0.0f, 0.0f};
inline constexpr Quorvan::Vec3 kFacingAxisY{0.0f, 1.0f, 0.0f};

// +1 when the rotation turns the local axis to a world direction with x > 0, else -1 (exactly 0
// gives -1).
int facingFromAxis(const Quorvan::Quat& rotation, Quorvan::Vec3 localAxis = kFacingAxisZ);

// An axis-aligned box in world space; z is never compared.
struct BodyBox {
    Quorvan::Vec3 min;
    Quorvan::Vec3 max;
};

// The box from (at.x - halfWidth, at.y + bottom) to (at.x + halfWidth, at.y + top).
BodyBox bodyBoxAt(Quorvan::Vec3 at, float halfWidth, float bottom, float top);
// A class's hit size placed at a point: from (at.x + x0, at.y + y0) to (at.x + x1, at.y + y1).
BodyBox bodyBoxAt(Quorvan::Vec3 at, const HitSize& size);

// The query box overlaps the body strictly in x and in y: boxMin.x < body.max.x, boxMax.x >
// body.min.x, and the same in y.
bool bodyBoxStruck(const BodyBox& body, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax);

// Contact damage: World::hitBox on the players with the enemy as attacker, damage 1, kind 0, no
// direction, stopping at the first player that reports a hit. The answer, which callers may ignore;
// 0 without a world.
int contactDamage(Thingy& enemy, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax);

// The one refusal of every answer to a hit: true when the body is dead or out of health, or when its
// class refuses it (classRefuses: a dying mode, a boss outside its fight, a hatch bandit not up). A
// class with a refusal of its own asks this before its body test, since some body tests act (a boss's
// boxes hurt the players, an armour stops the shot).
bool refusesHits(const Thingy& body, bool classRefuses = false);

// The strike of a hit that the class's body test has let through: 0, changing nothing, when
// refusesHits(enemy); otherwise health -= damage, the sound "hit" at the unit position, then struck()
// when given (what the class does at every strike before its death is decided), then die() when
// health is now at or below 0; then hitFlash 1 and the answer 1. What a class does after the flash
// (its blood at every strike) follows the call.
int strikeBody(Thingy& enemy, float damage, const std::function<void()>& die,
               const std::function<void()>& struck = nullptr);

// A damageable enemy's answer to a hit, after the class's own refusals (refusesHits with a dying
// mode, a hidden hatch): 0, changing nothing, when refusesHits(enemy) or the query box misses its
// body; otherwise the strike (strikeBody).
int strikeEnemy(Thingy& enemy, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, const BodyBox& body,
                const std::function<void()>& die);
// The same for an enemy that dies at the killing hit by the death steps (killEnemy), with its blood
// at the centre of the query box, turned by bloodSide(direction).
int strikeEnemy(Thingy& enemy, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, const BodyBox& body,
                EnemyDeath death, Quorvan::Vec3 direction);

// A blocker's answer (the rotating ball, the scanner, the saws): 1 when the query box overlaps its
// box, else 0; no damage, sound or flash.
int blockerHit(const BodyBox& body, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax);
// The hit of the blockers with the 8 x 8 square about the unit position (the platform scanner, the
// saw blades): blockerHit on kBlockerSquare.
int squareBlockerHit(Thingy* self, Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage,
                     int kind, Quorvan::Vec3 direction);

// The side a hit came from, for the blood: -1 when the shot flew toward +x (direction.x >= 0), +1
// otherwise.
int bloodSide(Quorvan::Vec3 direction);
// The centre of a query box: where a killing hit bleeds.
Quorvan::Vec3 queryCentre(Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax);

// The level camera's shake: its amplitude and its decay per second; nothing without a camera.
void shakeCamera(float amount, float decay);

// The player nearest the object's unit (World::findNearest over group Players), or null when there is none
// or no world.
Thingy* nearestPlayer(const Thingy& object);
