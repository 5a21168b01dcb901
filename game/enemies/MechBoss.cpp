/*
 * Runs the boss as a state machine: update hands each step to the handler of frame.state, while
 * frame.step and frame.stateTime mark the place within that state. After the intro, waits
 * alternate with attacks picked by chooseAttack, until a killing hit begins the death. The
 * handlers set fist colour targets and the punch's reach weight; updateHitFlash, last in each
 * step, eases the colours and writes them into the materials. The platforms and the steered player
 * are kept by ref and resolved again at each use, as either may leave the world before the boss
 * does.
 */
#include "game/enemies/MechBoss.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/BossHackPlatform.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyMotion.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "game/world/player/PlayerInput.h"

using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

const char* const kNeck = "bandit_rig|slaveskeleton|pelvis|waist|shoulder|neck";
const char* const kRightFinger =
    "bandit_rig|slaveskeleton|pelvis|waist|shoulder|r_collar|r_shoulder|r_elbow|r_wrist|r_hand|r_finger1";
const char* const kLeftFinger =
    "bandit_rig|slaveskeleton|pelvis|waist|shoulder|l_collar|l_shoulder|l_elbow|l_wrist|l_hand|l_finger1";

constexpr float kBodyColour[4] = {0.82f, 0.85f, 0.85f, 1.0f};
constexpr float kAccentTarget[4] = {1.0f, 1.0f, 0.3f, 1.0f};
constexpr float kChargedFist[4] = {0.9f, 0.5f, 0.5f, 1.0f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The head leans to the play plane: contact above this z, hits from it on.
constexpr float kPlayPlaneZ = -8.0f;
// The punch reaches at most this far to either side.
constexpr float kReach = 99.0f;
constexpr float kParkDepth = 100.0f;
// The death's removal height, an absolute world height.
constexpr float kSunkY = -150.0f;

void playUnplaced(const char* sound) {
    Quorvan::gManagers->soundManager->playSound(sound, 1.0f);
}

void copyColour(float* to, const float* from) {
    std::copy(from, from + 4, to);
}

// colour eased toward target by the share k.
void easeColour(float* colour, const float* target, float k) {
    k = std::min(k, 1.0f);  // a share above 1 (a very long step) would carry it past the target
    // Each call closes the share k of the remaining gap, so the change slows as it nears the
    // target: 0.82 eased toward 0.9 with k 0.05 gives 0.824.
    for (int i = 0; i < 4; ++i) colour[i] = colour[i] * (1.0f - k) + target[i] * k;
}

}  // namespace

MechBoss::MechBoss(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    openBoss(*this, frame, 17.0f, Vec3{4.0f, 4.0f, 0.0f});

    const Vec3 p = unit->position;
    if (World* world = level::world()) {
        // A platform the factory could not make stays an empty ref, which every use skips.
        const Vec3 parked{p.x, p.y - kParkDepth, p.z};
        leftPlatform = world->ref(world->spawnThingy(ThingyType::BossHackPlatform, "", parked, Quat{}, 0));
        rightPlatform = world->ref(world->spawnThingy(ThingyType::BossHackPlatform, "", parked, Quat{}, 0));
    }
    playAnimation(unit, Plays::kStart, 0.0f);

    // A child the content lacks is left out; the mix then runs on what it has.
    for (const AnimationPlay* m : Plays::kPunchMixes)
        if (Quorvan::AnimationMixState* mix = createMixState(unit, *m)) {
            setNextAnimation(unit, *m);
            // The pointers are kept so that updatePunch can write the near and far weights into
            // every mix at each step.
            punchMixes.push_back(mix);
        }
    setNextAnimation(unit, Plays::kIntro);
    setNextAnimation(unit, Plays::kClap);

    unit->scale = Vec3{1.1f, 1.1f, 1.1f};
    copyColour(colour, kBodyColour);

    demolishMin = Vec3{p.x - 200.0f, p.y, p.z};
    demolishMax = Vec3{p.x + 200.0f, p.y + 100.0f, p.z};
    if (const TileMap* tiles = level::tileMap()) {
        // The ray climbs from 30 below the boss to find the floor. The box then begins 19 above
        // the point it hits, which spares what the boss stands on: with the floor at y 0 the box
        // spans 19 to 119. Without a hit the box keeps the boss's own height as its bottom.
        const TileRayHit floor = tiles->raycast(Vec3{p.x, p.y - 30.0f, p.z}, Vec3{p.x, p.y + 200.0f, p.z});
        if (floor.hit) {
            demolishMin.y = floor.point.y + 19.0f;
            demolishMax.y = demolishMin.y + 100.0f;
        }
    }
    demolishTimer = 0.0f;
    // The scan starts at the top left corner and runs at z 0, not at the boss's own depth, so it
    // asks for the tiles at z 0.
    demolishCursor = Vec3{demolishMin.x, demolishMax.y, 0.0f};

    neckBone = unit->findBone(kNeck);
    punchAttacks = -1;
    // The fists and the accent start at the body colour, so their first easing sets out from
    // there. This must come before the call below, which reads these arrays and writes them into
    // the materials.
    for (float* c : {leftFistColour, rightFistColour, leftFistTarget, rightFistTarget, accentColour})
        copyColour(c, colour);
    MechBoss::updateHitFlash(0.0f, 0.01f);  // named: a constructor runs its own class's version
}

