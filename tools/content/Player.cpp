// The player and the rocket player: rig P (the manifest's three arm paths, the chains above them
// and the legs on a second root), a blocky hero in a blue jacket and red scarf, modelled facing +z
// with its feet at the origin, 14 units tall (18 at the unit scale of 1.3). The first submesh is
// the figure, the second the hidden shadow. The rocket player sits the same figure on a rocket
// with the bone "rocket", which places the exhaust at its tail.
#include <algorithm>
#include <string>

#include "tools/content/Biped.h"
#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

using namespace Palette;

const std::string kNeck = "rig_JT_DRV_neck_Base1";
const std::string kPelvis = "rig_JT_DRV_pelvis";
const std::string kArm[2] = {kNeck + "|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder",
                             kNeck + "|rig_JT_DRV_L_Clavicle|rig_JT_DRV_L_Shoulder"};
const std::string kElbow[2] = {kArm[0] + "|rig_JT_DRV_R_Elbow", kArm[1] + "|rig_JT_DRV_L_Elbow"};
const std::string kWrist[2] = {kElbow[0] + "|rig_JT_DRV_R_Wrist", kElbow[1] + "|rig_JT_DRV_L_Wrist"};
const std::string kHip[2] = {kPelvis + "|rig_JT_DRV_R_Hip", kPelvis + "|rig_JT_DRV_L_Hip"};
const std::string kKnee[2] = {kHip[0] + "|rig_JT_DRV_R_Knee", kHip[1] + "|rig_JT_DRV_L_Knee"};
const std::string kFoot[2] = {kKnee[0] + "|rig_JT_DRV_R_Foot", kKnee[1] + "|rig_JT_DRV_L_Foot"};

// List P as the manifest gives it, then the legs.
const char* const kPlayerBones = R"(
rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder
rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder|rig_JT_DRV_R_Elbow|rig_JT_DRV_R_Wrist|rig_JT_DRV_R_Hand
rig_JT_DRV_neck_Base1|rig_JT_DRV_L_Clavicle|rig_JT_DRV_L_Shoulder|rig_JT_DRV_L_Elbow|rig_JT_DRV_L_Wrist|rig_JT_DRV_L_Hand
rig_JT_DRV_pelvis|rig_JT_DRV_L_Hip|rig_JT_DRV_L_Knee|rig_JT_DRV_L_Foot
rig_JT_DRV_pelvis|rig_JT_DRV_R_Hip|rig_JT_DRV_R_Knee|rig_JT_DRV_R_Foot
)";

// The figure's right is -x (it faces +z).
const std::vector<std::pair<std::string, Vec3>> kPlayerJoints = {
    {"rig_JT_DRV_neck_Base1", {0, 11, 0}},    {"rig_JT_DRV_R_Clavicle", {-0.8f, 11, 0}},
    {"rig_JT_DRV_R_Shoulder", {-2, 11, 0}},   {"rig_JT_DRV_R_Elbow", {-2, 8.5f, 0}},
    {"rig_JT_DRV_R_Wrist", {-2, 6.3f, 0}},    {"rig_JT_DRV_R_Hand", {-2, 5.8f, 0}},
    {"rig_JT_DRV_L_Clavicle", {0.8f, 11, 0}}, {"rig_JT_DRV_L_Shoulder", {2, 11, 0}},
    {"rig_JT_DRV_L_Elbow", {2, 8.5f, 0}},     {"rig_JT_DRV_L_Wrist", {2, 6.3f, 0}},
    {"rig_JT_DRV_L_Hand", {2, 5.8f, 0}},      {"rig_JT_DRV_pelvis", {0, 7, 0}},
    {"rig_JT_DRV_L_Hip", {1, 7, 0}},          {"rig_JT_DRV_L_Knee", {1, 3.5f, 0}},
    {"rig_JT_DRV_L_Foot", {1, 0.5f, 0}},      {"rig_JT_DRV_R_Hip", {-1, 7, 0}},
    {"rig_JT_DRV_R_Knee", {-1, 3.5f, 0}},     {"rig_JT_DRV_R_Foot", {-1, 0.5f, 0}},
};

