#include "game/enemies/CloneBoss.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/animation/Animation.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/CloneBossHurt.h"
#include "game/enemies/CloneBossInAirState.h"
#include "game/enemies/CloneBossOnGroundState.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Vec3;

const char* const kCloneHandBone =
    "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder|rig_JT_DRV_R_Elbow|rig_JT_DRV_R_Wrist|"
    "rig_JT_DRV_R_Hand";

namespace {

constexpr float kNoRoute = 10000.0f;
constexpr float kReplanTime = 3.0f;
// The route search's bound: levels below the goal's, so a walled layout cannot freeze a frame.
constexpr int kMaxSearchDepth = 12;

// The AI's cell tests: solid tiles only, at the point's own z.
bool solidAt(float x, float y, float z) {
    const TileMap* map = level::tileMap();
    return map && map->getTileAt(x, y, z, kTileSolid) != nullptr;
}

float distance(Vec3 a, Vec3 b) {
    return Quorvan::vec3Length(a - b);
}

// A cell index, held inside a range where the conversion is defined (NaN gives 0).
std::int64_t cellIndex(float v) {
    const float r = roundNearest(v / 10.0f);
    return r == r ? static_cast<std::int64_t>(std::clamp(r, -1.0e9f, 1.0e9f)) : 0;
}

// The cell a point lies in, as one number.
std::int64_t cellKey(Vec3 p) {
    return cellIndex(p.x) * 0x100000000LL + cellIndex(p.y);
}

// A point exactly, as one number: the search's points come from the same sums each time.
std::uint64_t pointKey(Vec3 p) {
    return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.x)) << 32 |
           std::bit_cast<std::uint32_t>(p.y);
}

}  // namespace

CloneBoss::CloneBoss(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    // Drawn in the edge material throughout, made its own with the rest of the opening.
    unit->setMaterial("edge");
    openBoss(*this, frame, 30.0f, Vec3{4.0f, 4.0f, 0.0f});
    unit->scale = Vec3{1.5f, 1.5f, 1.5f};
    const float pink[4] = {1.0f, 0.3f, 0.6f, 1.0f};
    std::copy(pink, pink + 4, colour);
    updateHitFlash(0.0f, 0.01f);
    lowestFloor = unit->position.y;

    if (World* world = level::world(); world && world->levelScene) {
        gunUnit = world->levelScene->createUnit("maingun", Vec3{}, Quorvan::Quat{});
        world->levelScene->attachUnit(unit, gunUnit, kCloneHandBone);
    }
    weapon = new DefaultWeapon(this, gunUnit);
    weapon->targetGroup = ThingyGroup::Players;

    facing = facingFromAxis(unit->rotation);
    targetAngle = currentAngle = static_cast<float>(facing) * kPi / 2.0f;
    playAnimation(unit, PlayerMoves::kIdle, 0.1f);

    auto* ground = new CloneBossOnGroundState(this);
    ground->subHandler = &CloneBossOnGroundState::updateIdle;
    states[kOnGround] = ground;
    states[kInAir] = new CloneBossInAirState(this);
    states[kHurt] = new CloneBossHurt(this);
}

CloneBoss::~CloneBoss() {
    for (CloneBossState*& state : states) {
        delete state;
        state = nullptr;
    }
    delete weapon;
    weapon = nullptr;
    endBoss(*this, frame);
}

PlayerWeapon* CloneBoss::heldWeapon(std::uint64_t serial) const {
    return weapon && weapon->serial == serial ? weapon : nullptr;
}

void CloneBoss::activate() {
    if (!activateBoss(*this, frame)) return;
    std::vector<Thingy*> markers;
    if (World* world = level::world()) world->collectGroup(ThingyGroup::Rails, markers);
    for (const Thingy* marker : markers) {
        waypoints.push_back(marker->unit->position);
        lowestFloor = std::min(lowestFloor, marker->unit->position.y);
    }
}

