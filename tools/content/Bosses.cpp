// The bosses, in purple and gold: BigMacBoss (list BIGMAC: the gun, the neck and the pompadour),
// the bionic boss (list BIONIC on the bandit-named rig) with its separate claw and rope, the mech
// (list MECH: the neck and both fingers; submeshes body, accent, right fist, left fist) and the
// train (list TRAIN: the locomotive on bone "root", its twelve wheels and sixteen piston halves).
// BigMac and the bionic boss face +z; the mech faces the camera and the train runs along x.
#include <string>

#include "game/enemies/TrainBoss.h"
#include "tools/content/BanditRig.h"
#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

using namespace Palette;

MeshRow boss(const std::string& name, const std::string& skeleton, std::vector<std::string> submeshes,
             std::function<void(ShapeBuilder&)> shape) {
    return meshRow(name, "bosses", skeleton, std::move(submeshes), std::move(shape));
}

// ---- BigMacBoss -----------------------------------------------------------------------------------

// List BIGMAC as the manifest gives it, then the head and the limbs.
const char* const kBigMacBones = R"(
gun
root|pelvis|waist|shoulder|neck
pompador1
root|pelvis|waist|shoulder|neck|head
root|pelvis|waist|shoulder|l_arm|l_elbow|l_hand
root|pelvis|r_hip|r_knee|r_foot
root|pelvis|l_hip|l_knee|l_foot
)";
const std::string kMacShoulder = "root|pelvis|waist|shoulder";
const std::string kMacArm[2] = {kMacShoulder + "|r_arm", kMacShoulder + "|l_arm"};
const std::string kMacElbow[2] = {kMacArm[0] + "|r_elbow", kMacArm[1] + "|l_elbow"};
const std::string kMacHip[2] = {"root|pelvis|r_hip", "root|pelvis|l_hip"};
const std::string kMacKnee[2] = {kMacHip[0] + "|r_knee", kMacHip[1] + "|l_knee"};

// The gun is 20 long along its own x (muzzle (20, 2, 0), casing point (-2, 2, 0)): at rest that
// x points forward from the right hand.
const Rig& bigMacRig() {
    static const Rig rig = [] {
        std::vector<std::pair<std::string, Vec3>> j = {
            {"root", {0, 17, 0}},       {"pelvis", {0, 17, 0}},       {"waist", {0, 19, 0}},
            {"shoulder", {0, 27, 0}},   {"neck", {0, 29, 0}},         {"head", {0, 30, 0}},
            {"pompador1", {0, 36, 2}},  {"r_arm", {-5, 27.5f, 0}},    {"r_elbow", {-5.5f, 21.5f, 0}},
            {"r_hand", {-5.5f, 16, 1}}, {"l_arm", {5, 27.5f, 0}},     {"l_elbow", {5.5f, 21.5f, 0}},
            {"l_hand", {5.5f, 16, 1}},  {"gun", {-5.5f, 16, 1}},      {"r_hip", {-2.2f, 17, 0}},
            {"r_knee", {-2.2f, 9, 0}},  {"r_foot", {-2.2f, 1.5f, 0}}, {"l_hip", {2.2f, 17, 0}},
            {"l_knee", {2.2f, 9, 0}},   {"l_foot", {2.2f, 1.5f, 0}}};
        return buildRig(
            {"BIGMAC",
             kBigMacBones,
             {{"gun", kMacArm[0] + "|r_elbow|r_hand"}, {"pompador1", kMacShoulder + "|neck|head"}},
             j,
             {turnTaking("gun", {1, 0, 0}, {0, 0, 1})}});
    }();
    return rig;
}

Biped bigMacBiped() {
    return bipedOf({"root"}, "root|pelvis|waist", kMacShoulder + "|neck|head", kMacArm, kMacElbow, kMacHip,
                   kMacKnee, 17);
}

void bigMac(ShapeBuilder& b) {
    const Rig& rig = bigMacRig();
    auto j = [&](const std::string& n) { return jointOf(rig, n); };
    const Rgb suit = kBossPurple, shirt{240, 235, 220};
    for (int s = 0; s < 2; ++s) {
        const std::string knee = kMacHip[s] + (s == 0 ? "|r_knee" : "|l_knee"),
                          foot = knee + (s == 0 ? "|r_foot" : "|l_foot");
        b.colour(suit);
        b.limb(kMacHip[s], knee, 1.7f, 1.8f, 0.85f);
        b.limb(knee, foot, 1.4f, 1.5f);
        b.bone(foot).colour(kInk).box(j(foot) + Vec3{-1.6f, -1.5f, -1.8f}, j(foot) + Vec3{1.6f, 1.0f, 3.2f});
        const std::string elbow = kMacArm[s] + (s == 0 ? "|r_elbow" : "|l_elbow"),
                          hand = elbow + (s == 0 ? "|r_hand" : "|l_hand");
        b.colour(suit);
        b.limb(kMacArm[s], elbow, 1.6f, 1.6f, 0.85f);
        b.limb(elbow, hand, 1.3f, 1.3f);
        b.bone(hand).colour(kSkin).ball(j(hand), 1.4f, 8, 4);
    }
    b.bone("root|pelvis").colour(suit).taper({-4, 14.5f, -2.8f}, {4, 19.5f, 2.8f}, 1.05f, 1.05f);
    b.bone("root|pelvis|waist").taper({-4.2f, 19.5f, -3.2f}, {4.2f, 28.5f, 3.4f}, 1.25f, 1.0f);
    b.colour(shirt).box({-1.6f, 21.5f, 3.0f}, {1.6f, 28.2f, 3.6f});
    b.colour(kBossGold).segment({-3.6f, 27.8f, 3.3f}, {0, 22.5f, 3.8f}, 0.35f, 0.35f);
    b.segment({0, 22.5f, 3.8f}, {3.6f, 27.8f, 3.3f}, 0.35f, 0.35f);
    b.ball({0, 22.3f, 3.9f}, 0.9f, 8, 4);
    b.bone(kMacShoulder + "|neck|head").colour(kSkin).box({-2.2f, 29, -2.2f}, {2.2f, 34.5f, 2.4f});
    b.colour(kInk)
        .box({-1.6f, 31.8f, 2.3f}, {-0.5f, 32.6f, 2.55f})
        .box({0.5f, 31.8f, 2.3f}, {1.6f, 32.6f, 2.55f});
    b.box({-1.4f, 30.0f, 2.3f}, {1.4f, 30.5f, 2.55f});
    // The pompadour: a great swept quiff from the crown forward.
    b.bone("pompador1").colour({35, 30, 40}).taper({-2.5f, 33.5f, -2.6f}, {2.5f, 36.5f, 2.0f}, 0.9f, 0.9f);
    b.segment({0, 35.5f, -1}, {0, 37.5f, 4.6f}, 2.2f, 1.4f, 0.5f);
    // The gun along +z from the right hand: body, drum and barrel to the muzzle 20 out.
    const Vec3 grip = j("gun");
    b.bone("gun").colour(kDarkSteel).box(grip + Vec3{-1.4f, -1.0f, -3}, grip + Vec3{1.4f, 2.6f, 9});
    b.colour(kBossGold).cylinder(grip + Vec3{0, 0.8f, 5}, grip + Vec3{0, 0.8f, 9}, 2.2f, 10);
    b.colour(kDarkSteel).cylinder(grip + Vec3{0, 1.6f, 9}, grip + Vec3{0, 1.6f, 20}, 0.8f, 8);
    b.cylinder(grip + Vec3{0, 1.6f, 17.5f}, grip + Vec3{0, 1.6f, 20}, 1.2f, 8);
}