const Rig& playerRig() {
    static const Rig rig = buildRig({"P", kPlayerBones, {}, kPlayerJoints});
    return rig;
}

// The rocket player: the same figure seated, and the rocket's own root at its tail.
const Rig& rocketRig() {
    static const Rig rig = [] {
        std::vector<std::pair<std::string, Vec3>> joints = kPlayerJoints;
        // Its frame looks back along the rocket. The exhaust goes where the bone's turn carries the
        // bone's position moved 6 along z, unscaled: (0, 0.6, 9.5) turned half round lands 9.5
        // behind, at the nozzle of the rocket as the unit's scale of 1.3 shows it.
        joints.push_back({"rocket", {0, 0.6f, 3.5f}});
        return buildRig({"P+rocket",
                         std::string(kPlayerBones) + "rocket\n",
                         {{"rocket", ""}},
                         joints,
                         {{"rocket", 180, {0, 1, 0}}}});
    }();
    return rig;
}

Biped playerBiped() {
    return bipedOf({kNeck, kPelvis}, kNeck, kNeck, kArm, kElbow, kHip, kKnee, 7);
}

// The figure: head, scarf, jacket, arms and legs, each box on its bone; the torso bends between
// the two roots.
void heroFigure(ShapeBuilder& b) {
    b.material("player");
    b.bone(kNeck).colour(kSkin).box({-1.1f, 11.3f, -1}, {1.1f, 13.5f, 1.1f});
    b.colour(kHeroHair).box({-1.25f, 13.3f, -1.15f}, {1.25f, 14, 1.0f});
    b.box({-1.25f, 11.8f, -1.15f}, {1.25f, 13.4f, -0.6f});
    b.taper({-0.9f, 13.9f, -0.9f}, {0.3f, 14, 0.3f}, 0.2f, 0.2f);
    b.colour(kInk).box({-0.7f, 12.4f, 1.05f}, {-0.25f, 12.9f, 1.15f});
    b.box({0.25f, 12.4f, 1.05f}, {0.7f, 12.9f, 1.15f});
    b.colour(kHeroScarf).box({-1.3f, 10.7f, -1.15f}, {1.3f, 11.5f, 1.15f});
    b.box({-1.0f, 8.6f, -1.45f}, {-0.2f, 10.9f, -1.1f});
    // The jacket: wide at the chest, narrower at the belt.
    b.bones({{kNeck, 0.75f}, {kPelvis, 0.25f}}).colour(kHeroJacket);
    b.taper({-1.4f, 9.0f, -0.9f}, {1.4f, 11.0f, 0.9f}, 1.2f, 1.0f);
    b.bones({{kNeck, 0.2f}, {kPelvis, 0.8f}});
    b.box({-1.4f, 7.3f, -0.9f}, {1.4f, 9.0f, 0.9f});
    b.bone(kPelvis).colour(kBoots).box({-1.5f, 6.8f, -0.95f}, {1.5f, 7.4f, 0.95f});
    b.colour(kBossGold).box({-0.3f, 6.85f, 0.95f}, {0.3f, 7.35f, 1.0f});
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? -1.0f : 1.0f;
        auto span = [x](float inner, float outer, Vec3& lo, Vec3& hi, float y0, float y1, float z0,
                        float z1) {
            lo = {std::min(inner * x, outer * x), y0, z0};
            hi = {std::max(inner * x, outer * x), y1, z1};
        };
        Vec3 lo, hi;
        span(1.5f, 2.5f, lo, hi, 8.4f, 11.1f, -0.55f, 0.55f);
        b.bone(kArm[s]).colour(kHeroJacket).box(lo, hi);
        span(1.55f, 2.45f, lo, hi, 6.4f, 8.5f, -0.5f, 0.5f);
        b.bone(kElbow[s]).box(lo, hi);
        span(1.6f, 2.4f, lo, hi, 5.3f, 6.4f, -0.45f, 0.45f);
        b.bone(kWrist[s]).colour(kSkin).box(lo, hi);
        span(0.2f, 1.6f, lo, hi, 3.4f, 6.9f, -0.65f, 0.65f);
        b.bone(kHip[s]).colour(kHeroTrousers).box(lo, hi);
        span(0.3f, 1.5f, lo, hi, 1.0f, 3.5f, -0.6f, 0.6f);
        b.bone(kKnee[s]).box(lo, hi);
        span(0.25f, 1.55f, lo, hi, 0, 1.1f, -0.7f, 1.3f);
        b.bone(kFoot[s]).colour(kBoots).box(lo, hi);
    }
}

