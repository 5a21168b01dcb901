// Robots and heads, in steel with orange warning paint and red eyes: the wheeled Robot1 (facing +x,
// shown unturned), the flying robot head (rig HEAD: the beak and the bomb point), the medusa head
// (bones 1 to 3 its neck, posed by code), the platform scanner (root swayed, bone 1 its wheel), the
// fireball cannon (rig CANNON: the muzzle "head|jaw" at the top), the octo battery, the turret,
// and the rotating turret and ball (two bones: the first swayed, the second turned).
#include <string>

#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

using namespace Palette;

MeshRow machine(const std::string& name, const std::string& skeleton,
                std::function<void(ShapeBuilder&)> shape) {
    return meshRow(name, "robots", skeleton, {kPaint}, std::move(shape));
}

void eye(ShapeBuilder& b, Vec3 at, float r) {
    b.colour(kInk).cylinder(at - Vec3{0.3f, 0, 0}, at, r * 1.3f, 10);
    b.colour(kGlow).ball(at, r, 8, 4);
}

// ---- Robot1 ---------------------------------------------------------------------------------------

const Rig& robotRig() {
    static const Rig rig = buildRig({"robot1",
                                     "root|wheel\nroot|body|head\nroot|body|l_arm\nroot|body|r_arm\n",
                                     {},
                                     {{"root", {0, 1.4f, 0}},
                                      {"wheel", {0, 1.4f, 0}},
                                      {"body", {0, 2.8f, 0}},
                                      {"head", {0, 7.4f, 0}},
                                      {"l_arm", {0, 6.2f, 1.6f}},
                                      {"r_arm", {0, 6.2f, -1.6f}}}});
    return rig;
}

// Facing +x: a unicycle robot, its one eye looking along +x.
void robot(ShapeBuilder& b) {
    b.bone("root|wheel").colour(kDarkSteel).cylinder({0, 1.4f, -0.7f}, {0, 1.4f, 0.7f}, 1.4f, 12);
    b.colour(kWarning).cylinder({0, 1.4f, -0.75f}, {0, 1.4f, 0.75f}, 0.5f, 8);
    b.bone("root|body").colour(kSteel).segment({0, 1.4f, -0.9f}, {0, 3.2f, -0.9f}, 0.35f, 0.2f);
    b.segment({0, 1.4f, 0.9f}, {0, 3.2f, 0.9f}, 0.35f, 0.2f);
    b.taper({-1.5f, 3, -1.4f}, {1.4f, 7.2f, 1.4f}, 1.15f, 1.1f);
    b.colour(kWarning).box({1.45f, 4.2f, -1.0f}, {1.75f, 5.0f, 1.0f});
    b.bone("root|body|head").colour(kSteel).box({-1.3f, 7.2f, -1.2f}, {1.3f, 9.6f, 1.2f});
    eye(b, {1.4f, 8.5f, 0}, 0.6f);
    b.colour(kDarkSteel).segment({0, 9.6f, 0}, {-0.3f, 10.5f, 0}, 0.08f, 0.08f);
    b.colour(kGlow).ball({-0.3f, 10.6f, 0}, 0.22f, 6, 3);
    for (int s = 0; s < 2; ++s) {
        const float z = s == 0 ? 1.0f : -1.0f;
        b.bone(s == 0 ? "root|body|l_arm" : "root|body|r_arm").colour(kDarkSteel);
        b.segment({0, 6.2f, 1.6f * z}, {0.6f, 3.6f, 1.8f * z}, 0.35f, 0.35f);
        b.colour(kWarning).box({0.2f, 3.0f, 1.5f * z - 0.4f}, {1.1f, 3.7f, 1.5f * z + 0.4f});
    }
}

std::vector<Motion> robotMotions() {
    const std::vector<Channel> arms = {sine("root|body|l_arm", Axis::TurnZ, 10),
                                       sine("root|body|r_arm", Axis::TurnZ, -10)};
    auto with = [&arms](std::vector<Channel> c) {
        c.insert(c.end(), arms.begin(), arms.end());
        return c;
    };
    return {
        Motion("idle", 1.6f, with({sine("root|body", Axis::TurnZ, 3), sine("root", Axis::MoveY, 0.08f, 2)})),
        Motion("look", 1.6f, {sine("root|body|head", Axis::TurnY, 50), hold("root|body", Axis::TurnZ, 0)}),
        Motion("start", 0.4f,
               {ease("root|body", Axis::TurnZ, 0, -20), spin("root|wheel", Axis::TurnZ, -0.5f)}),
        Motion("run", 0.5f,
               with({hold("root|body", Axis::TurnZ, -20), spin("root|wheel", Axis::TurnZ, -1),
                     sine("root", Axis::MoveY, 0.1f, 2)})),
        Motion("stop", 0.4f,
               {ease("root|body", Axis::TurnZ, -20, 0), oneShot("root|body", Axis::TurnZ, 25),
                spin("root|wheel", Axis::TurnZ, -0.25f)})};
}