std::vector<Motion> bigMacMotions() {
    const Biped b = bigMacBiped();
    const Pose stand = standPose(b), crouch = crouchPose(b);
    auto firing = [&](const std::string& name, const Pose& base, float pitch, float length) {
        std::vector<Channel> c =
            holdPose(over(base, {{b.shoulder[0], Axis::TurnX, -pitch}, {b.elbow[0], Axis::TurnX, 0}}));
        c.push_back(sine(b.shoulder[0], Axis::TurnX, -4, 6));
        c.push_back(sine(b.chest, Axis::TurnX, -2, 6));
        return Motion(name, length, c);
    };
    std::vector<Motion> m = bipedMotions(b, {{"idle", BipedMove::Idle},
                                             {"jump", BipedMove::Jump},
                                             {"jump_loop", BipedMove::JumpLoop},
                                             {"fall", BipedMove::Fall},
                                             {"fall_loop", BipedMove::Fall},
                                             {"land", BipedMove::Land},
                                             {"crouch", BipedMove::Crouch},
                                             {"crouch_loop", BipedMove::Crouch},
                                             {"stand", BipedMove::Land},
                                             {"die", BipedMove::Die}});
    m.push_back(firing("upfire", stand, 40, 0.83f));
    m.push_back(firing("crouchfire", crouch, 0, 0.6f));
    return m;
}

// ---- The bionic boss --------------------------------------------------------------------------------

// List BIONIC as the manifest gives it.
const char* const kBionicList = R"(
gunJoint
bandit_rig|slaveskeleton|pelvis|waist|shoulder|l_collar|l_shoulder|l_elbow|l_wrist
)";

// The muzzle is "gunJoint"'s position plus its rotation times (-7, 2, 0): that direction of its
// frame runs down the gun arm.
const Rig& bionicRig() {
    static const Rig rig = buildRig({"BIONIC",
                                     std::string(kBionicList) + BanditRig::limbLines(),
                                     {{"gunJoint", BanditRig::kWrist[0]}},
                                     BanditRig::joints(28),
                                     {turnTaking("gunJoint", {-7, 2, 0}, {0, -1, 0})}});
    return rig;
}

void bionic(ShapeBuilder& b) {
    using namespace BanditRig;
    const Rig& rig = bionicRig();
    const float s = 28.0f / 20;
    auto j = [&](const std::string& n) { return jointOf(rig, n); };
    const Rgb coat = kBossPurple;
    for (int side = 0; side < 2; ++side) {
        b.colour({70, 60, 80});
        b.limb(kHip[side], kKnee[side], 1.0f, 1.1f, 0.9f);
        b.limb(kKnee[side], kFoot[side], 0.9f, 1.0f);
        b.bone(kFoot[side])
            .colour(kInk)
            .box(j(kFoot[side]) + Vec3{-1, -1.3f, -1.1f}, j(kFoot[side]) + Vec3{1, 1, 2.4f});
        // The right arm in the coat; the left one bionic steel.
        b.colour(side == 0 ? coat : kSteel);
        b.limb(kArm[side], kElbow[side], 0.85f, 0.9f, 0.9f);
        b.limb(kElbow[side], kWrist[side], side == 0 ? 0.7f : 0.9f, side == 0 ? 0.75f : 0.9f);
        if (side == 1) b.bone(kElbow[side]).colour(kWarning).ball(j(kElbow[side]), 0.9f, 8, 4);
    }
    b.bone(kWrist[0]).colour(kSkin).box(j(kWrist[0]) + Vec3{-0.6f, -1.4f, -0.6f},
                                        j(kWrist[0]) + Vec3{0.6f, 0, 0.6f});
    b.bone(kPelvis).colour(coat).taper(Vec3{-2.6f, 10.6f, -1.8f}, Vec3{2.6f, 15.4f, 1.8f}, 0.9f, 0.9f);
    b.bones({{kWaist, 0.6f}, {kShoulder, 0.4f}})
        .taper({-2.4f, 15.4f, -1.6f}, {2.4f, 19.6f, 1.6f}, 1.2f, 1.1f);
    b.bone(kShoulder).colour(kBossGold).taper({-3.6f, 19.4f, -2.0f}, {3.6f, 22.4f, 2.0f}, 0.7f, 0.8f);
    b.colour(kSteel).ball(j(kArm[1]), 1.5f, 8, 5);
    b.bone(kHead).colour(kSkin).box(Vec3{-1.5f, 22.9f, -1.5f}, Vec3{1.5f, 26.5f, 1.5f});
    b.colour(kDarkSteel).box({-1.6f, 25.0f, 1.2f}, {1.6f, 25.9f, 1.7f});  // goggles
    b.colour(kGlow)
        .box({-1.2f, 25.15f, 1.65f}, {-0.3f, 25.75f, 1.8f})
        .box({0.3f, 25.15f, 1.65f}, {1.2f, 25.75f, 1.8f});
    b.colour({60, 40, 35}).box({-1.7f, 26.3f, -1.7f}, {1.7f, 27.6f, 1.4f});
    // The gun along the right forearm.
    const Vec3 hand = j("gunJoint");
    b.bone("gunJoint")
        .colour(kDarkSteel)
        .box(hand + Vec3{-0.5f, -1.0f, -0.9f}, hand + Vec3{0.5f, 1.6f, 0.4f});
    b.cylinder(hand + Vec3{0, -1, 0}, hand + Vec3{0, -7.3f * s / 1.4f, 0}, 0.4f, 8);
}