// The blob under the feet, left on the ground (no bone): never drawn, but it widens the box to the
// body box.
void heroShadow(ShapeBuilder& b) {
    b.material("shadow").bone("").colour({0, 0, 0}).box({-3.2f, 0, -3.2f}, {3.2f, 0.05f, 3.2f});
}

// ---- The player's animations ----------------------------------------------------------------------

// The climbing figure: arms up and legs bent, the two sides a step apart; `phase` in cycles.
Pose climbPose(const Biped& b, float lift) {
    return {{b.shoulder[0], Axis::TurnX, -150 + lift},
            {b.shoulder[1], Axis::TurnX, -150 - lift},
            {b.hip[0], Axis::TurnX, -35 - lift},
            {b.hip[1], Axis::TurnX, -35 + lift},
            {b.knee[0], Axis::TurnX, 50},
            {b.knee[1], Axis::TurnX, 50}};
}

std::vector<Channel> climbing(const Biped& b, float cycles, float sense) {
    std::vector<Channel> c = holdPose(climbPose(b, 0));
    c.push_back(sine(b.shoulder[0], Axis::TurnX, 23 * sense, cycles));
    c.push_back(sine(b.shoulder[1], Axis::TurnX, -23 * sense, cycles));
    c.push_back(sine(b.hip[0], Axis::TurnX, -23 * sense, cycles));
    c.push_back(sine(b.hip[1], Axis::TurnX, 23 * sense, cycles));
    return c;
}

Motion shootClimbing(const Biped& b, const std::string& name, bool mirrored, int side) {
    std::vector<Channel> c = holdPose(over(climbPose(b, mirrored ? -23.0f : 23.0f), aimPose(b, side, 0)));
    c.push_back(oneShot(b.shoulder[side], Axis::TurnX, -17));
    return {name, 0.3f, c};
}