// ---- The flying robot head --------------------------------------------------------------------------

// List HEAD, then the rotor.
const char* const kHeadBones = R"(
root|neck|head|head1
root|neck|head|head1|head2
root|neck|head|rotor
)";

const Rig& headRig() {
    static const Rig rig = buildRig({"HEAD",
                                     kHeadBones,
                                     {},
                                     {{"root", {0, 3, 0}},
                                      {"neck", {0, 3, 0}},
                                      {"head", {0, 3.5f, 0}},
                                      {"head1", {0, 2.2f, 1.6f}},
                                      {"head2", {0, 1.0f, 2.5f}},
                                      {"rotor", {0, 7.2f, 0}}}});
    return rig;
}

// Flies along +z: a steel bird's head with a hinged lower beak, where the bombs drop from, and a
// rotor on top.
void robotHead(ShapeBuilder& b) {
    b.bone("root|neck|head").colour(kSteel).ball({0, 4, -0.3f}, {2.6f, 2.7f, 3.0f}, 12, 6);
    b.colour(kWarning).taper({-1.6f, 3.2f, 1.5f}, {1.6f, 4.6f, 5.2f}, 0.3f, 1);  // the upper beak
    eye(b, {2.0f, 5.0f, 1.2f}, 0.5f);
    b.colour(kInk).cylinder({-1.7f, 5.0f, 1.2f}, {-2.0f, 5.0f, 1.2f}, 0.65f, 10);
    b.colour(kGlow).ball({-2.0f, 5.0f, 1.2f}, 0.5f, 8, 4);
    b.colour(kDarkSteel).cylinder({0, 6.4f, 0}, {0, 7.2f, 0}, 0.4f, 8);
    b.bone("root|neck|head|head1").colour(kWarning).taper({-1.4f, 1.6f, 1.2f}, {1.4f, 2.6f, 4.4f}, 0.3f, 1);
    b.bone("root|neck|head|rotor").colour(kDarkSteel);
    for (int i = 0; i < 3; ++i) {
        b.frame({0, 7.3f, 0}, turn(120.0f * static_cast<float>(i), {0, 1, 0}));
        b.box({-0.4f, -0.1f, 0}, {0.4f, 0.15f, 4.5f});
    }
    b.resetFrame().include({-3, -2, -3}, {3, 9, 3});
}

std::vector<Motion> headMotions() {
    return {Motion("fly", 0.6f,
                   {spin("root|neck|head|rotor", Axis::TurnY, 3), sine("root", Axis::MoveY, 0.3f),
                    sine("root|neck|head", Axis::TurnX, 4)}),
            // The beak's two poses, held: the head plays them looping, so the move from one to the
            // other is the crossfade that starts each, and a beak that stays open or shut stays still.
            Motion("openbeak", 0.25f, {hold("root|neck|head|head1", Axis::TurnX, 35)}, 0, true),
            Motion("closedbeak", 0.25f, {hold("root|neck|head|head1", Axis::TurnX, 0)}, 0, true)};
}

// ---- Medusa head ----------------------------------------------------------------------------------

const Rig& medusaRig() {
    static const Rig rig = buildRig(
        {"MEDUSA",
         "root\nroot|neck1\nroot|neck1|neck2\nroot|neck1|neck2|neck3\n",
         {},
         {{"root", {0, 0, 0}}, {"neck1", {-3, 0, 0}}, {"neck2", {-6, 0, 0}}, {"neck3", {-9, 0, 0}}}});
    return rig;
}