MechBoss::~MechBoss() {
    releaseSteering();
    endBoss(*this, frame);
}

void MechBoss::activate() {
    activateBoss(*this, frame, false);
}

void MechBoss::update(float time, float dt) {
    // This runs in the intro, the waits, the attacks and the death alike, so the clearing goes on
    // while the boss sinks.
    if (frame.state != BossState::Dormant) demolishTiles(dt);
    switch (frame.state) {
        case BossState::Intro:
            updateIntro(dt);
            break;
        case BossState::Wait:
            updateWait(dt);
            break;
        case kPunch:
            updatePunch(dt);
            break;
        case kClap:
            updateClap(dt);
            break;
        case kMouthFire:
            updateMouthFire(dt);
            break;
        case BossState::Death:
            updateDeath(dt);
            break;
        default:
            break;
    }
    // This is asked after the handler has run, so a state begun in this very step already decides
    // whether the head hurts.
    if (frame.fighting()) {
        easeColour(accentColour, kAccentTarget, 3.0f * dt);
        const Vec3 h = headPoint();
        if (h.z > kPlayPlaneZ)
            contactDamage(*this, Vec3{h.x - 7.0f, h.y + 3.0f, h.z}, Vec3{h.x + 7.0f, h.y + 50.0f, h.z});
    }
    feedBossBar(frame, *this, dt);
    updateHitFlash(time, dt);
}

// ---- Bones, players and platforms ---------------------------------------------------------------

Vec3 MechBoss::headPoint() const {
    Vec3 neck;
    if (unit->skeleton && neckBone >= 0 && neckBone < unit->skeleton->boneCount)
        neck = unit->skeleton->bones[static_cast<size_t>(neckBone)].modelPosition;
    Vec3 offset;
    // The offset is turned with the neck but not scaled, so its length stays the same at any unit
    // scale. It decides when the head counts as leaning in: with an unturned neck at world z -20
    // the point lies at -5, within reach of the play plane, and with the neck at -25 it lies at
    // -10, out of reach.
    Quorvan::quatRotateVec3(offset, unit->getBoneRotation(neckBone), Vec3{0.0f, -3.0f, 15.0f});
    return Quorvan::componentProduct(neck, unit->scale) + unit->position + offset;
}

Vec3 MechBoss::mouthPoint() const {
    Vec3 neck;
    if (unit->skeleton && neckBone >= 0 && neckBone < unit->skeleton->boneCount)
        neck = unit->skeleton->bones[static_cast<size_t>(neckBone)].modelPosition;
    Vec3 offset;
    Quorvan::quatRotateVec3(offset, unit->getBoneRotation(neckBone), Vec3{0.0f, 8.0f, 13.0f});
    return Quorvan::componentProduct(neck, unit->scale) + unit->position + offset;
}