std::vector<Motion> bionicMotions() {
    const Biped b = BanditRig::biped(28, true);
    // The claw arm is the left one.
    std::vector<Motion> m = bipedMotions(b, {{"idle", BipedMove::Idle},
                                             {"shoot", BipedMove::Fire},
                                             {"fall", BipedMove::Fall},
                                             {"land", BipedMove::Land},
                                             {"armpunch", BipedMove::Punch, 0, kLeftArm},
                                             {"armpunch_shoot", BipedMove::PunchIdle, 0, kLeftArm},
                                             {"armpunch_idle", BipedMove::PunchIdle, 0, kLeftArm},
                                             {"armpunch_catch", BipedMove::PunchExit, 0, kLeftArm},
                                             {"swing", BipedMove::Swing},
                                             {"hang_up", BipedMove::HangUp},
                                             {"hang_idle1", BipedMove::Hang},
                                             {"hang_idle2", BipedMove::Hang},
                                             {"hang_fire1", BipedMove::HangFire},
                                             {"hang_fire2", BipedMove::HangFire},
                                             {"die", BipedMove::Die}});
    const Pose armForward = over(standPose(b), aimPose(b, kLeftArm, 0));
    m.push_back(Motion("armshoot", 0.5f, easePose(standPose(b), armForward)));
    std::vector<Channel> c = holdPose(armForward);
    c.push_back(sine(b.shoulder[1], Axis::TurnX, 3));
    m.push_back(Motion("armshoot_idle", 1.0f, c));
    m.push_back(Motion("armup", 0.5f,
                       easePose(standPose(b), over(standPose(b), {{b.shoulder[1], Axis::TurnX, -170}}))));
    return m;
}

// The claw: its wrist at the origin, the fingers out along +x.
void claw(ShapeBuilder& b) {
    b.colour(kSteel).cylinder({0, 0, 0}, {1.2f, 0, 0}, 0.9f, 1.1f, 10);
    b.colour(kWarning).box({1.2f, -1.3f, -1.3f}, {2.0f, 1.3f, 1.3f});
    b.colour(kSteel);
    for (int i = 0; i < 3; ++i) {
        const Quat t = turn(120.0f * static_cast<float>(i), {1, 0, 0});
        b.frame({}, t)
            .segment({2.0f, 0.9f, 0}, {3.6f, 1.6f, 0}, 0.3f, 0.3f)
            .segment({3.6f, 1.6f, 0}, {4.6f, 0.6f, 0}, 0.3f, 0.3f, 0.4f);
    }
    b.resetFrame();
}

// The rope: 10 along +y from its origin, a twisted cable.
void rope(ShapeBuilder& b) {
    b.colour({150, 130, 100}).cylinder({0, 0, 0}, {0, 10, 0}, 0.3f, 6);
    b.colour({110, 95, 70});
    for (int i = 0; i < 5; ++i) {
        const float y = 0.5f + 2.0f * static_cast<float>(i);
        b.cylinder({0, y, 0}, {0, y + 0.6f, 0}, 0.38f, 6);
    }
}

// ---- The mech ---------------------------------------------------------------------------------------

// List MECH as the manifest gives it.
const char* const kMechList = R"(
bandit_rig|slaveskeleton|pelvis|waist|shoulder|neck
bandit_rig|slaveskeleton|pelvis|waist|shoulder|r_collar|r_shoulder|r_elbow|r_wrist|r_hand|r_finger1
bandit_rig|slaveskeleton|pelvis|waist|shoulder|l_collar|l_shoulder|l_elbow|l_wrist|l_hand|l_finger1
)";
constexpr float kMechHeight = 56;

const Rig& mechRig() {
    static const Rig rig = buildRig(
        {"MECH", std::string(kMechList) + BanditRig::limbLines(), {}, BanditRig::joints(kMechHeight)});
    return rig;
}

