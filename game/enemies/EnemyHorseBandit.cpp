/*
 * Gallops a horse and its rider at a fixed ground height, with a state machine that stepState
 * advances once per update. A leap is only an upward speed set there; the gravity and the clamp at
 * groundY in update bring the horse down again. States from kKilled up compare greater than the
 * living ones, which switches off hoof beats, contact damage and further hits. The collapse waits
 * in stepState until a horse killed in the air has landed.
 */
#include "game/enemies/EnemyHorseBandit.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/enemies/HorseRider.h"
#include "game/world/World.h"
#include "game/world/props/Pickup.h"

using Quorvan::Vec3;
using namespace horsebones;

namespace {

constexpr float kHoofBeat = 0.54f;
// Against kGravity this gives a flight of 2 * 93.75 / 300 = 0.625 s, the time after which
// kAirborne restores the jump's speed. At 80 a second the leap spans about 50 and rises nearly 15.
constexpr float kLeapSpeed = 93.75f;
constexpr float kGravity = 300.0f;
constexpr float kDyingTime = 0.699074f;

// The box between two bone points, widened and raised as the boxes of the rider are.
BodyBox spanBox(Vec3 a, Vec3 b, float wide, float below, float above, float z) {
    // Takes the lower and higher of each coordinate, so the bones may come in either order. Points
    // (14, 30) and (10, 42) with wide 1, below 5, above 1 give x 9 to 15 and y 25 to 43, flat at
    // z.
    return BodyBox{Vec3{std::min(a.x, b.x) - wide, std::min(a.y, b.y) - below, z},
                   Vec3{std::max(a.x, b.x) + wide, std::max(a.y, b.y) + above, z}};
}

}  // namespace

EnemyHorseBandit::EnemyHorseBandit(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    initMaterialColours();
    health = 5.0f;
    deathEffectsDone = false;
    facing = facingFromAxis(unit->rotation);
    playAnimation(unit, Plays::kRun, 0.0f);
    unit->makeMaterialsUnique();
    setNextAnimation(unit, Plays::kJump);
    state = kGalloping;
    stateTime = 0.0f;
    boxHalfExtents = Vec3{2.0f, 5.0f, 0.0f};
    unit->scale = Vec3{1.33f, 1.33f, 1.33f};
    // Read once from the spawn position and not from the tiles, so the unit must be placed before
    // it is constructed.
    groundY = unit->position.y;
    velocity = Vec3{80.0f * static_cast<float>(facing), 0.0f, 0.0f};
    boxOffset = Vec3{0.0f, 20.0f, 0.0f};
    hoofTimer = 0.0f;
    // Drawn small from the first frame, before its first update.
    shrinkRider(unit);
}

void EnemyHorseBandit::update(float time, float dt) {
    if (state < kKilled && unit->position.y <= groundY) {
        hoofTimer -= dt;
        if (hoofTimer < 0.0f) {
            // Adding keeps the overshoot: a timer at -0.01 goes to 0.53, and the beat doesn't
            // drift with the step length.
            hoofTimer += kHoofBeat;
            Quorvan::gManagers->soundManager->playSoundAt("horse", unit->position, 1.0f);
        }
    }
    // Runs before the move, so a leap speed set here already lifts the horse in this update.
    stepState(dt);

    const Vec3 old = unit->position;
    // Gravity pulls also on the ground, where the speed keeps growing downward.
    velocity.y -= kGravity * dt;
    Vec3 next = old + velocity * dt;
    if (next.y < groundY) next.y = groundY;
    // The exact comparison holds because the clamp assigns groundY itself. The take-off zeroed
    // hoofTimer and it rests in the air, so the next beat comes a full 0.54 s after this landing
    // sound.
    if (old.y > groundY && next.y == groundY) {
        hoofTimer += kHoofBeat;
        Quorvan::gManagers->soundManager->playSoundAt("horse", old, 1.0f);
    }
    unit->position = next;

    if (state < kKilled) contactBoxes();
    removeHorseOffScreen(*this);
    shrinkRider(unit);
    updateHitFlash(time, dt);
}