void CloneBoss::changeState(int index) {
    const float time = unit->timer ? static_cast<float>(unit->timer->total) : 0.0f;
    const int previous = stateIndex;
    states[previous]->exit(time, index);
    states[index]->enter(time, previous);
    stateIndex = index;
}

// ---- The update -----------------------------------------------------------------------------------

void CloneBoss::update(float time, float dt) {
    think(dt);
    if (frame.state != BossState::Dormant || stirred) states[stateIndex]->update(time, dt);
    unit->position += velocity * dt;
    currentAngle = currentAngle * (1.0f - 10.0f * dt) + targetAngle * 10.0f * dt;
    Quorvan::Quat turn{Quorvan::floatCos(currentAngle / 2.0f), 0.0f, Quorvan::floatSin(currentAngle / 2.0f),
                       0.0f};
    Quorvan::quatNormalize(turn);
    unit->rotation = turn;
    contactNormal = Vec3{};
    if (!dying) collideWithTiles();
    if (health > 0.0f) {
        const Vec3 p = unit->position;
        contactDamage(*this, Vec3{p.x - 3.0f, p.y, p.z}, Vec3{p.x + 3.0f, p.y + 15.0f, p.z});
    }
    feedBossBar(frame, *this, dt);
    updateHitFlash(time, dt);
}

void CloneBoss::collideWithTiles() {
    const float h = crouched ? 5.0f : 9.0f;
    const int mask = stateIndex == kOnGround ? kTileSolid | kTileLadderTop : kTileSolid;
    collideBoxWithTiles(this, contactNormal, Vec3{9.0f, 2.0f * h, 0.0f}, Vec3{}, mask);
}

// ---- The AI ---------------------------------------------------------------------------------------

void CloneBoss::think(float dt) {
    jumpButton = false;
    fireButton = false;
    stick = Vec3{};
    switch (frame.state) {
        case BossState::Intro:
            thinkIntro(dt);
            break;
        case kMove:
            thinkMove(dt);
            break;
        case kShoot:
            thinkShoot(dt);
            break;
        default:
            break;
    }
}

void CloneBoss::thinkIntro(float dt) {
    const float before = frame.stateTime;
    frame.stateTime += dt;
    if (frame.stateTime >= 1.0f) stick = Vec3{0.0f, -1.0f, 0.0f};
    if (frame.passed(before, 1.5f)) showBossBar(frame);
    if (frame.stateTime > 2.0f) {
        frame.begin(kMove);
        shotsFired = 0;
        releaseIntroTimers(*this);
        pickWaypoint(true);
    }
}

void CloneBoss::thinkMove(float dt) {
    const Vec3 p = unit->position;
    const float tx = target.x, ty = target.y;
    if (ty - p.y < 2.0f * Quorvan::floatAbs(tx - p.x)) {
        const float ahead = std::clamp(velocity.x, 0.0f, 2000.0f);
        const float behind = std::clamp(velocity.x, -2000.0f, 0.0f);
        if (tx > p.x + 0.07f * ahead)
            stick = Vec3{1.0f, 0.0f, 0.0f};
        else if (tx < p.x + 0.07f * behind)
            stick = Vec3{-1.0f, 0.0f, 0.0f};
    }
    if (stateIndex == kOnGround && Quorvan::floatAbs(p.x - tx) < 2.0f) {
        if (distance(p, goal) < 2.0f) {
            frame.begin(kShoot);
            shotsFired = 0;
            fireTime = 0.0f;
        } else {
            pickWaypoint(false);
        }
    }
    const float side = tx < p.x ? -1.0f : 1.0f;
    if (solidAt(p.x + 6.0f * side, p.y + 3.0f, p.z) &&
        (Quorvan::floatAbs(p.x - tx) > 4.0f || ty > p.y + 1.0f))
        jumpButton = true;
    if (ty > p.y + 15.0f) {
        if (velocity.x * side >= 0.0f) jumpButton = true;
    } else if (stateIndex == kInAir && velocity.y > 0.0f && ty > p.y - 5.0f) {
        jumpButton = true;
    }
    if (stateIndex == kInAir) replanTime = 0.0f;
    replanTime -= dt;
    if (replanTime <= 0.0f && stateIndex == kOnGround) pickWaypoint(false);
}