// A giant robot facing the camera: body and legs (submesh 0), accent plates (1), the right fist
// (2) and the left fist (3); its head juts 15 forward from the neck, where the mouth fires.
void mech(ShapeBuilder& b) {
    using namespace BanditRig;
    const Rig& rig = mechRig();
    const float s = kMechHeight / 20;
    auto j = [&](const std::string& n) { return jointOf(rig, n); };
    b.material(kPaint);
    for (int side = 0; side < 2; ++side) {
        b.material(kPaint).colour(kBossPurple);
        b.limb(kHip[side], kKnee[side], 2.6f, 2.8f, 0.85f);
        b.limb(kKnee[side], kFoot[side], 2.3f, 2.5f);
        b.bone(kFoot[side])
            .colour(kDarkSteel)
            .box(j(kFoot[side]) + Vec3{-3, -2.5f, -3.5f}, j(kFoot[side]) + Vec3{3, 2.5f, 6});
        b.colour(kBossPurple);
        b.limb(kArm[side], kElbow[side], 2.2f, 2.2f, 0.9f);
        b.limb(kElbow[side], kWrist[side], 2.0f, 2.0f);
        b.material("metal")
            .bone(kArm[side])
            .box(j(kArm[side]) + Vec3{-3.2f, -3, -3.2f}, j(kArm[side]) + Vec3{3.2f, 3, 3.2f});
        // The fists, each a submesh of its own; the finger bone carries the knuckles.
        b.material(side == 0 ? "enemy" : "boss").colour(kBossGold);
        const Vec3 hand = j(kHand[side]);
        b.bone(kHand[side]).box(hand + Vec3{-3, -4, -3}, hand + Vec3{3, 1.5f, 3});
        b.bone(kHand[side] + (side == 0 ? "|r_finger1" : "|l_finger1"))
            .box(hand + Vec3{-3.2f, -6.2f, -3.2f}, hand + Vec3{3.2f, -4, 3.4f});
    }
    b.material(kPaint)
        .bone(kPelvis)
        .colour(kBossPurple)
        .taper(Vec3{-6.5f, 8.8f * s, -4.5f}, Vec3{6.5f, 11.2f * s, 4.5f}, 0.9f, 0.9f);
    b.bones({{kWaist, 0.5f}, {kShoulder, 0.5f}})
        .taper(Vec3{-6, 11 * s, -4.4f}, Vec3{6, 15.8f * s, 4.6f}, 1.35f, 1.2f);
    b.material("metal").bone(kShoulder).box(Vec3{-4, 12.5f * s, 4.5f}, Vec3{4, 15 * s, 5.8f});
    b.material(kPaint).colour(kGlow).cylinder(Vec3{0, 13.8f * s, 5.6f}, Vec3{0, 13.8f * s, 6.4f}, 2.2f, 12);
    // The head, forward of the neck: a box skull with a grille mouth under a tall helmet, drawn over
    // the whole box the class takes shots in (10 either side of its head point and 50 up from it) in
    // every pose it is struck in: the head point lies at (0, -3, 15) / 1.1 in the neck's frame, and the
    // helmet's height and depth keep the box's upper corners covered as the head nods 30 degrees and
    // sweeps 30 to either side in the mouth fire.
    const Vec3 neck = j(kNeck);
    constexpr float kHalfWidth = 9.8f, kBack = 2, kFront = 22, kChin = -3.4f, kBrow = 14, kTop = 50;
    b.bone(kNeck).colour(kBossPurple).segment(neck, neck + Vec3{0, -2, 9}, 2.2f, 2.2f);
    b.colour(kBossGold).box(neck + Vec3{-kHalfWidth, kChin, kBack}, neck + Vec3{kHalfWidth, kBrow, kFront});
    b.colour(kBossPurple).box(neck + Vec3{-kHalfWidth, kBrow, kBack}, neck + Vec3{kHalfWidth, kTop, kFront});
    b.colour(kInk).box(neck + Vec3{-5, -1.5f, kFront - 0.2f}, neck + Vec3{5, 2.5f, kFront + 0.4f});
    b.colour(kGlow).box(neck + Vec3{-6.5f, 6, kFront - 0.2f}, neck + Vec3{-2, 9.5f, kFront + 0.5f});
    b.box(neck + Vec3{2, 6, kFront - 0.2f}, neck + Vec3{6.5f, 9.5f, kFront + 0.5f});
    // A gold band and a crest ridge on the helmet.
    b.colour(kBossGold).box(neck + Vec3{-kHalfWidth - 0.3f, 24, kBack - 0.3f},
                            neck + Vec3{kHalfWidth + 0.3f, 27, kFront + 0.3f});
    b.box(neck + Vec3{-1.5f, 30, kFront - 0.2f}, neck + Vec3{1.5f, kTop - 3, kFront + 0.6f});
    // The bounds hold the head box with the sweep of the mouth fire and the unit's growth of 4 in
    // every pose (the head stands highest at rest).
    b.include(Vec3{-13, 0, 0}, Vec3{13, neck.y + 40, 0});
}

// The mech's fists fly out on their collars to where they land: the near variants ("1") on the
// floor under the head, the far ones ("2") 99 to the side (90 before the unit's scale 1.1), 20 in
// front of the body. Its neck telescopes forward and down while a fist rests and while it spits
// fire, so that its head (hurt only above z -8 in the world) reaches the play plane from a body
// standing 30 behind it; at rest the head stays back.
constexpr float kFistDrop = -19.8f;  // the hand from its rest height to 6.2 above the floor
constexpr float kFistFront = 20;
constexpr float kHandX = 7.56f;  // the hands' rest distance from the middle
constexpr float kFar = 90;

// Collar moves that put side's fist (0 right at -x, 1 left at +x) on the floor, near or far.
std::vector<Channel> fistDown(int side, bool far) {
    using namespace BanditRig;
    const float sx = side == 0 ? -1.0f : 1.0f;
    const float x = far ? sx * (kFar - kHandX) : -sx * kHandX;
    return {hold(kCollar[side], Axis::MoveX, x), hold(kCollar[side], Axis::MoveY, kFistDrop),
            hold(kCollar[side], Axis::MoveZ, kFistFront)};
}

// The neck forward and down, the head nodding toward the floor.
std::vector<Channel> headForward() {
    using namespace BanditRig;
    return {hold(kNeck, Axis::MoveZ, 12), hold(kNeck, Axis::MoveY, -12), hold(kNeck, Axis::TurnX, 20)};
}