BossHackPlatform* MechBoss::platform(bool left) const {
    World* world = level::world();
    if (!world) return nullptr;
    // The cast holds because both refs are filled only in the constructor, from spawns of this one
    // type. The result can be null at any call, so callers test it each time.
    return static_cast<BossHackPlatform*>(world->resolve(left ? leftPlatform : rightPlatform));
}

void MechBoss::parkPlatforms() {
    const Vec3 p = unit->position;
    for (bool left : {true, false})
        if (BossHackPlatform* platform = this->platform(left))
            platform->place(p.x, p.y - kParkDepth, p.z, 1.0f, 1.0f, 1.0f);
}

Player* MechBoss::nearestPlayerObject() const {
    return asPlayer(nearestPlayer(*this));
}

// The caller makes the draw before it is known whether a player exists, so the random sequence
// advances alike in both cases.
float MechBoss::playerOffset(float draw) const {
    const Player* player = nearestPlayerObject();
    return player ? player->unit->position.x - unit->position.x : draw;
}

void MechBoss::steer(Player* player) {
    if (!player || !player->input) return;
    player->input->overrideActive = true;
    if (World* world = level::world()) steeredPlayer = world->ref(player);
}

void MechBoss::releaseSteering() {
    World* world = level::world();
    // An empty ref makes a second call do nothing, so both the end of the intro and the destructor
    // may call this.
    if (!world || steeredPlayer.empty()) return;
    if (Player* player = asPlayer(world->resolve(steeredPlayer)); player && player->input) {
        player->input->overrideActive = false;
        // steer leaves the stick as it finds it, so a push left here would come back with the next
        // override.
        player->input->overrideStick = Vec3{};
    }
    steeredPlayer = ThingyRef{};
}

void MechBoss::setFistTargets(const float c[4]) {
    copyColour(leftFistTarget, c);
    copyColour(rightFistTarget, c);
}

void MechBoss::playMix(const AnimationPlay& left, const AnimationPlay& right, float blend) {
    // The side comes from punchLeft, so a caller that changes sides must set it before calling
    // this.
    playAnimation(unit, punchLeft ? left : right, blend);
}

// ---- Demolition ----------------------------------------------------------------------------------

void MechBoss::demolishTiles(float dt) {
    demolishTimer += dt;
    if (demolishTimer <= 0.2f) return;
    demolishTimer = 0.0f;
    TileMap* tiles = level::tileMap();
    if (!tiles) return;
    // The cursor is the member itself, so each scan resumes where the last one stopped. Once it
    // has passed the bottom row neither loop runs again, and a tile that appears behind it stays.
    // With a box from 19 to 119 the rows tried are 119, 109 and so on down to 29, each with 40
    // places 10 apart.
    Vec3& c = demolishCursor;
    while (c.y > demolishMin.y) {
        while (c.x < demolishMax.x) {
            if (tiles->getTileAt(c.x, c.y, c.z, kTileSolid)) {
                tiles->destroyTileAt(c.x, c.y, c.z, 200000.0f);
                // A solid cell that never breaks (a door's, an object's own tile) is passed over:
                // waiting on it would end the demolition there for good.
                if (!tiles->getTileAt(c.x, c.y, c.z, kTileSolid)) {
                    shakeCamera(1.0f, 2.0f);
                    if (World* world = level::world(); world && world->levelScene)
                        spawnEffect(world->levelScene, "bomb1_explosion", c, Quat{});
                    // The cursor stays: the next step finds the cell empty and moves on.
                    return;
                }
            }
            c.x += 10.0f;
        }
        c.x = demolishMin.x;
        c.y -= 10.0f;
    }
}

// ---- The intro, the wait and the choice -----------------------------------------------------------