void CloneBoss::thinkShoot(float dt) {
    frame.stateTime += dt;
    const Vec3 p = unit->position;
    const Thingy* player = nearestPlayer(*this);
    if (player && (player->unit->position.x - p.x) * static_cast<float>(facing) < 0.0f)
        stick.x = static_cast<float>(-facing);
    if (!solidAt(p.x + 6.0f * static_cast<float>(facing), p.y + 3.0f, p.z) &&
        (!player || player->unit->position.y <= p.y + 3.0f))
        stick.y = -1.0f;
    fireTime += dt;
    if (fireTime > 0.2f && shotsFired < 3) {
        fireTime = 0.0f;
        ++shotsFired;
        fireButton = true;
    }
    if (frame.stateTime > 1.1f) {
        frame.state = kMove;
        pickWaypoint(true);
    }
}

void CloneBoss::pickWaypoint(bool newGoal) {
    replanTime = kReplanTime;
    bestCost = kNoRoute;
    const Vec3 p = unit->position;
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) {
        // Nowhere to go (dormant, or a level without markers): it stays and fires where it stands.
        goal = target = p;
        return;
    }
    if (newGoal) {
        const Thingy* player = nearestPlayer(*this);
        if (!player || Quorvan::randomInt() % 3 == 0) {
            const int m = std::max(n - 2, 1);
            const int draw = Quorvan::randomInt() % m;
            waypointIndex = (waypointIndex + 1 + draw) % n;
        } else {
            const Vec3 at = player->unit->position;
            float nearest = kNoRoute;
            const int current = waypointIndex;
            for (int i = 0; i < n; ++i) {
                const float d = distance(waypoints[static_cast<size_t>(i)], at);
                if (i != current && d < nearest) {
                    nearest = d;
                    waypointIndex = i;
                }
            }
        }
        // An index from before the list was cut short stays inside it.
        waypointIndex = std::clamp(waypointIndex, 0, n - 1);
        goal = waypoints[static_cast<size_t>(waypointIndex)];
    }
    const auto spanEnd = [&](float side) {
        for (int k = 1; k <= 9; ++k) {
            const float x = p.x + side * 10.0f * static_cast<float>(k);
            if (!solidAt(x, p.y - 5.0f, p.z) && !solidAt(x, p.y - 15.0f, p.z))
                return Vec3{p.x + side * 10.0f * static_cast<float>(k - 1), p.y, p.z};
        }
        return Vec3{p.x + side * 8000.0f, p.y, p.z};
    };
    spanRight = spanEnd(1.0f);
    spanLeft = spanEnd(-1.0f);
    path_.clear();
    clearNodes();
    searchMap_ = level::tileMap();
    findPath(goal, 0.0f);
}

bool CloneBoss::canReach(Vec3 point) const {
    const float y = unit->position.y;
    const float left = spanLeft.x, right = spanRight.x;
    if (point.y > y + 15.0f) return false;
    if (point.x > right) return false;
    if (point.x < left && point.y > lowestFloor + 15.0f) return false;
    if (point.y >= y - 13.0f) return true;
    return point.x >= right || point.x <= left;
}