std::optional<Motion> mechMotion(const std::string& name) {
    using namespace BanditRig;
    static const Biped b = BanditRig::biped(kMechHeight, false);
    const auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    if (name.rfind("punch_", 0) == 0) {
        const int side = name[6] == 'l' ? 1 : 0;
        const bool far = name[7] == '2';
        const std::vector<Channel> down = fistDown(side, far);
        const float x = down[0].amount;
        if (has("charge")) {
            // Drawn up and back.
            return Motion{name,
                          0.6f,
                          {hold(kCollar[side], Axis::MoveY, 8), hold(kCollar[side], Axis::MoveZ, -6),
                           sine(kWaist, Axis::TurnX, 2, 3)}};
        }
        if (has("_punch")) {
            // From the charge down on to the floor, the head coming forward.
            return Motion{
                name,
                0.2f,
                {ease(kCollar[side], Axis::MoveX, 0, x), ease(kCollar[side], Axis::MoveY, 8, kFistDrop),
                 ease(kCollar[side], Axis::MoveZ, -6, kFistFront), ease(kNeck, Axis::MoveZ, 0, 12),
                 ease(kNeck, Axis::MoveY, 0, -12), ease(kNeck, Axis::TurnX, 0, 20)}};
        }
        if (has("idle")) {
            std::vector<Channel> c = down;
            c.push_back(hold(kNeck, Axis::MoveZ, 12));
            c.push_back(hold(kNeck, Axis::MoveY, -12));
            c.push_back(sine(kNeck, Axis::TurnX, 3, 1, 0, 20));
            return Motion{name, 1.0f, c};
        }
        // The exit: the fist back up to its shoulder, the head back.
        std::vector<Channel> c;
        c.reserve(down.size());
        for (const Channel& d : down) c.push_back(ease(d.bone, d.axis, d.amount, 0));
        for (const Channel& h : headForward()) c.push_back(ease(h.bone, h.axis, h.amount, 0));
        return Motion{name, 0.5f, c};
    }
    if (name == "clap") {
        // Both fists low in front, out wide, then together in the middle at about 1.04 s: each hand
        // 25 - 22 cos(2 pi (u - 0.58)) from the middle.
        std::vector<Channel> c;
        for (int side = 0; side < 2; ++side) {
            const float sx = side == 0 ? -1.0f : 1.0f;
            c.push_back(hold(kCollar[side], Axis::MoveY, -12));
            c.push_back(hold(kCollar[side], Axis::MoveZ, kFistFront));
            c.push_back(sine(kCollar[side], Axis::MoveX, sx * 22, 1, 0.17f, sx * (25 - kHandX)));
        }
        return Motion{name, 1.8f, c};
    }
    if (name == "mouthfire") {
        // The head sweeps from -x (at 4/15 s) to +x (at 1.1 s) and back; the fire leans the way the
        // neck's z axis points.
        std::vector<Channel> c = headForward();
        c.back() = hold(kNeck, Axis::TurnX, 30);
        const float length = 5.0f / 3.0f;
        c.push_back(sine(kNeck, Axis::TurnY, 30, 1, -(4.0f / 15.0f) / length - 0.25f));
        return Motion{name, length, c};
    }
    if (name == "intro") {
        // Two stamps of the fists on its chest, then a roar with the head out.
        std::vector<Channel> c = holdPose(standPose(b));
        c.push_back(oneShot(kArm[0], Axis::TurnX, -70));
        c.push_back(oneShot(kArm[1], Axis::TurnX, -70));
        c.push_back(oneShot(kNeck, Axis::MoveZ, 6));
        return Motion{name, 2.4f, c};
    }
    if (name == "start") return Motion{name, 1.0f, holdPose(standPose(b))};
    return std::nullopt;
}

// ---- The train --------------------------------------------------------------------------------------

// List TRAIN as the manifest gives it.
const char* const kTrainBones = R"(
root
root|neck
root|neck|head
root|neck|head|jaw
root|hatch1
root|r_shoulder|r_elbow
root|r_shoulder|r_elbow|r_hand
root|l_hip|l_hip_w
root|r_hip|r_hip_w
root|l_hip|l_knee|l_knee_w
root|r_hip|r_knee|r_knee_w
root|l_hip|l_knee|l_foot|l_foot_w
root|r_hip|r_knee|r_foot|r_foot_w
root|l_shoulder|l_shoulder_w
root|r_shoulder|r_shoulder_w
root|l_shoulder|l_elbow|l_elbow_w
root|r_shoulder|r_elbow|r_elbow_w
root|l_shoulder|l_elbow|l_hand|l_hand_w
root|r_shoulder|r_elbow|r_hand|r_hand_w
root|l_hip|l_knee|l_knee_w|l_hip_leg_low
root|l_hip|l_hip_w|l_hip_leg_up
root|r_hip|r_knee|r_knee_w|r_hip_leg_low
root|r_hip|r_hip_w|r_hip_leg_up
root|l_hip|l_knee|l_knee_w|l_knee_leg_up
root|l_hip|l_knee|l_foot|l_foot_w|l_knee_leg_low
root|r_hip|r_knee|r_knee_w|r_knee_leg_up
root|r_hip|r_knee|r_foot|r_foot_w|r_knee_leg_low
root|l_shoulder|l_shoulder_w|l_shoulder_arm_up
root|l_shoulder|l_elbow|l_elbow_w|l_shoulder_arm_low
root|l_shoulder|l_elbow|l_elbow_w|l_elbow_arm_up
root|l_shoulder|l_elbow|l_hand|l_hand_w|l_elbow_arm_low
root|r_shoulder|r_shoulder_w|r_shoulder_arm_up
root|r_shoulder|r_elbow|r_elbow_w|r_shoulder_arm_low
root|r_shoulder|r_elbow|r_elbow_w|r_elbow_arm_up
root|r_shoulder|r_elbow|r_hand|r_hand_w|r_elbow_arm_low
)";

// The locomotive is drawn facing +x at its design size below; the stored mesh, rig and motions are
// that design turned half about y and grown by kTrainScale, so that it faces -x (the player's side)
// at the size its boxes are made for: the game reads its bones unturned (the armour about the
// root, the head in front of it at the height of a standing player's shots). Its legs are the
// wheel sets below the boiler (hips at the back, shoulders at the front), each joint a wheel, the
// pistons between them.
constexpr float kTrainScale = 2.0f;