// Flies along +x: a head with snake hair (bone 0), its serpent neck trailing behind in three bones.
void medusa(ShapeBuilder& b) {
    const Rgb snake{90, 160, 80}, scales{60, 120, 60};
    b.bone("root").colour(snake).ball({0.5f, 0, 0}, {3.2f, 3.4f, 3.0f}, 12, 6);
    eye(b, {3.1f, 1.0f, 1.2f}, 0.55f);
    b.colour(kInk).cylinder({2.9f, 1.0f, -1.2f}, {3.2f, 1.0f, -1.2f}, 0.7f, 10);
    b.colour(kGlow).ball({3.2f, 1.0f, -1.2f}, 0.55f, 8, 4);
    b.colour(kBossGold).box({2.8f, -1.6f, -1.2f}, {3.5f, -1.1f, 1.2f});
    for (int i = 0; i < 7; ++i) {
        const Quat t = turn(-70.0f + 25.0f * static_cast<float>(i), {0, 0, 1});
        Vec3 tip;
        Quorvan::quatRotateVec3(tip, t, Vec3{0, 4.2f, 0});
        b.colour(i % 2 ? scales : snake)
            .segment({0, 1.5f, 0}, tip + Vec3{0, 0, i % 2 ? 1.2f : -1.2f}, 0.45f, 0.45f, 0.4f);
    }
    const char* const neck[] = {"root|neck1", "root|neck1|neck2", "root|neck1|neck2|neck3"};
    for (int i = 0; i < 3; ++i)
        b.bone(neck[i])
            .colour(i % 2 ? scales : snake)
            .segment({-3.0f * static_cast<float>(i) - 2.0f, 0, 0},
                     {-3.0f * static_cast<float>(i) - 5.2f, 0, 0}, 1.3f - 0.3f * i, 1.3f - 0.3f * i, 0.8f);
    b.include({-4, -4, -4}, {4, 4, 4});
}

// ---- Platform scanner ------------------------------------------------------------------------------

const Rig& scannerRig() {
    static const Rig rig =
        buildRig({"SCANNER", "root\nroot|wheel\n", {}, {{"root", {0, 0, 0}}, {"wheel", {0, 0, 0}}}});
    return rig;
}

// Turned a quarter by the game: its wheel turns about x, the lamp on the root looks out along +y.
void scanner(ShapeBuilder& b) {
    b.bone("root|wheel").colour(kDarkSteel).cylinder({-1.2f, 0, 0}, {1.2f, 0, 0}, 3.4f, 14);
    b.colour(kWarning);
    for (int i = 0; i < 6; ++i) {
        b.frame({}, turn(60.0f * static_cast<float>(i), {1, 0, 0}))
            .box({-1.3f, 2.6f, -0.4f}, {1.3f, 3.5f, 0.4f});
    }
    b.resetFrame().bone("root").colour(kSteel).cylinder({-1.6f, 0, 0}, {1.6f, 0, 0}, 1.0f, 10);
    b.taper({-1.0f, 0.5f, -1.0f}, {1.0f, 2.4f, 1.0f}, 0.6f, 0.6f);
    b.colour(kGlow).ball({0, 2.7f, 0}, 0.7f, 8, 4);
}

// ---- Fireball cannon -------------------------------------------------------------------------------

const Rig& cannonRig() {
    static const Rig rig =
        buildRig({"CANNON",
                  "base\nhead|jaw\n",
                  {{"head", "base"}},
                  {{"base", {0, 0, 0}}, {"head", {0, 4.2f, 0}}, {"head|jaw", {0, 6.8f, 0.4f}}}});
    return rig;
}

// A squat fire idol that spits upward: a stone base and a head whose open jaw is the muzzle.
void cannon(ShapeBuilder& b) {
    b.bone("base").colour({170, 160, 150}).taper({-1.7f, 0.3f, -1.7f}, {1.7f, 2.6f, 1.7f}, 0.8f, 0.8f);
    b.colour(kDarkSteel).box({-1.9f, 0.3f, -1.9f}, {1.9f, 0.9f, 1.9f});
    b.bone("head").colour(kRed).taper({-1.5f, 2.6f, -1.4f}, {1.5f, 6.2f, 1.4f}, 1.1f, 1.1f);
    b.colour(kWarning).box({-1.7f, 5.8f, -1.6f}, {1.7f, 6.3f, 1.6f});
    eye(b, {0.9f, 4.9f, 1.45f}, 0.35f);
    b.colour(kInk).box({-1.2f, 4.6f, 1.35f}, {-0.6f, 5.2f, 1.5f});
    b.bone("head|jaw").colour(kRed).taper({-1.4f, 6.3f, -1.3f}, {1.4f, 7.4f, 1.3f}, 0.8f, 0.8f);
    b.colour(kBossGold).cylinder({0, 7.3f, 0}, {0, 7.6f, 0}, 0.9f, 0.6f, 10);
}