void MechBoss::updateIntro(float dt) {
    Player* player = nearestPlayerObject();
    switch (frame.step) {
        case 0:
            // From 2 s on the player's own input is cut off, but no stick is set until the walk
            // begins after 3 s.
            if (frame.stateTime > 2.0f) steer(player);
            frame.stateTime += dt;
            if (frame.stateTime > 3.0f) {
                frame.stateTime = 0.0f;
                frame.step = 1;
            }
            break;
        case 1: {
            // Without a player the walk-in waits: the fight does not start.
            if (!player || !player->input) break;
            steer(player);
            const float dx = player->unit->position.x - unit->position.x;
            // The player is walked toward the boss until within 8 to either side: one standing 20
            // to the right gets a stick of -1 until the distance is 8 or less. The band gives the
            // walk room to stop in, where an exact match of x might never come.
            if (dx > 8.0f) {
                player->input->overrideStick = Vec3{-1.0f, 0.0f, 0.0f};
            } else if (dx < -8.0f) {
                player->input->overrideStick = Vec3{1.0f, 0.0f, 0.0f};
            } else {
                player->input->overrideStick = Vec3{};
                playAnimation(unit, Plays::kIntro, 0.1f);
                cueStep = 0;
                frame.stateTime = 0.0f;
                frame.step = 2;
            }
            break;
        }
        case 2:
            // The two shakes fall at about 0.99 s and 1.15 s of this step's own clock, not the
            // animation's, so a change to the intro's speed calls for new times here. cueStep lets
            // each happen once, and in order.
            if (frame.stateTime > 95.0f / 96.0f && cueStep == 0) {
                shakeCamera(1.3f, 3.0f);
                cueStep = 1;
            }
            if (frame.stateTime > 55.0f / 48.0f && cueStep == 1) {
                shakeCamera(1.3f, 3.0f);
                cueStep = 2;
            }
            frame.stateTime += dt;
            if (frame.stateTime > 2.0f) {
                showBossBar(frame);
                frame.stateTime = 0.0f;
                frame.step = 3;
            }
            break;
        default:
            frame.stateTime += dt;
            if (frame.stateTime > 0.7f) {
                releaseSteering();
                frame.beginWait(1.0f);
            }
            break;
    }
}

void MechBoss::updateWait(float dt) {
    // Here the clock runs down from the length given to beginWait, whereas in the other states it
    // counts up.
    frame.stateTime -= dt;
    if (frame.stateTime <= 0.0f) {
        frame.begin(chooseAttack());
    }
}

int MechBoss::chooseAttack() {
    if (punchAttacks < 0) {
        punchAttacks = 1;
        return kPunch;
    }
    // The count runs 1, 2, 3 with a 0.6 chance of going on after the first and after the second,
    // so a row is one punch attack in 40 of 100 cases, two in 24 and three in 36. At 3 the draw is
    // skipped and another attack must follow, which sets the count back to -1 and so makes the
    // next choice a punch again.
    if (punchAttacks <= 2) {
        const float r = Quorvan::randomRange(0.0f, 1.0f);
        if (r <= 0.6f) {
            ++punchAttacks;
            return kPunch;
        }
    }
    punchAttacks = -1;
    const float draw = Quorvan::randomRange(-99.0f, 99.0f);
    const float dx = playerOffset(draw);
    // A player 25 or more to either side gets the clap. Closer in, the mouth fire comes in about 7
    // of 10 cases and the clap in the rest.
    if (Quorvan::floatFabs(dx) >= 25.0f) return kClap;
    return Quorvan::randomRange(0.0f, 1.0f) > 0.3f ? kMouthFire : kClap;
}

float MechBoss::nextWaitTime() {
    const float f = bossHealthFraction(*this);
    // Waits shorten as health falls: 0.4 to 1.4 s at full health, 0.25 to 1.0 s at half, and close
    // to 0.1 to 0.6 s near death.
    return Quorvan::randomRange(0.3f * f + 0.1f, 0.8f * f + 0.6f);
}

// ---- The punch -------------------------------------------------------------------------------------