Vec3 trainTurned(Vec3 design) {
    return Vec3{-design.x * kTrainScale, design.y * kTrainScale, -design.z * kTrainScale};
}

Quat trainTurn() {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, Quorvan::kPi, Vec3{0, 1, 0});
}

// The joints as designed (facing +x, design size); the head hangs low at the front of the boiler.
std::vector<std::pair<std::string, Vec3>> trainDesignJoints() {
    std::vector<std::pair<std::string, Vec3>> j = {{"root", {0, 12, 0}},
                                                   {"root|neck", {12, 14, 0}},
                                                   {"root|neck|head", {15, 10, 0}},
                                                   {"root|neck|head|jaw", {20, 14, 0}},
                                                   {"root|hatch1", {-4, 8, 0}}};
    for (int s = 0; s < 2; ++s) {
        const float z = s == 0 ? -6.5f : 6.5f;
        const std::string p = s == 0 ? "r_" : "l_";
        const std::pair<std::string, Vec3> chain[] = {
            {p + "hip", {-10, 9, z}},    {p + "knee", {-10, 5, z}}, {p + "foot", {-10, 2.5f, z}},
            {p + "shoulder", {8, 9, z}}, {p + "elbow", {8, 5, z}},  {p + "hand", {8, 2.5f, z}}};
        for (const auto& [leaf, at] : chain) {
            j.push_back({leaf, at});
            j.push_back({leaf + "_w", at + Vec3{0, 0, s == 0 ? -0.6f : 0.6f}});
        }
    }
    return j;
}

// The piston halves, each a rod from its wheel toward the next joint of its leg, where its partner
// half sits: the game aims each half's x axis at its partner, so each is bound with its x axis
// along its rod.
const std::pair<const char*, const char*> kTrainPistons[] = {
    {"root|l_hip|l_knee|l_knee_w|l_hip_leg_low", "root|l_hip|l_hip_w"},
    {"root|l_hip|l_hip_w|l_hip_leg_up", "root|l_hip|l_knee|l_knee_w"},
    {"root|r_hip|r_knee|r_knee_w|r_hip_leg_low", "root|r_hip|r_hip_w"},
    {"root|r_hip|r_hip_w|r_hip_leg_up", "root|r_hip|r_knee|r_knee_w"},
    {"root|l_hip|l_knee|l_knee_w|l_knee_leg_up", "root|l_hip|l_knee|l_foot|l_foot_w"},
    {"root|l_hip|l_knee|l_foot|l_foot_w|l_knee_leg_low", "root|l_hip|l_knee|l_knee_w"},
    {"root|r_hip|r_knee|r_knee_w|r_knee_leg_up", "root|r_hip|r_knee|r_foot|r_foot_w"},
    {"root|r_hip|r_knee|r_foot|r_foot_w|r_knee_leg_low", "root|r_hip|r_knee|r_knee_w"},
    {"root|l_shoulder|l_shoulder_w|l_shoulder_arm_up", "root|l_shoulder|l_elbow|l_elbow_w"},
    {"root|l_shoulder|l_elbow|l_elbow_w|l_shoulder_arm_low", "root|l_shoulder|l_shoulder_w"},
    {"root|l_shoulder|l_elbow|l_elbow_w|l_elbow_arm_up", "root|l_shoulder|l_elbow|l_hand|l_hand_w"},
    {"root|l_shoulder|l_elbow|l_hand|l_hand_w|l_elbow_arm_low", "root|l_shoulder|l_elbow|l_elbow_w"},
    {"root|r_shoulder|r_shoulder_w|r_shoulder_arm_up", "root|r_shoulder|r_elbow|r_elbow_w"},
    {"root|r_shoulder|r_elbow|r_elbow_w|r_shoulder_arm_low", "root|r_shoulder|r_shoulder_w"},
    {"root|r_shoulder|r_elbow|r_elbow_w|r_elbow_arm_up", "root|r_shoulder|r_elbow|r_hand|r_hand_w"},
    {"root|r_shoulder|r_elbow|r_hand|r_hand_w|r_elbow_arm_low", "root|r_shoulder|r_elbow|r_elbow_w"}};

// The design's rig, for placing shapes; each piston half sits on its wheel.
const Rig& trainDesignRig() {
    static const Rig rig = buildRig({"TRAIN", kTrainBones, {}, trainDesignJoints()});
    return rig;
}

const Rig& trainRig() {
    static const Rig rig = [] {
        std::vector<std::pair<std::string, Vec3>> j = trainDesignJoints();
        for (auto& joint : j) joint.second = trainTurned(joint.second);
        const Rig plain = buildRig({"TRAIN", kTrainBones, {}, j});
        std::vector<RigSpec::Turn> turns;
        for (const auto& [half, partner] : kTrainPistons)
            turns.push_back(turnTaking(half, {1, 0, 0}, jointOf(plain, partner) - jointOf(plain, half)));
        return buildRig({"TRAIN", kTrainBones, {}, j, turns});
    }();
    return rig;
}