std::vector<Motion> playerMotions() {
    const Biped b = playerBiped();
    const Pose stand = standPose(b), crouch = crouchPose(b), air = airPose(b);
    const Pose flipped = over(crouch, {{b.chest, Axis::TurnX, -18}});
    auto recoil = [&](const std::string& name, const Pose& base) {
        std::vector<Channel> c = holdPose(over(base, aimPose(b, 0, 0)));
        c.push_back(oneShot(b.shoulder[0], Axis::TurnX, -20));
        return Motion{name, 0.25f, c};
    };
    auto with = [](std::vector<Channel> c, std::vector<Channel> more) {
        c.insert(c.end(), more.begin(), more.end());
        return c;
    };
    std::vector<Motion> m = {
        // The crouches loop, so they hold the crouched pose, breathing: the step down into them is
        // the crossfade that starts them, and a crouch queued again after every crouched shot or
        // turn goes on crouched.
        {"crouch", 1.2f, with(holdPose(crouch), breathing(b))},
        {"crouch_flipped", 1.2f, with(holdPose(flipped), breathing(b))},
        {"crouch_turn", 0.3f, easePose(crouch, flipped)},
        {"crouch_turn2", 0.3f, easePose(flipped, crouch)},
        {"jumpoff", 0.3f, easePose(crouch, air)},
        {"jump_up", 0.5f,
         easePose(air, over(air, {{b.shoulder[0], Axis::TurnZ, -85}, {b.shoulder[1], Axis::TurnZ, 85}}))},
        {"land", 0.3f, easePose(crouch, stand)},
        {"jump_turn", 0.4f, with(holdPose(air), {oneShot(b.chest, Axis::TurnY, 40)})},
        recoil("idle_recoil", stand),
        recoil("crouch_recoil", crouch),
        recoil("crouch_flipped_recoil", flipped),
        recoil("fall_recoil", air),
        // Additive over whatever the legs do: its first key is the rest pose.
        {"arm_recoil",
         0.25f,
         {oneShot(b.shoulder[0], Axis::TurnX, -23), oneShot(b.elbow[0], Axis::TurnX, 17)}},
        {"climb_idle1", 1,
         with(holdPose(climbPose(b, 23)),
              {sine(kNeck, Axis::MoveY, 0.05f), sine(kPelvis, Axis::MoveY, 0.05f)})},
        {"climb_idle2", 1,
         with(holdPose(climbPose(b, -23)),
              {sine(kNeck, Axis::MoveY, 0.05f), sine(kPelvis, Axis::MoveY, 0.05f)})},
        {"climb_up", 0.5f,
         with(climbing(b, 1, 1), {ease(kNeck, Axis::MoveY, 0, 2), ease(kPelvis, Axis::MoveY, 0, 2)})},
        {"climb1", 0.3f, climbing(b, 0.5f, 1)},
        {"climb2", 0.3f, climbing(b, 0.5f, -1)},
        shootClimbing(b, "climb_shoot_1r", false, 0),
        shootClimbing(b, "climb_shoot_2r", true, 0),
        shootClimbing(b, "climb_shoot_1l", false, 1),
        shootClimbing(b, "climb_shoot_2l", true, 1),
    };
    // Those every biped has.
    const std::vector<Motion> biped = bipedMotions(b, {{"idle", BipedMove::Idle},
                                                       {"run", BipedMove::Run},
                                                       {"fall", BipedMove::Fall},
                                                       {"hurt_front", BipedMove::HurtFront},
                                                       {"hurt_back", BipedMove::HurtBack}});
    m.insert(m.end(), biped.begin(), biped.end());
    return m;
}

// The rocket rider sits astride: thighs forward, shins down, leaning into the flight.
std::vector<Motion> rocketMotions() {
    const Biped b = playerBiped();
    const Pose seated = over(standPose(b), {{b.hip[0], Axis::TurnX, -80},
                                            {b.hip[1], Axis::TurnX, -80},
                                            {b.knee[0], Axis::TurnX, 80},
                                            {b.knee[1], Axis::TurnX, 80},
                                            {b.hip[0], Axis::TurnZ, -15},
                                            {b.hip[1], Axis::TurnZ, 15},
                                            {b.shoulder[1], Axis::TurnX, -45},
                                            {b.chest, Axis::TurnX, 10},
                                            {kNeck, Axis::MoveY, -4},
                                            {kPelvis, Axis::MoveY, -4}});
    auto flight = [&](const std::string& name, float pitch, float lean) {
        std::vector<Channel> c = holdPose(over(seated, {{b.chest, Axis::TurnX, 10 + lean}}));
        c.push_back(
            hold("rocket", Axis::TurnX, pitch));  // the rocket's frame looks back: this lifts the nose
        c.push_back(sine("rocket", Axis::TurnX, 2));
        c.push_back(sine(b.shoulder[1], Axis::TurnX, 4));
        return Motion{name, 1.0f, c};
    };
    std::vector<Channel> hurt = holdPose(seated);
    hurt.push_back(oneShot(b.chest, Axis::TurnX, -30));
    hurt.push_back(oneShot("rocket", Axis::TurnZ, 15));
    return {
        flight("idle", 0, 0),
        flight("up", 15, -8),
        flight("down", -15, 12),
        flight("forward", 0, 20),
        flight("backward", 0, -15),
        {"fire", 0.25f, {oneShot(b.shoulder[0], Axis::TurnX, -23), oneShot(b.elbow[0], Axis::TurnX, 17)}},
        {"hurt", 0.4f, hurt},
    };
}