void CloneBoss::findPath(Vec3 point, float cost, int depth) {
    if (bestCost < cost) return;
    if (canReach(point)) {
        if (cost < bestCost) {
            target = point;
            bestCost = cost;
        }
        return;
    }
    const Vec3 self = unit->position;
    if (point.y < self.y - 5.0f) {
        const Vec3 left{spanLeft.x - 10.0f, lowestFloor, 0.0f};
        const Vec3 right{spanRight.x + 10.0f, lowestFloor, 0.0f};
        target = distance(right, point) < distance(left, point) ? right : left;
        bestCost = distance(self, target) + cost;
        return;
    }
    if (depth >= kMaxSearchDepth) return;
    // A point searched from before at no higher cost has nothing cheaper to give.
    const std::uint64_t key = pointKey(point);
    int index = findNode(key);
    if (index >= 0 && searchNodes_[static_cast<size_t>(index)].cost <= cost) return;
    if (index < 0) {
        index = addNode(key);
        ledgesAround(point, searchNodes_[static_cast<size_t>(index)]);
    }
    searchNodes_[static_cast<size_t>(index)].cost = cost;

    path_.push_back(cellKey(point));
    // By index: the calls below add nodes, which may move the list.
    const auto at = [this, index]() -> const SearchNode& { return searchNodes_[static_cast<size_t>(index)]; };
    const int count = at().below >= 0 ? at().below : at().count;
    for (int i = 0; i < count; ++i) {
        const Vec3 q = at().ledges[i];
        const float further = cost + distance(q, point);
        // The call's own first tests, made here to spare the call: a dearer route than the best, a
        // point searched from already at no higher cost, a cell on the path.
        if (bestCost < further) continue;
        if (const int seen = findNode(pointKey(q));
            seen >= 0 && searchNodes_[static_cast<size_t>(seen)].cost <= further)
            continue;
        if (std::find(path_.begin(), path_.end(), at().cells[i]) == path_.end())
            findPath(q, further, depth + 1);
    }
    if (at().below >= 0) {
        // The clone stands below the ledge: straight up to the point.
        target = point;
        bestCost = 0.0f;
    }
    path_.pop_back();
}

void CloneBoss::clearNodes() {
    searchNodes_.clear();
    if (slots_.empty())
        slots_.assign(1024, -1);
    else
        std::fill(slots_.begin(), slots_.end(), -1);
}