// Submeshes 0 to 2 take the boss's base colour, 3 its part colour.
void train(ShapeBuilder& b) {
    const Rig& rig = trainDesignRig();
    auto j = [&](const std::string& n) { return jointOf(rig, n); };
    b.frame(Vec3{}, trainTurn(), kTrainScale);
    // The boiler and cab on the root.
    b.material("traincar").bone("root").colour(kWhite).cylinder({-6, 13, 0}, {13, 13, 0}, 5.5f, 14);
    b.box({-17, 7.5f, -6}, {-5, 22, 6});
    b.material("metal").box({-18, 22, -6.8f}, {-4, 23.5f, 6.8f}).box({-17, 6, -7.5f}, {17, 7.5f, 7.5f});
    b.cylinder({6, 18, 0}, {6, 24, 0}, 1.6f, 2.2f, 10);  // the funnel
    b.material("wood").box({-16.5f, 15, -6.2f}, {-11, 19.5f, 6.2f});
    // The face, its jaw and the bomb hatch under the boiler.
    b.material(kPaint).bone("root|neck").colour(kBossPurple).cylinder({12, 16, 0}, {15, 15, 0}, 2, 10);
    b.bone("root|neck|head").colour(kBossGold).cylinder({13, 13, 0}, {16, 13, 0}, 5.8f, 14);
    b.colour(kInk)
        .box({15.9f, 14.5f, -3.6f}, {16.4f, 16.5f, -1.2f})
        .box({15.9f, 14.5f, 1.2f}, {16.4f, 16.5f, 3.6f});
    b.colour(kGlow)
        .box({16.1f, 15.0f, -3.0f}, {16.5f, 16.0f, -1.8f})
        .box({16.1f, 15.0f, 1.8f}, {16.5f, 16.0f, 3.0f});
    b.bone("root|neck|head|jaw")
        .colour(kRed)
        .block({{14, 8.5f, -4},
                {20, 8.5f, -3},
                {20, 8.5f, 3},
                {14, 8.5f, 4},
                {14, 11.5f, -4},
                {21, 11, -3},
                {21, 11, 3},
                {14, 11.5f, 4}});
    b.bone("root|hatch1").colour(kDarkSteel).box({-7, 6.5f, -3}, {-1, 7.2f, 3});
    // Wheels on the twelve wheel bones, turned by the game about z.
    for (const char* wheel : TrainBoss::kWheelPaths) {
        const Vec3 c = j(wheel);
        const float out = c.z < 0 ? -1.0f : 1.0f;
        b.bone(wheel).colour(kRed).cylinder(c - Vec3{0, 0, 0.5f * out}, c + Vec3{0, 0, 0.5f * out}, 2.4f, 12);
        b.colour(kBossGold).cylinder(c, c + Vec3{0, 0, 0.9f * out}, 0.7f, 8);
        b.colour(kInk).box(c + Vec3{-0.25f, 0.4f, 0}, c + Vec3{0.25f, 2.2f, 0.8f * out});
    }
    b.colour(kSteel);
    for (const auto& [half, partner] : kTrainPistons) {
        const Vec3 from = j(half), to = j(partner);
        const float out = from.z < 0 ? -1.4f : 1.4f;
        b.bone(half).segment(from + Vec3{0, 0, out}, from + (to - from) * 0.55f + Vec3{0, 0, out}, 0.35f,
                             0.3f);
    }
    // The fists at the front wheel sets, for the punches.
    b.material(kPaint).colour(kBossPurple);
    for (const char* hand : {"root|r_shoulder|r_elbow|r_hand", "root|l_shoulder|l_elbow|l_hand"}) {
        const Vec3 c = j(hand);
        b.bone(hand).box(c + Vec3{1.5f, -2, c.z < 0 ? -2.5f : 0.5f}, c + Vec3{5, 2, c.z < 0 ? -0.5f : 2.5f});
    }
}

// The motions as designed (facing +x: a turn about z by a positive angle swings a limb hanging down
// forward, and tilts a bone's y axis back), then turned and grown as the mesh is. The jet and the
// bombs leave along the y axes of the head and the root: the mouth fire tips the head forward
// by 60 degrees, the belly fire leans the body forward by 20.
std::vector<Motion> trainDesignMotions() {
    const std::string arm[2] = {"root|r_shoulder", "root|l_shoulder"};
    const std::string elbow[2] = {"root|r_shoulder|r_elbow", "root|l_shoulder|l_elbow"};
    const std::string jaw = "root|neck|head|jaw", head = "root|neck|head", hatch = "root|hatch1";
    auto punchPose = [&](float reach) {
        return std::vector<Channel>{hold(arm[0], Axis::TurnZ, reach),
                                    hold(elbow[0], Axis::TurnZ, -reach * 0.5f)};
    };
    auto join = [](std::vector<Channel> a, std::vector<Channel> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    return {
        Motion(
            "idle", 1.2f,
            {sine("root", Axis::MoveY, 0.3f, 2), sine(head, Axis::TurnZ, 3), sine(jaw, Axis::TurnZ, -3, 2)}),
        Motion("pose", 1.0f,
               {hold("root", Axis::TurnZ, 12), hold(head, Axis::TurnZ, 10), sine(jaw, Axis::TurnZ, -10, 2)}),
        Motion("pose_to_idle", 0.5f, {ease("root", Axis::TurnZ, 12, 0), ease(head, Axis::TurnZ, 10, 0)}),
        Motion("transform", 1.5f,
               {ease("root", Axis::MoveY, -4, 0), ease(arm[0], Axis::TurnZ, 0, 40),
                ease(arm[1], Axis::TurnZ, 0, 40), ease(head, Axis::TurnZ, -20, 0),
                oneShot(jaw, Axis::TurnZ, -25)}),
        Motion("to_punch", 0.4f, {ease(arm[0], Axis::TurnZ, 0, -30), ease(elbow[0], Axis::TurnZ, 0, 40)}),
        Motion("punch_charge_loop", 0.5f,
               join(punchPose(-30), {sine("root", Axis::TurnZ, 3, 2), hold(elbow[0], Axis::TurnZ, 40)})),
        Motion("punch", 0.35f,
               {ease(arm[0], Axis::TurnZ, -30, 50), ease(elbow[0], Axis::TurnZ, 40, 0),
                oneShot("root", Axis::MoveX, 2)}),
        Motion("punch_high", 0.45f,
               {ease(arm[0], Axis::TurnZ, -30, 90), ease(elbow[0], Axis::TurnZ, 40, -10),
                oneShot("root", Axis::TurnZ, 8)}),
        Motion("to_belly_fire", 0.4f,
               {ease(hatch, Axis::TurnX, 0, 70), ease("root", Axis::MoveY, 0, 2),
                ease("root", Axis::TurnZ, 0, -20)}),
        Motion("belly_fire_idle", 0.8f,
               {hold(hatch, Axis::TurnX, 70), hold("root", Axis::MoveY, 2),
                sine("root", Axis::TurnZ, 2, 2, 0, -20)}),
        Motion("belly_fire", 0.4f,
               {hold(hatch, Axis::TurnX, 70), hold("root", Axis::MoveY, 2),
                oneShot("root", Axis::MoveY, 1.5f), hold("root", Axis::TurnZ, -20)}),
        // These two play on layer 1 masked to the neck: they pose only the neck, head and jaw.
        Motion("to_mouth_fire", 0.4f, {ease(jaw, Axis::TurnZ, 0, -35), ease(head, Axis::TurnZ, 0, -60)}, 0,
               true),
        Motion("mouth_fire", 1.4f,
               {hold(jaw, Axis::TurnZ, -35), hold(head, Axis::TurnZ, -60), sine(head, Axis::TurnY, 4, 3)}, 0,
               true),
    };
}

// The design's motions as the stored rig plays them: turned half about y (turns about x and z, and
// moves along x and z, change sign) and grown.
std::vector<Motion> trainMotions() {
    std::vector<Motion> motions = trainDesignMotions();
    for (Motion& motion : motions)
        for (Channel& c : motion.channels) {
            const bool sideways = c.axis == Axis::TurnX || c.axis == Axis::TurnZ || c.axis == Axis::MoveX ||
                                  c.axis == Axis::MoveZ;
            const bool move = c.axis == Axis::MoveX || c.axis == Axis::MoveY || c.axis == Axis::MoveZ;
            const float k = (sideways ? -1.0f : 1.0f) * (move ? kTrainScale : 1.0f);
            c.amount *= k;
            // An ease's end and a sine's offset are values of the curve too.
            c.to *= k;
        }
    return motions;
}

}  // namespace