void MechBoss::updatePunch(float dt) {
    const float draw = Quorvan::randomRange(-99.0f, 99.0f);
    // The offset is taken afresh at every step, while punchLeft changes only when a charge begins,
    // so a player who crosses over during a charge does not switch the fist.
    playerDx = playerOffset(draw);
    frame.stateTime += dt;
    switch (frame.step) {
        case 0:
            beginPunches();
            break;
        case 1:
            chargePunch(dt);
            break;
        case 2:
            if (frame.stateTime > 1.0f / 6.0f) landPunch();
            break;
        case 3:
            // A blow with more to follow rests just over 0.15 s; the last one rests 2.5 s, the
            // long stay of the platform the player can stand on.
            if (frame.stateTime > 2.5f || (frame.stateTime > 0.15f && punchesLeft > 0)) withdrawFist();
            break;
        default:
            if (frame.stateTime > 0.2f) chargeNextPunch();
            break;
    }
    // The two weights add up to 1. They are written only in the punch state, so the drawing back
    // that plays on into the wait keeps the reach of its blow.
    for (Quorvan::AnimationMixState* mix : punchMixes) {
        mix->childWeights[0] = reachWeight;
        mix->childWeights[1] = 1.0f - reachWeight;
    }
}

float MechBoss::punchReach() const {
    const float side = punchLeft ? playerDx : -playerDx;
    return 1.0f - Quorvan::floatClamp(side / kReach, 0.0f, 1.0f);
}

void MechBoss::beginPunches() {
    setFistTargets(kChargedFist);
    punchLeft = playerDx > 0.0f;
    playUnplaced("boss2punchload");
    playMix(Plays::kLPunchCharge, Plays::kRPunchCharge, 0.4f);
    // The first charge takes the player's distance at once; from here on chargePunch only eases
    // toward it.
    reachWeight = punchReach();
    frame.stateTime = 0.0f;
    // This counts the blows after the first, at most 2, which makes three at most in one attack.
    punchesLeft = Quorvan::randomInt() % 3;
    frame.step = 1;
}

void MechBoss::chargePunch(float dt) {
    // The aim follows the player up to 0.7 s and then holds until the blow starts after 0.95 s,
    // which leaves the player a quarter of a second to step aside.
    if (frame.stateTime < 0.7f) reachWeight = Quorvan::floatApproach(reachWeight, punchReach(), 2.0f * dt);
    if (frame.stateTime > 0.95f) {
        playMix(Plays::kLPunch, Plays::kRPunch, 0.05f);
        playUnplaced("boss2punch");
        frame.step = 2;
        frame.stateTime = 0.0f;
        cueStep = 0;
    }
}

void MechBoss::landPunch() {
    const Vec3 p = unit->position;
    const float side = punchLeft ? 1.0f : -1.0f;
    // This turns the weight back into a distance, the reverse of punchReach: a player 49.5 out on
    // the fist's side gives weight 0.5 and an impact 49.5 out. A player beyond 99 gives weight 0,
    // and the fist lands at 99.
    const Vec3 impact{p.x + side * (1.0f - reachWeight) * kReach, p.y, p.z};
    // Only the fist of the last blow turns toward white, the one that stays down for the long
    // rest.
    if (punchesLeft <= 0) copyColour(punchLeft ? leftFistTarget : rightFistTarget, kWhite);
    if (BossHackPlatform* fist = platform(punchLeft))
        fist->place(impact.x, impact.y, impact.z, 18.0f, 26.0f, 10.0f);
    if (World* world = level::world())
        world->hitBox(ThingyGroup::Players, this, Vec3{impact.x - 7.5f, impact.y - 8.0f, impact.z - 20.0f},
                      Vec3{impact.x + 7.5f, impact.y + 40.0f, impact.z + 20.0f}, 1.0f, 0,
                      Vec3{0.0f, -1.0f, 0.0f}, true);
    shakeCamera(3.0f, 5.0f);
    playUnplaced("boss1land");
    frame.step = 3;
    frame.stateTime = 0.0f;
}

void MechBoss::withdrawFist() {
    playMix(Plays::kLPunchExit, Plays::kRPunchExit, 0.1f);
    parkPlatforms();
    if (punchesLeft > 0) {
        --punchesLeft;
        frame.stateTime = 0.0f;
        frame.step = 4;
    } else {
        // A fixed second after the punches, whatever the health.
        frame.beginWait(1.0f);
        setFistTargets(colour);
    }
}