std::vector<Motion> cannonMotions() {
    return {
        Motion("idle", 1.4f, {sine("head", Axis::TurnZ, 3), sine("head|jaw", Axis::TurnX, 3, 2)}),
        Motion("idle2", 1.4f, {sine("head", Axis::TurnX, 4), sine("head|jaw", Axis::TurnZ, 4, 2)}),
        Motion("look", 1.6f, {sine("head", Axis::TurnY, 60)}),
        Motion("to_fire", 0.4f, {ease("head", Axis::TurnX, 0, -15), ease("head|jaw", Axis::TurnX, 0, -25)}),
        Motion("fire", 0.3f,
               {hold("head", Axis::TurnX, -15), oneShot("head", Axis::MoveY, -0.6f),
                sine("head|jaw", Axis::TurnX, 10, 1, 0, -25)}),
        Motion("to_idle", 0.4f, {ease("head", Axis::TurnX, -15, 0), ease("head|jaw", Axis::TurnX, -25, 0)})};
}

// ---- Octo battery ---------------------------------------------------------------------------------

const Rig& octoRig() {
    static const Rig rig = buildRig({"octo",
                                     "root|body|cap\nroot|t1\nroot|t2\nroot|t3\nroot|t4\n",
                                     {},
                                     {{"root", {0, 1, 0}},
                                      {"body", {0, 3, 0}},
                                      {"cap", {0, 13, 0}},
                                      {"t1", {2.5f, 1, 0}},
                                      {"t2", {-2.5f, 1, 0}},
                                      {"t3", {0, 1, 2.5f}},
                                      {"t4", {0, 1, -2.5f}}}});
    return rig;
}

// A battery on four legs clinging to the surface below its local y: the cell, its cap and terminal.
void octo(ShapeBuilder& b) {
    b.bone("root|body").colour({60, 150, 200}).cylinder({0, 3, 0}, {0, 12.5f, 0}, 3.2f, 14);
    b.colour(kBossGold).cylinder({0, 5.5f, 0}, {0, 6.5f, 0}, 3.3f, 14);
    eye(b, {3.2f, 9.5f, 0}, 0.7f);
    b.bone("root|body|cap").colour(kSteel).cylinder({0, 12.5f, 0}, {0, 13.8f, 0}, 3.0f, 2.4f, 14);
    b.colour(kRed).cylinder({0, 13.8f, 0}, {0, 15, 0}, 1.0f, 10);
    const char* const legs[] = {"root|t1", "root|t2", "root|t3", "root|t4"};
    const Vec3 out[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 4; ++i) {
        b.bone(legs[i])
            .colour(kDarkSteel)
            .segment(out[i] * 2.0f + Vec3{0, 3.2f, 0}, out[i] * 4.2f + Vec3{0, 1.2f, 0}, 0.6f, 0.6f);
        b.segment(out[i] * 4.2f + Vec3{0, 1.2f, 0}, out[i] * 5.2f, 0.55f, 0.55f, 0.6f);
    }
    // Its hit takes its contact box grown by 2: 5 either side and 9 out of its surface, 13 on a right
    // wall (21.7 high at its scale of 0.6, 10 wide at 0.5).
    b.include({-10, 0, 0}, {10, 21.7f, 0});
}