void addBossRows(Table& table) {
    MeshRow mac = boss("bosses/bigmac", "bosses/bigmac.skeleton", {kPaint}, bigMac);
    mac.bones = {"gun", kMacShoulder + "|neck", "pompador1"};
    mac.animations = {"fall_loop", "jump",   "jump_loop",   "fall",  "land",       "idle",
                      "upfire",    "crouch", "crouch_loop", "stand", "crouchfire", "die"};
    mac.facing = Facing::PlusZ;
    table.meshes.push_back(mac);
    table.skeletons.push_back({"bosses/bigmac.skeleton", &bigMacRig(), bigMacMotions(), nullptr, {}});

    MeshRow bionicRow = boss("bosses/bionic", "bosses/bionic.skeleton", {kPaint}, bionic);
    bionicRow.bones = {"gunJoint", BanditRig::kWrist[1]};
    bionicRow.animations = {"fall",          "land",           "idle",     "armpunch",      "armpunch_shoot",
                            "armpunch_idle", "armpunch_catch", "armshoot", "armshoot_idle", "swing",
                            "shoot",         "armup",          "hang_up",  "hang_idle1",    "hang_idle2",
                            "hang_fire1",    "hang_fire2",     "die"};
    bionicRow.excluded = {"hang_idle", "hang_fire"};
    bionicRow.firstBone = "bandit_rig";  // the root its body boxes run up from
    bionicRow.facing = Facing::PlusZ;
    table.meshes.push_back(bionicRow);
    table.skeletons.push_back({"bosses/bionic.skeleton", &bionicRig(), bionicMotions(), nullptr, {}});
    MeshRow clawRow = boss("bionicclaw", "", {kPaint}, claw);
    table.meshes.push_back(clawRow);
    table.meshes.push_back(boss("bionicrope", "", {kPaint}, rope));

    MeshRow mechRow = boss("bosses/mech", "bosses/mech.skeleton", {kPaint, "metal", "enemy", "boss"}, mech);
    mechRow.bones = {BanditRig::kNeck, BanditRig::kHand[0] + "|r_finger1",
                     BanditRig::kHand[1] + "|l_finger1"};
    mechRow.animations = {"start",
                          "intro",
                          "idle",
                          "clap",
                          "mouthfire",
                          "dead",
                          "punch_l1_charge",
                          "punch_l2_charge",
                          "punch_l1_punch",
                          "punch_l2_punch",
                          "punch_l1_idle",
                          "punch_l2_idle",
                          "punch_r1_charge",
                          "punch_r2_charge",
                          "punch_r1_punch",
                          "punch_r2_punch",
                          "punch_r1_idle",
                          "punch_r2_idle",
                          "punch_l1_exit",
                          "punch_l2_exit",
                          "punch_r1_exit",
                          "punch_r2_exit"};
    mechRow.excluded = {"lpunch_charge", "lpunch",      "lpunch_idle", "rpunch_charge",
                        "rpunch",        "rpunch_idle", "lpunch_exit", "rpunch_exit"};
    mechRow.unitScale = {1.1f, 1.1f, 1.1f};
    table.meshes.push_back(mechRow);
    // Its fists, clap, fire and intro are its own (mechMotion); these every biped has. It plays
    // "dead" looping for the seconds it sinks, so "dead" lies still: the fall is the crossfade into it.
    const std::vector<Motion> mechBiped = bipedMotions(
        BanditRig::biped(kMechHeight, false), {{"idle", BipedMove::Idle}, {"dead", BipedMove::Dead}});
    table.skeletons.push_back({"bosses/mech.skeleton", &mechRig(), mechBiped, mechMotion, {}});

    MeshRow trainRow =
        boss("bosses/trainboss", "bosses/trainboss.skeleton", {"traincar", "metal", "wood", kPaint}, train);
    trainRow.bones = linesOf(kTrainBones);
    trainRow.firstBone = "root";
    trainRow.animations = {
        "punch_high", "punch_charge_loop", "punch",           "transform",  "pose",          "pose_to_idle",
        "idle",       "to_belly_fire",     "belly_fire_idle", "belly_fire", "to_mouth_fire", "mouth_fire",
        "to_punch"};
    table.meshes.push_back(trainRow);
    table.skeletons.push_back({"bosses/trainboss.skeleton", &trainRig(), trainMotions(), nullptr, {}});
}

}  // namespace Content