void MechBoss::chargeNextPunch() {
    // The side is chosen anew for each blow, but reachWeight is carried over. At 2 per second for
    // 0.3 s it can move by about 0.6, so after a blow at weight 1 a player 99 out brings it only
    // to about 0.4, and the fist lands near 59.
    punchLeft = playerDx > 0.0f;
    playUnplaced("boss2punchload");
    playMix(Plays::kLPunchCharge, Plays::kRPunchCharge, 0.4f);
    // The next charge is shorter: it lasts 0.55 s, following the player for 0.3 s.
    frame.stateTime = 0.4f;
    frame.step = 1;
}

// ---- The clap and the mouth fire -----------------------------------------------------------------

void MechBoss::updateClap(float dt) {
    if (frame.step == 0) {
        playAnimation(unit, Plays::kClap, 0.1f);
        playUnplaced("boss2punchload");
        frame.stateTime = 0.0f;
        frame.step = 1;
        cueStep = 0;
        return;
    }
    const float before = frame.stateTime;
    frame.stateTime += dt;
    // The clock before and after the step are compared, so the sound plays in the one step that
    // crosses 0.75 s.
    if (frame.passed(before, 0.75f)) playUnplaced("boss2punch");
    // While the hands sweep, both strikes are repeated at every step, with boxes that follow the
    // finger bones across the floor. Outside this window the fists are sent back to the body
    // colour.
    if (frame.stateTime > 0.5f && frame.stateTime < 1.125f) {
        setFistTargets(kChargedFist);
        World* world = level::world();
        const Vec3 p = unit->position;
        const float r = unit->getBonePosition(kRightFinger).x * unit->scale.x + p.x;
        const float l = unit->getBonePosition(kLeftFinger).x * unit->scale.x + p.x;
        if (world) {
            world->hitBox(ThingyGroup::Players, this, Vec3{r - 5.0f, p.y, -20.0f},
                          Vec3{r + 5.0f, p.y + 25.0f, -20.0f}, 1.0f, 0, Vec3{1.0f, 0.0f, 0.0f}, true);
            world->hitBox(ThingyGroup::Players, this, Vec3{l - 5.0f, p.y, -20.0f},
                          Vec3{l + 5.0f, p.y + 25.0f, -20.0f}, 1.0f, 0, Vec3{-1.0f, 0.0f, 0.0f}, true);
        }
    } else {
        setFistTargets(colour);
    }
    if (frame.stateTime > 25.0f / 24.0f && cueStep == 0) {
        playUnplaced("boss1land");
        shakeCamera(3.0f, 5.0f);
        cueStep = 1;
    }
    if (frame.stateTime >= 1.8f) {
        frame.step = 0;
        frame.beginWait(nextWaitTime());
    }
}

void MechBoss::updateMouthFire(float dt) {
    if (frame.step == 0) {
        Quorvan::Animation* fire = playAnimation(unit, Plays::kMouthFire, 0.2f);
        const float draw = Quorvan::randomRange(-99.0f, 99.0f);
        const float dx = playerOffset(draw);
        // The sweep starts from the player's side.
        if (fire) fire->setTime(dx >= 0.0f ? 1.1f : 4.0f / 15.0f);
        frame.step = 1;
        frame.stateTime = 0.0f;
        cueStep = 0;
        fireTimer = 0.0f;
        return;
    }
    const float before = frame.stateTime;
    frame.stateTime += dt;
    if (frame.passed(before, 0.25f)) playUnplaced("boss2fire");
    if (frame.stateTime > 0.3f) {
        fireTimer += dt;
        // The timer restarts from 0 and drops what ran over, so there is at most one fireball a
        // step: with steps of 0.02 s one comes every 0.06 s.
        if (fireTimer > 0.05f) {
            fireTimer = 0.0f;
            spawnFireBall();
        }
    }
    if (frame.stateTime > 3.0f) {
        // The mouth fire names no follow-up animation, unlike the clap, so the idle has to be
        // started here.
        playAnimation(unit, Plays::kIdle, 0.2f);
        frame.beginWait(nextWaitTime());
    }
}