// The rocket under the rider, along +z: body, nose cone, fins and nozzle on the bone "rocket".
void rocket(ShapeBuilder& b) {
    const float y = 0.6f, r = 2.2f;
    b.material("player").bone("rocket");
    b.colour(kRed).cylinder({0, y, -6.2f}, {0, y, 3.5f}, r, 12);
    b.colour(kWhite).cylinder({0, y, 3.5f}, {0, y, 7.5f}, r, 0.15f, 12);
    b.colour(kGunMetal).cylinder({0, y, -7.2f}, {0, y, -6.2f}, 1.3f, 1.8f, 10);
    b.colour(kWhite).wedge({-0.2f, y + r - 0.2f, -6.2f}, {0.2f, y + r + 2.2f, -3.6f});
    for (int s = -1; s <= 1; s += 2) {
        const float x0 = s * (r - 0.3f), x1 = s * (r + 1.6f);
        const Vec3 c[8] = {{std::min(x0, x1), y - 0.2f, -6.2f},
                           {std::max(x0, x1), y - 0.2f, -6.2f},
                           {std::max(x0, x1), y - 0.2f, s < 0 ? -3.6f : -5.2f},
                           {std::min(x0, x1), y - 0.2f, s < 0 ? -5.2f : -3.6f},
                           {std::min(x0, x1), y + 0.2f, -6.2f},
                           {std::max(x0, x1), y + 0.2f, -6.2f},
                           {std::max(x0, x1), y + 0.2f, s < 0 ? -3.6f : -5.2f},
                           {std::min(x0, x1), y + 0.2f, s < 0 ? -5.2f : -3.6f}};
        b.block(c);
    }
}

}  // namespace

void addPlayerRows(Table& table) {
    const std::vector<std::string> kRightShoulder = {kArm[0]};
    MeshRow player;
    player.name = "player";
    player.family = "player";
    player.skeleton = "player.skeleton";
    player.submeshes = {"player", "shadow"};
    player.hitBox = HitBox{-4, 4, 0, 18};
    player.unitScale = {1.3f, 1.3f, 1.3f};
    player.bones = {kArm[0], kWrist[0] + "|rig_JT_DRV_R_Hand", kWrist[1] + "|rig_JT_DRV_L_Hand", kNeck};
    player.animations = {"idle",           "arm_recoil",
                         "hurt_back",      "hurt_front",
                         "land",           "crouch",
                         "crouch_flipped", "run",
                         "fall",           "jumpoff",
                         "jump_up",        "idle_recoil",
                         "crouch_recoil",  "crouch_flipped_recoil",
                         "crouch_turn",    "crouch_turn2",
                         "fall_recoil",    "jump_turn",
                         "climb_idle1",    "climb_idle2",
                         "climb_up",       "climb1",
                         "climb2",         "climb_shoot_1r",
                         "climb_shoot_2r", "climb_shoot_1l",
                         "climb_shoot_2l"};
    player.facing = Facing::PlusZ;
    player.shape = [](ShapeBuilder& b) {
        heroFigure(b);
        heroShadow(b);
    };
    table.meshes.push_back(player);

    MeshRow rocketPlayer = player;
    rocketPlayer.name = "rocketplayer";
    rocketPlayer.skeleton = "rocketplayer.skeleton";
    rocketPlayer.hitBox = HitBox{-5, 8, -2, 13.5f};
    rocketPlayer.bones = {kArm[0], kWrist[0] + "|rig_JT_DRV_R_Hand", "rocket"};
    rocketPlayer.animations = {"idle", "up", "down", "forward", "backward", "fire", "hurt"};
    rocketPlayer.excluded = {"fly"};
    rocketPlayer.shape = [](ShapeBuilder& b) {
        heroFigure(b);
        rocket(b);
        heroShadow(b);
    };
    table.meshes.push_back(rocketPlayer);

    table.skeletons.push_back({"player.skeleton", &playerRig(), playerMotions(), nullptr, {}});
    table.skeletons.push_back({"rocketplayer.skeleton", &rocketRig(), rocketMotions(), nullptr, {}});
}

}  // namespace Content
