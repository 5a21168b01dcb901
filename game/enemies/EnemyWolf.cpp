/*
 * Drives the wolf through four states: running on a known stretch of floor, rising, falling and
 * dying. Each update first works out where the current velocity would take it, and the state's own
 * update then accepts or corrects that position. The stretch ends found on landing decide when a
 * run must turn, jump or wait, so they have to be found again whenever the floor under the wolf
 * changes. One timer serves both the take-off and the landing. A killing hit only switches to
 * dying; the object is finished later, when the tumbling body meets a solid tile.
 */
#include "game/enemies/EnemyWolf.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr float kRunSpeed = 80.0f;
constexpr float kGravity = 300.0f;

// Without a tile map nothing is solid, so no jump is ever found.
bool solidAt(float x, float y) {
    const TileMap* map = level::tileMap();
    return map && map->getTileAt(x, y, 0.0f, kTileSolid);
}

}  // namespace

EnemyWolf::EnemyWolf(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    health = 2.0f;
    facing = facingFromAxis(unit->rotation);
    velocity = Vec3{kRunSpeed * static_cast<float>(facing), 0.0f, 0.0f};
    playAnimation(unit, Plays::kRun, 0.0f);
    unit->scale = Vec3{1.4f, 1.4f, 1.4f};
    unit->makeMaterialsUnique();
    // The point lies 5 below the unit position, in the floor the wolf stands on and not in the air
    // around it.
    findSpans(Vec3{unit->position.x, unit->position.y - 5.0f, unit->position.z});
    state = kRunning;
    seen = false;
    timer = 0.0f;
    boxHalfExtents = Vec3{2.0f, 5.0f, 0.0f};
}

void EnemyWolf::findSpans(Vec3 at) {
    const TileMap* map = level::tileMap();
    if (!map) {
        // Both ends fall on the same point, so the wolf counts as being at an end whichever way it
        // faces and holds its place.
        spanLeft = spanRight = static_cast<float>(static_cast<int>(at.x));
        return;
    }
    spanLeft = static_cast<float>(map->findFreeSpan(at.x, at.y, at.z, -1, 1));
    spanRight = static_cast<float>(map->findFreeSpan(at.x, at.y, at.z, 1, 1));
}

void EnemyWolf::update(float time, float dt) {
    const Vec3 next = unit->position + velocity * dt;
    if (const GameCamera* camera = level::camera(); camera && camera->camera) {
        const Vec3 s = camera->camera->project(next);
        // Passes for s.x between -0.05 and 1.05. Nothing in the update clears the flag again.
        if (Quorvan::floatAbs(2.0f * s.x - 1.0f) < 1.1f) seen = true;
    }
    switch (state) {
        case kRunning:
            updateRunning(dt, next);
            break;
        case kJumping:
            updateJumping(dt, next);
            break;
        case kDying:
            updateDying(dt, next);
            break;
        default:  // kFalling
            updateFalling(dt, next);
            break;
    }
    updateHitFlash(time, dt);
}

void EnemyWolf::updateRunning(float dt, Vec3 next) {
    const float f = static_cast<float>(facing);
    const Vec3 p = unit->position;
    const bool atEnd = (next.x < spanLeft + 10.0f && f < 0.0f) || (next.x > spanRight - 10.0f && f > 0.0f);
    // When a jump begins, this step's forward movement is kept; otherwise the wolf stays at its
    // old x.
    if (atEnd && !leaveStretchEnd()) next.x = p.x;
    unit->position = next;
    timer -= dt;
    if (timer <= 0.0f) {
        // facing is read again here because leaveStretchEnd may just have turned the wolf. At 160
        // per second squared it needs half a second to go from rest to 80.
        const float target = kRunSpeed * static_cast<float>(facing);
        const float most = 160.0f * dt;
        velocity.x += Quorvan::floatClamp(target - velocity.x, -most, most);
    }
    hurtPlayers();
    faceRunningDirection(dt);
}

bool EnemyWolf::leaveStretchEnd() {
    const float f = static_cast<float>(facing);
    const Vec3 p = unit->position;
    std::vector<Thingy*> behind;
    if (const World* world = level::world()) {
        // The box is 900 wide and starts 10 behind the wolf: at x 1000 facing right it covers 90
        // to 990.
        const float x0 = f > 0.0f ? p.x - 910.0f : p.x + 10.0f;
        world->collectInBox(behind, Vec3{x0, p.y - 200.0f, p.z - 40.0f},
                            Vec3{x0 + 900.0f, p.y + 200.0f, p.z + 40.0f});
    }
    // Anything found behind rules out the jump, so the wolf turns toward it instead. A jump does
    // not need the wolf to have been seen; a turn does.
    if (behind.empty() && timer <= 0.0f && tryJump()) return true;
    // The end margins of 10 on each side meet on a stretch of 20, where a turned wolf would be at
    // the other end at once.
    if ((spanRight - spanLeft > 21.0f || !behind.empty()) && timer <= 0.0f && seen) facing = -facing;
    velocity.x = 0.0f;
    return false;
}