std::vector<Motion> octoMotions() {
    const char* const legs[] = {"root|t1", "root|t2", "root|t3", "root|t4"};
    const Axis bend[] = {Axis::TurnZ, Axis::TurnZ, Axis::TurnX, Axis::TurnX};
    const float sense[] = {1, -1, -1, 1};
    auto legsDo = [&](float amount, Curve curve, float to = 0) {
        std::vector<Channel> c;
        c.reserve(4);
        for (int i = 0; i < 4; ++i)
            c.push_back({legs[i], bend[i], curve, amount * sense[i], to * sense[i], 1, 0.1f * i});
        return c;
    };
    auto set = [&](int upright) {
        // Set 2 clings the other way up: the body turned half a turn.
        const float flip = upright == 1 ? 0.0f : 180.0f;
        const std::string n = std::to_string(upright);
        auto with = [&](std::vector<Channel> c, std::vector<Channel> more) {
            c.insert(c.end(), more.begin(), more.end());
            c.push_back(hold("root", Axis::TurnZ, flip));
            return c;
        };
        return std::vector<Motion>{
            Motion("idle" + n, 1.2f, with(legsDo(8, Curve::Sine), {sine("root|body", Axis::MoveY, 0.3f)})),
            Motion("jump" + n, 0.3f,
                   with(legsDo(30, Curve::Ease, -20), {oneShot("root|body", Axis::MoveY, -1.5f)})),
            Motion("air1" + n, 0.5f,
                   with(legsDo(-20, Curve::Hold), {sine("root|body|cap", Axis::TurnY, 20)})),
            Motion("airturn" + n, 0.5f,
                   {ease("root", Axis::TurnZ, flip, flip + 180), hold("root|t1", Axis::TurnZ, -20),
                    hold("root|t2", Axis::TurnZ, 20)}),
            Motion("air2" + n, 0.5f,
                   with(legsDo(-25, Curve::Hold), {sine("root|body|cap", Axis::TurnY, -20)})),
            Motion("land" + n, 0.3f,
                   with(legsDo(25, Curve::Ease, 0), {oneShot("root|body", Axis::MoveY, -1.0f)})),
        };
    };
    std::vector<Motion> all = set(1);
    for (Motion& m : set(2)) all.push_back(m);
    return all;
}

// ---- Turrets and the ball ------------------------------------------------------------------------

// Its local y is its up axis: a base plate, a dome and a barrel pointing up and forward.
void turret(ShapeBuilder& b) {
    b.colour(kDarkSteel).cylinder({0, 0, 0}, {0, 1.2f, 0}, 3.1f, 3.0f, 12);
    b.colour(kSteel).ball({0, 1.2f, 0}, {2.4f, 2.6f, 2.4f}, 12, 5);
    b.colour(kWarning).box({-2.5f, 1.6f, -0.4f}, {2.5f, 2.2f, 0.4f});
    b.colour(kDarkSteel).cylinder({0, 3.0f, 0}, {2.0f, 8.0f, 0}, 0.7f, 0.55f, 8);
    b.colour(kGlow).ball({0.9f, 3.2f, 1.9f}, 0.4f, 6, 3);
    // On a wall its hit reaches 5 either side of it, and it twists on its mount as it sinks.
    b.include({-5, 0, -5}, {5, 9, 5});
}

const Rig& twoBoneRig() {
    static const Rig rig =
        buildRig({"TWO-BONE", "root\nroot|spin\n", {}, {{"root", {0, 0, 0}}, {"spin", {0, 0, 0}}}});
    return rig;
}

// The rotating turret: a mount on bone 0 and the gun head on bone 1, turned about x.
void rotatingTurret(ShapeBuilder& b) {
    b.bone("root").colour(kDarkSteel).box({-4, -4, -3.6f}, {4, -2.6f, 3.6f});
    b.cylinder({-2.8f, -2.6f, 0}, {-2.8f, 0.8f, 0}, 0.7f, 8)
        .cylinder({2.8f, -2.6f, 0}, {2.8f, 0.8f, 0}, 0.7f, 8);
    b.bone("root|spin").colour(kSteel).cylinder({-2.2f, 0, 0}, {2.2f, 0, 0}, 2.4f, 14);
    b.colour(kWarning).cylinder({-2.3f, 0, 0}, {2.3f, 0, 0}, 1.0f, 10);
    b.colour(kDarkSteel)
        .cylinder({0, 0, 1.8f}, {0, 0, 4.0f}, 0.6f, 8)
        .cylinder({0, 1.6f, 0}, {0, 4.0f, 0}, 0.6f, 8);
    b.colour(kGlow).ball({0, 0, 4.0f}, 0.5f, 6, 3);
}