void EnemyHorseBandit::stepState(float dt) {
    switch (state) {
        case kGalloping: {
            const Thingy* player = nearestPlayer(*this);
            // Only the x distance counts, so a player behind the horse or far above it sets off
            // the leap too.
            if (player && std::fabs(player->unit->position.x - unit->position.x) < 70.0f) {
                queueNextAnimation(unit, Plays::kRunThenJump);
                state = kWaitingToLeap;
                stateTime = 0.0f;
            }
            break;
        }
        case kWaitingToLeap: {
            // Without the animation the leap comes as if it had begun at once.
            const bool leaping =
                !findAnimation(unit, Plays::kJump.name) || unit->skeleton->isPlaying(Plays::kJump.name);
            if (!leaping) break;
            stateTime += dt;
            // Counted only once the jump plays, this is the run-up before the hooves leave the
            // ground, some 26 units at 80 a second.
            if (stateTime > 0.33f) {
                stateTime = 0.0f;
                // Assigned, not added: on the ground velocity.y has kept falling, to about -300
                // after one second of gallop, and would swallow the leap.
                velocity.y = kLeapSpeed;
                state = kAirborne;
                setLaterSpeed(unit, Plays::kJump, Plays::kJumpLeaving);
                hoofTimer = 0.0f;
            }
            break;
        }
        case kAirborne:
            stateTime += dt;
            if (stateTime > 0.625f) setLaterSpeed(unit, Plays::kJump, Plays::kJump.speed);
            // The flight is over after about 0.625 s, so the rest of the 2 s is a pause on the
            // ground before another leap can be queued. Hoof beats go by height and sound during
            // it.
            if (stateTime > 2.0f) state = kGalloping;
            break;
        case kKilled:
            // Killed in mid-leap it lands first.
            if (unit->position.y > groundY) break;
            stateTime = kDyingTime;
            playAnimation(unit, Plays::kDie, 0.1f);
            state = kDying;
            hitFlash = 1.0f;
            break;
        case kDying:
            horseDyingStep(*this, stateTime, deathEffectsDone, dt);
            break;
        default:
            break;
    }
}

// Reads the bones as they stand after the move. The rider's box is spread over two bones, while
// the other three each sit around one.
void EnemyHorseBandit::contactBoxes() {
    const Vec3 u = unit->position;
    const Vec3 rider = horseBonePoint(unit, kRider), riderHead = horseBonePoint(unit, kRiderHead);
    const Vec3 head = horseBonePoint(unit, kHead), hind = horseBonePoint(unit, kPelvis),
               fore = horseBonePoint(unit, kShoulder);
    const BodyBox rideBox = spanBox(rider, riderHead, 0.0f, 1.0f, 1.0f, u.z);
    contactDamage(*this, rideBox.min, rideBox.max);
    contactDamage(*this, Vec3{head.x - 2.0f, head.y - 3.0f, head.z},
                  Vec3{head.x + 2.0f, head.y + 2.0f, head.z});
    // The quarters reach back and forth by the facing: 2, 5 and 6 times the unit scale.
    const float back = facing > 0 ? 2.66f : 7.98f, ahead = facing > 0 ? 7.98f : 2.66f;
    // Facing +x, the hind box runs from 2.66 behind its bone to 7.98 ahead and the fore box the
    // other way round, so both reach toward the belly. The sizes have the scale 1.33 worked in and
    // must change with it.
    contactDamage(*this, Vec3{hind.x - back, hind.y - 6.65f, hind.z},
                  Vec3{hind.x + ahead, hind.y + 2.66f, hind.z});
    contactDamage(*this, Vec3{fore.x - ahead, fore.y - 6.65f, fore.z},
                  Vec3{fore.x + back, fore.y + 2.66f, fore.z});
}

int EnemyHorseBandit::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                          Vec3 direction) {
    // Shots pass through a horse that is killed already.
    if (refusesHits(*this, state >= kKilled)) return 0;
    const Vec3 u = unit->position;
    const Vec3 head = horseBonePoint(unit, kHead);
    const BodyBox boxes[] = {
        bodyBoxAt(u, 11.0f, 0.0f, 23.0f),
        spanBox(horseBonePoint(unit, kRider), horseBonePoint(unit, kRiderHead), 1.0f, 5.0f, 1.0f, u.z),
        BodyBox{Vec3{head.x - 3.0f, head.y - 4.0f, head.z}, Vec3{head.x + 3.0f, head.y + 3.0f, head.z}},
    };
    // One struck box is enough, and a shot that overlaps several still does its damage once.
    if (std::none_of(std::begin(boxes), std::end(boxes),
                     [&](const BodyBox& box) { return bodyBoxStruck(box, boxMin, boxMax); }))
        return 0;
    return strikeBody(*this, damage, [&] {
        // velocity is left alone, so a leap under way runs on to the ground before the collapse.
        state = kKilled;
        const Vec3 centre = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), centre.x, centre.y, centre.z, bloodSide(direction));
        dropPickup(level::session(), u + Vec3{0.0f, 10.0f, 0.0f});
        // The first of its two notices.
        tellSpawningEventAndKeep(*this);
    });
}