void EnemyWolf::updateJumping(float dt, Vec3 next) {
    // The change of state and the first falling step share one update, so no step is lost between
    // them.
    if (velocity.y < 30.0f) {
        playAnimation(unit, Plays::kFall, 0.15f);
        state = kFalling;
    }
    updateFalling(dt, next);
}

void EnemyWolf::updateFalling(float dt, Vec3 next) {
    const float f = static_cast<float>(facing);
    timer -= dt;
    // While the timer runs the wolf moves only sideways and gravity leaves the take-off speed
    // untouched.
    if (timer > 0.0f)
        next.y = unit->position.y;
    else
        velocity.y -= kGravity * dt;
    unit->position = next;
    hurtPlayers();
    Vec3 normal;
    collideBoxWithTiles(this, normal, Vec3{11.0f, 10.0f, 0.0f}, Vec3{-4.0f * f, 0.0f, 0.0f});
    // A tile touched while still rising does not end the jump; the wolf must have stopped rising
    // as well.
    if (normal.y > 0.0f && velocity.y <= 0.0f) land(next);
    faceRunningDirection(dt);
}

// Landing at 80 leaves 32. After the 0.06 second pause the missing 48 comes back at 160 per second
// squared, in 0.3 seconds.
void EnemyWolf::land(Vec3 at) {
    velocity.y = 0.0f;
    state = kRunning;
    findSpans(Vec3{at.x, at.y - 5.0f, at.z});
    playAnimation(unit, Plays::kLand, 0.05f);
    velocity.x *= 0.4f;
    timer = 0.06f;
}