size_t CloneBoss::slotOf(std::uint64_t key) const {
    // Fibonacci hashing into the power-of-two table, then the next slots in turn.
    // The product's top bits mix every bit of the key (points at whole x share their low bits).
    const std::uint64_t h = (key ^ (key >> 29)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(h >> (64 - std::countr_zero(slots_.size())));
}

int CloneBoss::findNode(std::uint64_t key) const {
    for (size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        const int node = slots_[i];
        if (node < 0) return -1;
        if (searchNodes_[static_cast<size_t>(node)].key == key) return node;
    }
}

int CloneBoss::addNode(std::uint64_t key) {
    if (2 * (searchNodes_.size() + 1) > slots_.size()) {
        // Half full: twice the slots, every node placed again.
        slots_.assign(2 * slots_.size(), -1);
        for (size_t n = 0; n < searchNodes_.size(); ++n) {
            size_t i = slotOf(searchNodes_[n].key);
            while (slots_[i] >= 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = static_cast<int>(n);
        }
    }
    size_t i = slotOf(key);
    while (slots_[i] >= 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = static_cast<int>(searchNodes_.size());
    searchNodes_.push_back(SearchNode{});
    searchNodes_.back().key = key;
    return slots_[i];
}

void CloneBoss::ledgesAround(Vec3 point, SearchNode& node) const {
    const TileMap* map = searchMap_;
    const auto solid = [map](float x, float y, float z) {
        return map && map->getTileAt(x, y, z, kTileSolid);
    };
    // The ends of the point's floor, raised over a step of up to three cells.
    const auto floorEnd = [&](float side) {
        Vec3 end{point.x + side * 100.0f, point.y, point.z};
        for (int k = 1; k <= 9; ++k) {
            if (!solid(point.x + side * 10.0f * static_cast<float>(k), point.y - 5.0f, point.z)) {
                end.x = point.x + side * 10.0f * static_cast<float>(k - 1);
                break;
            }
        }
        for (int rise = 0; rise < 3 && solid(end.x, end.y + 5.0f, end.z); ++rise) end.y += 10.0f;
        return end;
    };
    // Beside each end, the first floor below in each of three columns.
    for (float side : {1.0f, -1.0f}) {
        const Vec3 end = floorEnd(side);
        for (int j = 1; j <= 3; ++j) {
            const float column = end.x + side * 10.0f * static_cast<float>(j);
            for (int i = 1; i <= 3; ++i) {
                if (!solid(column, end.y - 5.0f - 10.0f * static_cast<float>(i), end.z)) continue;
                Vec3 q{column, end.y - 10.0f * static_cast<float>(i), end.z};
                if (j == 1) q.x -= 3.0f;
                if (distance(unit->position, q) < 3.0f) {
                    node.below = node.count;
                    return;
                }
                node.ledges[node.count] = q;
                node.cells[node.count] = cellKey(q);
                ++node.count;
                break;
            }
        }
    }
}

// ---- Shooting and hits ----------------------------------------------------------------------------

bool CloneBoss::shoot() {
    if (!weapon) return false;
    Vec3 turned;
    Quorvan::quatRotateVec3(turned, unit->rotation, unit->getBonePosition(kCloneHandBone));
    const Vec3 hand = unit->position + Quorvan::componentProduct(turned, unit->scale);
    const float f = static_cast<float>(facing);
    Vec3 muzzle = hand + Vec3{2.0f * f, 2.0f, 0.0f};
    muzzle.z = std::clamp(muzzle.z, -4.0f, 4.0f);
    const float feet = unit->position.y;
    if (!crouched) muzzle.y = std::clamp(muzzle.y, feet + 12.5f, feet + 16.0f);
    const float time = unit->timer ? static_cast<float>(unit->timer->total) : 0.0f;
    return weapon->fire(time, muzzle, f, Vec3{0.0f, 1.0f, 0.0f}, Vec3{});
}

int CloneBoss::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                   Vec3 direction) {
    if (refusesHits(*this)) return 0;
    const BodyBox body = bodyBoxAt(unit->position, crouched ? kCrouchedHitSize : kHitSize);
    if (!bodyBoxStruck(body, boxMin, boxMax)) return 0;
    const Vec3 centre = queryCentre(boxMin, boxMax);
    // The hurt runs at every strike before the death: the death sends the hurt's knock-back off in z.
    const auto hurt = [&] {
        damageTaken = static_cast<int>(static_cast<float>(damageTaken) + damage);
        if (damageTaken > 7 || health <= 0.0f) {
            damageTaken = 0;
            if (direction.x == 0.0f) direction.x = unit->position.x - centre.x;
            const int side = direction.x < 0.0f ? -1 : 1;
            if (side == facing)
                playAnimation(unit, PlayerMoves::kHurtBack, 0.05f);
            else
                playAnimation(unit, PlayerMoves::kHurtFront, 0.08f);
            velocity = Vec3{30.0f * static_cast<float>(side), 50.0f, 0.0f};
            changeState(kHurt);
            replanTime = 0.0f;
            if (frame.state == BossState::Dormant) {
                // No waypoints yet, and the activation must still find it dormant.
                stirred = true;
            } else if (frame.state == kShoot) {
                pickWaypoint(true);
                frame.state = kMove;
            }
            // In the intro it keeps the mode (the intro picks the route at its end); moving, the
            // route is searched again on landing.
        }
    };
    const auto die = [this] {
        dying = true;
        velocity.z = -20.0f;
    };
    strikeBody(*this, damage, die, hurt);
    // Blood at every strike, on the side the shot came from (the hurt's side when it had none).
    spawnBlood(level::world(), centre.x, centre.y, centre.z, bloodSide(direction));
    return 1;
}