// The rotating ball: a spiked mace on bone 1 (spun about x), its hub on bone 0.
void rotatingBall(ShapeBuilder& b) {
    b.bone("root").colour(kDarkSteel).cylinder({-1.2f, 0, 0}, {1.2f, 0, 0}, 1.2f, 10);
    b.bone("root|spin").colour(kSteel).ball({0, 0, 0}, 3.1f, 12, 6);
    b.colour(kWarning);
    const Vec3 spikes[] = {{0, 1, 0},       {0, -1, 0},       {0, 0, 1},        {0, 0, -1},
                           {0, 0.7f, 0.7f}, {0, -0.7f, 0.7f}, {0, 0.7f, -0.7f}, {0, -0.7f, -0.7f}};
    for (const Vec3& s : spikes) b.cylinder(s * 2.8f, s * 4.1f, 0.7f, 0.05f, 6);
    b.cylinder({2.8f, 0, 0}, {4.1f, 0, 0}, 0.7f, 0.05f, 6)
        .cylinder({-2.8f, 0, 0}, {-4.1f, 0, 0}, 0.7f, 0.05f, 6);
}

}  // namespace

void addRobotRows(Table& table) {
    MeshRow robotRow = machine("enemies/robot1", "enemies/robot1.skeleton", robot);
    robotRow.animations = {"idle", "look", "start", "run", "stop"};
    robotRow.unitScale = {2.6f, 2.6f, 2.6f};
    robotRow.facing = Facing::PlusX;
    table.meshes.push_back(robotRow);
    table.skeletons.push_back({"enemies/robot1.skeleton", &robotRig(), robotMotions(), nullptr, {}});

    MeshRow headRow = machine("enemies/robothead", "enemies/robothead.skeleton", robotHead);
    headRow.bones = {"root|neck|head|head1", "root|neck|head|head1|head2"};
    headRow.animations = {"fly", "openbeak", "closedbeak"};
    headRow.facing = Facing::PlusZ;
    table.meshes.push_back(headRow);
    table.skeletons.push_back({"enemies/robothead.skeleton", &headRig(), headMotions(), nullptr, {}});

    MeshRow medusaRow = machine("enemies/medusa", "enemies/medusa.skeleton", medusa);
    medusaRow.minBones = 4;
    table.meshes.push_back(medusaRow);
    table.skeletons.push_back({"enemies/medusa.skeleton", &medusaRig(), {}, nullptr, {}});

    MeshRow scannerRow = machine("enemies/scanner", "enemies/scanner.skeleton", scanner);
    scannerRow.minBones = 2;
    scannerRow.firstBone = "root";  // swayed by the scanner; bone 1 is its wheel
    scannerRow.unitScale = {1.2f, 1.2f, 1.2f};
    scannerRow.facing = Facing::PlusZ;  // the scanner turns it a quarter about y for good
    table.meshes.push_back(scannerRow);
    table.skeletons.push_back({"enemies/scanner.skeleton", &scannerRig(), {}, nullptr, {}});

    MeshRow cannonRow = machine("enemies/cannon", "enemies/cannon.skeleton", cannon);
    cannonRow.bones = {"head|jaw"};
    cannonRow.animations = {"idle", "idle2", "look", "to_fire", "fire", "to_idle"};
    cannonRow.unitScale = {2.6f, 2.6f, 2.6f};
    table.meshes.push_back(cannonRow);
    table.skeletons.push_back({"enemies/cannon.skeleton", &cannonRig(), cannonMotions(), nullptr, {}});

    MeshRow octoRow = machine("enemies/octo", "enemies/octo.skeleton", octo);
    octoRow.animations = {"idle1", "jump1", "air11", "airturn1", "air21", "land1",
                          "idle2", "jump2", "air12", "airturn2", "air22", "land2"};
    octoRow.unitScale = {0.5f, 0.6f, 0.5f};
    table.meshes.push_back(octoRow);
    table.skeletons.push_back({"enemies/octo.skeleton", &octoRig(), octoMotions(), nullptr, {}});

    MeshRow turretRow = machine("enemies/turret", "", turret);
    table.meshes.push_back(turretRow);

    MeshRow rotTurret = machine("enemies/rotturret", "enemies/twobone.skeleton", rotatingTurret);
    rotTurret.minBones = 2;
    rotTurret.unitScale = {2, 2, 2};
    table.meshes.push_back(rotTurret);
    MeshRow ball = machine("enemies/ball", "enemies/twobone.skeleton", rotatingBall);
    ball.minBones = 2;
    ball.firstBone = "root";
    ball.unitScale = {2, 2, 2};
    table.meshes.push_back(ball);
    table.skeletons.push_back({"enemies/twobone.skeleton", &twoBoneRig(), {}, nullptr, {}});
}

}  // namespace Content