void EnemyWolf::updateDying(float dt, Vec3 next) {
    unit->position = next;
    velocity.y -= kGravity * dt;
    // facing no longer means a running direction here: the killing hit has set it to the sense of
    // the tumble, at 4 radians per second.
    const float a = -4.0f * static_cast<float>(facing) * dt;
    const Quorvan::Quat tumble{Quorvan::floatCos(a / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(a / 2.0f)};
    Quorvan::Quat turned;
    Quorvan::quatMultiply(turned, unit->rotation, tumble);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;
    // The head is a point 4 above the unit position in the wolf's own frame, so it swings round
    // with the tumble and decides when the body bursts.
    Vec3 head;
    Quorvan::quatRotateVec3(head, unit->rotation, Vec3{0.0f, 4.0f, 0.0f});
    if (solidAt(next.x + head.x, next.y + head.y)) {
        // Its blood and its event's notice came with the killing hit: only the burst is left.
        EnemyDeath burst;
        burst.effect = "animal_death";
        killEnemy(*this, burst, 1);
    }
}

// Tries a climb, then level or raised floor across a gap, then a drop, and takes the first that
// fits. Velocity is written only after the last test of the chosen jump has passed, so a refusal
// leaves the run as it was.
bool EnemyWolf::tryJump() {
    const float f = static_cast<float>(facing);
    const Vec3 p = unit->position;
    bool climbOrGap = true;
    if (solidAt(p.x + 15.0f * f, p.y + 4.0f)) {
        // A wall ahead: climb it when its top is within three cells and the wolf has the headroom.
        int cells = 0;
        for (int k = 1; k <= 3 && cells == 0; ++k) {
            const float y = p.y + 4.0f + 10.0f * static_cast<float>(k);
            // Headroom is tested at each height before the wall itself, so a ceiling over the wolf
            // refuses the climb even when the wall ends at that height.
            if (solidAt(p.x + 5.0f * f, y)) return false;
            if (!solidAt(p.x + 15.0f * f, y)) cells = k;
        }
        if (cells == 0) return false;
        // The speed that rises h under gravity 300 is the root of 600 h, with h 5 above the wall's
        // top cell count: one cell gives h 15 and a speed of about 95, three cells h 35 and about
        // 145.
        velocity.y = Quorvan::floatSqrt(600.0f * (10.0f * static_cast<float>(cells) + 5.0f));
        velocity.x = 48.0f * f;
    } else {
        bool found = false;
        for (int k = 1; k <= 4 && !found; ++k) {
            const float fk = static_cast<float>(k);
            // The columns tried lie 25, 35, 45 and 55 ahead, the nearest first; one counts only if
            // it is solid at floor level, 6 below the unit position.
            const float landing = p.x + 15.0f * f + 10.0f * f * fk;
            if (!solidAt(landing, p.y - 6.0f)) continue;
            for (int h = 10; h <= 40 && !found; h += 10) {
                const float fh = static_cast<float>(h);
                const float y = p.y - 6.0f + fh;
                // The column before the landing must be free at this height too, or the wolf would
                // strike it on the way in.
                if (solidAt(landing, y) || solidAt(landing - 10.0f * f, y)) continue;
                found = true;
                velocity.x = kRunSpeed * f;
                const float flight = 10.0f * (fk + 1.5f) / kRunSpeed;
                // Half of gravity times the flight time brings the wolf back to its starting
                // height. For k = 4 the flight is 55 / 80 = 0.6875 seconds and the speed about
                // 103; for k = 1 the result of about 47 is raised to 70.
                velocity.y = std::max(150.0f * flight, 70.0f);
                const float rise = Quorvan::floatSqrt(600.0f * (fh - 5.0f));
                if (velocity.y < rise) {
                    velocity.y = rise;
                    // A higher landing needs a longer rise, so the forward speed is refitted to
                    // cover the columns in the time to the peak: k = 2 and h = 20 give 20 / 0.316,
                    // about 63.
                    velocity.x = 10.0f * f * fk / Quorvan::floatSqrt((fh - 5.0f) / 150.0f);
                }
            }
        }
        if (!found) {
            // A drop onto lower floor ahead.
            for (int d = 10; d <= 40 && !found; d += 10)
                for (int j = 0; j < 4 && !found; ++j)
                    found = solidAt(p.x + 25.0f * f + 10.0f * f * static_cast<float>(j),
                                    p.y - 6.0f - static_cast<float>(d));
            // One solid tile among the four columns and four depths is enough; with none the wolf
            // stays on its stretch.
            if (!found) return false;
            velocity.x = 56.0f * f;
            velocity.y = 60.0f;
            climbOrGap = false;
        }
    }
    if (climbOrGap)
        playAnimation(unit, Plays::kJump, 0.05f);
    else
        playAnimation(unit, Plays::kDropJump, 0.1f);
    state = kJumping;
    timer = 0.1f;
    return true;
}

int EnemyWolf::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                   Vec3 direction) {
    // The dying state is checked as well as health, so the tumbling body lets shots through until
    // it bursts.
    if (refusesHits(*this, state == kDying)) return 0;
    const Vec3& p = unit->position;
    // From its x to 4 right of it, whatever its facing.
    const BodyBox body = bodyBoxAt(p, kHitSize);
    return strikeEnemy(*this, boxMin, boxMax, damage, body, [&] {
        const float f = static_cast<float>(facing);
        timer = 0.3f;
        state = kDying;
        Vec3 push;
        Quorvan::vec3Normalized(push, direction);
        // The shot's push adds 50 to 80 along its direction, but the vertical speed is then set to
        // 60, so only the sideways part of the push counts.
        velocity += push * Quorvan::randomRange(50.0f, 80.0f);
        playAnimation(unit, Plays::kFallLoop, 0.1f);
        velocity.y = 60.0f;
        // A shot that flies the way the wolf runs gives -1, one that meets it head-on gives 1.
        facing = f * direction.x >= 0.0f ? -1 : 1;  // the sense of the tumble
        const Vec3 middle = queryCentre(boxMin, boxMax);
        spawnBlood(level::world(), middle.x, middle.y, middle.z, bloodSide(direction));
        tellSpawningEventAndForget(*this);
    });
}

void EnemyWolf::hurtPlayers() {
    const Vec3& p = unit->position;
    contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z - 14.0f}, Vec3{p.x + 3.0f, p.y + 6.0f, p.z + 14.0f});
}

// The goal turns local z to +x or -x, the same axis the constructor reads the facing from. Each
// step covers a share of 7 dt of the remaining turn, so the wolf swings round quickly at first and
// then eases in.
void EnemyWolf::faceRunningDirection(float dt) {
    const float half = static_cast<float>(facing) * Quorvan::kPi / 4.0f;  // a quarter turn about y, halved
    const Quorvan::Quat goal{Quorvan::floatCos(half), 0.0f, Quorvan::floatSin(half), 0.0f};
    Quorvan::Quat blended;
    Quorvan::quatSlerp(blended, unit->rotation, goal, 7.0f * dt, false);
    Quorvan::quatNormalize(blended);
    unit->rotation = blended;
}