void MechBoss::spawnFireBall() {
    World* world = level::world();
    if (!world) return;
    Vec3 axis;
    Quorvan::quatAxisZ(axis, unit->getBoneRotation(neckBone));
    // Only the sideways part of the neck's axis is used, against a fixed -1 downward, so a ball
    // flies no flatter than 45 degrees and the length is never zero. An axis x of 0.5 gives a
    // velocity of about 67 across and 134 down.
    Vec3 v{axis.x, -1.0f, 0.0f};
    Quorvan::vec3Normalize(v);
    auto* ball = static_cast<FireBallCannonShot*>(
        world->spawnThingy(ThingyType::FireBallCannonShot, "tiles/box", mouthPoint(), Quat{}, 0));
    // A fireball the factory did not make is skipped.
    if (!ball) return;
    ball->velocity = v * 150.0f;
    ball->fullSize = 6.0f;
}

// ---- Hits, the death and the colours ---------------------------------------------------------------

int MechBoss::hit(Thingy* /*attacker*/, Vec3 boxMin, Vec3 boxMax, float damage, int /*kind*/,
                  Vec3 /*direction*/) {
    if (refusesHits(*this, !frame.fighting())) return 0;
    const Vec3 h = headPoint();
    if (h.z < kPlayPlaneZ) return 0;
    // The box that takes hits is 20 wide and starts at the head point; the contact box in update
    // is 14 wide and starts 3 higher, so a shot can strike at an edge where a touch does not yet
    // hurt.
    const BodyBox head{Vec3{h.x - 10.0f, h.y, h.z}, Vec3{h.x + 10.0f, h.y + 50.0f, h.z}};
    if (!bodyBoxStruck(head, boxMin, boxMax)) return 0;
    return strikeBody(*this, damage, [this] {
        frame.begin(BossState::Death);
        playAnimation(unit, Plays::kDead, 0.4f);
        // A killing hit can come while a fist rests on the floor, and withdrawFist then never
        // runs, so the platform is taken away here.
        parkPlatforms();
    });
}

void MechBoss::updateDeath(float dt) {
    frame.stateTime += dt;
    const Vec3 p = unit->position;
    if (frame.stateTime > 0.15f) {
        const float x = Quorvan::randomRange(p.x - 30.0f, p.x + 30.0f);
        const float y = Quorvan::randomRange(10.0f, p.y + 80.0f);
        const float z = Quorvan::randomRange(-20.0f, 0.0f);
        if (World* world = level::world(); world && world->levelScene)
            spawnEffect(world->levelScene, "bomb1_explosion", Vec3{x, y, z}, Quat{});
        // The clock only spaces the explosions here. The depth ends the death: at 30 per second a
        // boss that starts at y 0 takes 5 s to sink to -150.
        frame.stateTime = 0.0f;
    }
    unit->position.y -= 30.0f * dt;
    // An absolute height: the arena stands near y 0.
    if (unit->position.y < kSunkY && !dead) markDead(*this);
}

void MechBoss::updateHitFlash(float /*time*/, float dt) {
    easeColour(leftFistColour, leftFistTarget, 4.0f * dt);
    easeColour(rightFistColour, rightFistTarget, 4.0f * dt);
    hitFlash = Quorvan::floatClamp(hitFlash - 3.0f * dt, 0.0f, 1.0f);
    // At full flash f is 0.3, and a body red of 0.82 becomes 0.82 * 0.7 + 0.15 = 0.724 while green
    // and blue drop to 0.7 of their value. The tint's alpha is f, so a base alpha of 1 stays 1.
    const float f = 0.3f * hitFlash;
    const float tint[4] = {0.5f * f, 0.0f, 0.0f, f};
    for (size_t i = 0; i < unit->submeshes.size(); ++i) {
        Quorvan::Material* material = unit->submeshes[i].material;
        if (!material) continue;
        // The colours go by the submesh's index, so the mesh must keep its order: 1 the accent, 2
        // the right fist, 3 the left fist, the others the body.
        const float* base = i == 1   ? accentColour
                            : i == 2 ? rightFistColour
                            : i == 3 ? leftFistColour
                                     : colour;
        for (int k = 0; k < 4; ++k) material->colour[k] = base[k] * (1.0f - f) + tint[k];
    }
}
