// The bandits, on the bandit rig (list BANDIT: "gunJoint" and three paths, then the limbs): a
// poncho, a wide hat and a green bandana, a rifle in the right hand. Bandit1 (type 20) and the cart
// bandit (43) share one skeleton file. The hatch bandit (21) and the window bandit (22) have their
// own on the same rig: the hatch bandit's "idle_down" is its hidden pose (the body crouched down in
// its hatch) where Bandit1's aims down, and the window bandit stands 5 units behind its origin, so the
// bind pose of its bones differs from Bandit1's.
#include <cmath>
#include <string>

#include "game/enemies/MinecartBandit.h"
#include "tools/content/BanditRig.h"
#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {

namespace BanditRig {

std::string limbLines() {
    return kElbow[0] + "|r_wrist|r_hand\n" + kElbow[1] + "|l_wrist|l_hand\n" + kHead + "\n" + kFoot[0] +
           "\n" + kFoot[1] + "\n";
}

std::vector<std::pair<std::string, Quorvan::Vec3>> joints(float height, Quorvan::Vec3 offset) {
    const float s = height / 20.0f;
    auto at = [&](float x, float y, float z) { return Quorvan::Vec3{x * s, y * s, z * s} + offset; };
    std::vector<std::pair<std::string, Quorvan::Vec3>> j = {
        {"bandit_rig", at(0, 9.5f, 0)}, {"slaveskeleton", at(0, 9.5f, 0)}, {"pelvis", at(0, 9.5f, 0)},
        {"waist", at(0, 11, 0)},        {"shoulder", at(0, 15.5f, 0)},     {"neck", at(0, 16.4f, 0)},
        {"head", at(0, 17, 0)},
    };
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const std::string p = side == 0 ? "r_" : "l_";
        j.insert(j.end(), {{p + "collar", at(0.8f * x, 15.5f, 0)},
                           {p + "shoulder", at(2.4f * x, 15.5f, 0)},
                           {p + "elbow", at(2.6f * x, 12.6f, 0)},
                           {p + "wrist", at(2.7f * x, 9.8f, 0)},
                           {p + "hand", at(2.7f * x, 9.3f, 0)},
                           {p + "finger1", at(2.7f * x, 8.5f, 0)},
                           {p + "hip", at(1.1f * x, 9.3f, 0)},
                           {p + "knee", at(1.1f * x, 5, 0)},
                           {p + "foot", at(1.1f * x, 0.9f, 0)}});
    }
    return j;
}

Biped biped(float height, bool armed) {
    return bipedOf({"bandit_rig"}, kWaist, kHead, kArm, kElbow, kHip, kKnee, 9.5f * height / 20.0f, armed);
}

}  // namespace BanditRig

namespace {

using namespace Palette;
using namespace BanditRig;

// List BANDIT as the manifest gives it.
const char* const kBanditList = R"(
gunJoint
bandit_rig|slaveskeleton|pelvis
bandit_rig|slaveskeleton|pelvis|waist|shoulder
bandit_rig|slaveskeleton|pelvis|waist|shoulder|r_collar|r_shoulder
)";

// The muzzle is "gunJoint"'s position plus its rotation times (-4, 0, 5): that direction of its
// frame runs down the rifle, which at rest hangs down the arm.
RigSpec banditSpec(const std::string& name, Vec3 offset, const std::string& extra = "") {
    return RigSpec(name, std::string(kBanditList) + limbLines() + extra, {{"gunJoint", kWrist[0]}},
                   joints(20, offset), {turnTaking("gunJoint", {-4, 0, 5}, {0, -1, 0})});
}

const Rig& banditRig() {
    static const Rig rig = buildRig(banditSpec("BANDIT", {}));
    return rig;
}

// The hatch bandit stands in its hatch, 11.5 lower; the hatch is a root of its own and the lid
// hinges on its back edge.
const Rig& hatchRig() {
    static const Rig rig = [] {
        RigSpec spec = banditSpec("BANDIT hatch", {0, -11.5f, 0}, "hatch|lid\n");
        spec.joints.push_back({"hatch|lid", {0, 0, -4.5f}});
        return buildRig(spec);
    }();
    return rig;
}

// The window bandit stands 5 behind its origin; the wall round him is a root of its own.
const Rig& windowRig() {
    static const Rig rig = buildRig(banditSpec("BANDIT window", {0, 0, -5}, "wall\n"));
    return rig;
}

// The bandit's body (in `body`) and rifle (in `gun`), on a rig's joints.
void banditFigure(ShapeBuilder& b, const Rig& rig, const std::string& body, const std::string& gun) {
    const Vec3 o = jointOf(rig, "bandit_rig") - Vec3{0, 9.5f, 0};  // the feet
    b.material(body);
    for (int s = 0; s < 2; ++s) {
        b.colour(kBanditTrousers);
        b.limb(kHip[s], kKnee[s], 0.75f, 0.8f, 0.9f);
        b.limb(kKnee[s], kFoot[s], 0.65f, 0.7f);
        const Vec3 foot = jointOf(rig, kFoot[s]);
        b.bone(kFoot[s]).colour(kBoots).box({foot.x - 0.75f, o.y, foot.z - 0.85f},
                                            {foot.x + 0.75f, o.y + 1.7f, foot.z + 1.6f});
        b.colour(kBanditCoat);
        b.limb(kArm[s], kElbow[s], 0.6f, 0.65f, 0.9f);
        b.limb(kElbow[s], kWrist[s], 0.5f, 0.55f);
        const Vec3 wrist = jointOf(rig, kWrist[s]);
        b.bone(kWrist[s]).colour(kSkin).box(wrist + Vec3{-0.45f, -1.1f, -0.45f},
                                            wrist + Vec3{0.45f, 0, 0.45f});
    }
    // The poncho over hips and chest, bending at the waist.
    b.bone(kPelvis)
        .colour(kBanditCoat)
        .taper(o + Vec3{-1.9f, 7.6f, -1.3f}, o + Vec3{1.9f, 11, 1.3f}, 0.85f, 0.85f);
    b.bones({{kWaist, 0.6f}, {kShoulder, 0.4f}})
        .taper(o + Vec3{-1.7f, 11, -1.1f}, o + Vec3{1.7f, 14, 1.1f}, 1.2f, 1.1f);
    b.bone(kShoulder)
        .colour(kBanditHat)
        .taper(o + Vec3{-2.8f, 13.6f, -1.5f}, o + Vec3{2.8f, 16, 1.5f}, 0.6f, 0.8f);
    b.colour(kBoots).segment(o + Vec3{-1.8f, 15.2f, 1.15f}, o + Vec3{1.6f, 11.2f, 1.15f}, 0.3f,
                             0.15f);  // the bandolier
    // Head, bandana, eyes and the wide hat.
    b.bone(kHead).colour(kSkin).box(o + Vec3{-1.05f, 16.4f, -1.05f}, o + Vec3{1.05f, 18.9f, 1.05f});
    b.colour(kBanditBandana).box(o + Vec3{-1.15f, 16.3f, -1.15f}, o + Vec3{1.15f, 17.6f, 1.2f});
    b.colour(kInk).box(o + Vec3{-0.7f, 18.0f, 1.0f}, o + Vec3{-0.25f, 18.4f, 1.1f});
    b.box(o + Vec3{0.25f, 18.0f, 1.0f}, o + Vec3{0.7f, 18.4f, 1.1f});
    b.colour(kBanditHat).cylinder(o + Vec3{0, 18.8f, 0}, o + Vec3{0, 19.2f, 0}, 3.1f, 2.6f, 14);
    b.cylinder(o + Vec3{0, 19.2f, 0}, o + Vec3{0, 20.6f, 0}, 1.35f, 1.0f, 10);
    // The rifle, from the stock along the forearm to the muzzle 6.4 down the arm.
    const Vec3 hand = jointOf(rig, "gunJoint");
    b.material(gun)
        .bone("gunJoint")
        .colour(kWood)
        .box(hand + Vec3{-0.3f, -0.6f, -0.6f}, hand + Vec3{0.3f, 1.8f, 0.2f});
    b.colour(kGunMetal).cylinder(hand + Vec3{0, -0.6f, 0}, hand + Vec3{0, -6.4f, 0}, 0.22f, 6);
}

// The bandit's animations, one a mode or a step of one.
const std::vector<BipedRow> kBanditMoves = {
    {"idle", BipedMove::Idle},
    {"idle_up", BipedMove::Idle, kAimUp},
    {"idle_down", BipedMove::Idle, kAimDown},
    {"fire", BipedMove::Fire},
    {"fire_up", BipedMove::Fire, kAimUp},
    {"fire_down", BipedMove::Fire, kAimDown},
    {"armfire", BipedMove::Fire},
    {"walk1", BipedMove::Walk},
    {"run", BipedMove::Run},
    {"crouch", BipedMove::Crouch},
    {"cover", BipedMove::Cover},
    {"cover_shoot", BipedMove::CoverFire},
    {"dynamite_idle", BipedMove::Dynamite},
    {"dynamite_throw", BipedMove::Throw},
    {"jump", BipedMove::Jump},
    {"fall", BipedMove::Fall},
    {"land", BipedMove::Land},
    {"hang", BipedMove::Hang},
    {"hangfire", BipedMove::HangFire},
    {"die", BipedMove::Die},
    {"die2", BipedMove::DieForward},
};

// Hidden, the bandit crouches in his hatch 6.5 lower than he stands up in it: his hat stays under
// the hatch's frame and his boots above the bottom of the two floor cells he waits in (standing,
// he is taller than the floor is thick).
std::vector<Motion> hatchMotions() {
    const Biped b = biped(20, true);
    const float down = -6.5f, open = -110;
    auto with = [](Motion m, std::vector<Channel> more) {
        m.channels.insert(m.channels.end(), more.begin(), more.end());
        return m;
    };
    const Motion stand = bipedMotion(b, {"idle", BipedMove::Idle});
    const Pose crouched = crouchPose(b), standing = standPose(b);
    Motion hidden("idle_down", 1, holdPose(crouched));
    hidden.channels.push_back(hold("bandit_rig", Axis::MoveY, down));
    hidden.channels.push_back(hold("hatch|lid", Axis::TurnX, 0));
    Motion up("up", 0.6f, easePose(crouched, standing));
    up.channels.push_back(ease("bandit_rig", Axis::MoveY, down, 0));
    up.channels.push_back(ease("hatch|lid", Axis::TurnX, 0, open));
    Motion sink("down", 0.5f, easePose(standing, crouched));
    sink.channels.push_back(ease("bandit_rig", Axis::MoveY, 0, down));
    sink.channels.push_back(ease("hatch|lid", Axis::TurnX, open, 0));
    Motion die("die", 0.8f, holdPose(standPose(b)));
    die.channels.push_back(ease("bandit_rig", Axis::MoveY, 0, -7));
    die.channels.push_back(ease(kWaist, Axis::TurnX, 0, 45));
    die.channels.push_back(hold("hatch|lid", Axis::TurnX, open));
    return {hidden,
            up,
            sink,
            die,
            with(stand, {hold("hatch|lid", Axis::TurnX, open)}),
            with(bipedMotion(b, {"fire", BipedMove::Fire}), {hold("hatch|lid", Axis::TurnX, open)})};
}

// The hatch in the floor: a frame round the opening and its lid on the back hinge.
void hatch(ShapeBuilder& b) {
    b.material("metal").bone("hatch");
    b.box({-4.6f, -0.8f, -4.6f}, {-3.4f, 0.3f, 4.6f}).box({3.4f, -0.8f, -4.6f}, {4.6f, 0.3f, 4.6f});
    b.box({-3.4f, -0.8f, -4.6f}, {3.4f, 0.3f, -3.4f}).box({-3.4f, -0.8f, 3.4f}, {3.4f, 0.3f, 4.6f});
    b.material("wood").bone("hatch|lid").box({-3.5f, 0.3f, -4.5f}, {3.5f, 0.9f, 3.5f});
}

// The wall slice round the window bandit: a panel on either side of him with a window in each,
// so that from either facing one panel stands between him and the camera.
void windowWall(ShapeBuilder& b) {
    b.bone("wall");
    for (float x : {-3.6f, 3.6f}) {
        const float x0 = x - 0.5f, x1 = x + 0.5f;
        b.material("wall");
        b.box({x0, 0, -12}, {x1, 8, 2}).box({x0, 20, -12}, {x1, 24, 2});
        b.box({x0, 8, -12}, {x1, 20, -9}).box({x0, 8, -1}, {x1, 20, 2});
        b.material("wood").box({x0 - 0.3f, 7.4f, -9.4f}, {x1 + 0.3f, 8.2f, -0.6f});
        b.box({x0 - 0.2f, 19.8f, -9.4f}, {x1 + 0.2f, 20.4f, -0.6f});
    }
}

}  // namespace

void addBanditRows(Table& table) {
    const std::vector<std::string> bones = {"gunJoint", kPelvis, kShoulder, kArm[0]};
    MeshRow bandit;
    bandit.name = "enemies/bandit";
    bandit.family = "bandits";
    bandit.skeleton = "enemies/bandit.skeleton";
    bandit.submeshes = {"bandit1", kPaint};
    bandit.bones = bones;
    bandit.animations = {"idle",           "idle_up", "idle_down", "fire",  "fire_up",     "fire_down",
                         "walk1",          "run",     "crouch",    "cover", "cover_shoot", "dynamite_idle",
                         "dynamite_throw", "jump",    "fall",      "land",  "hang",        "hangfire",
                         "armfire",        "die",     "die2"};
    bandit.facing = Facing::PlusZ;
    bandit.shape = [](ShapeBuilder& b) {
        banditFigure(b, banditRig(), "bandit1", kPaint);
        // Struck 3 either side of its body, which a throw moves from 0.2 behind its feet to 2.6 ahead,
        // at every angle as it turns.
        b.include({-5.6f, 0, -5.6f}, {5.6f, 20, 5.6f});
    };
    table.meshes.push_back(bandit);

    MeshRow cart = bandit;
    cart.name = "enemies/cartbandit";
    cart.hitBox = hitBoxOf(MinecartBandit::kHitSize);
    cart.animations = {"idle", "die2"};
    // It stands in its cart: the box reaches down the cart to where its class is struck.
    cart.shape = [](ShapeBuilder& b) {
        banditFigure(b, banditRig(), "bandit1", kPaint);
        b.include({-3, -4, -3}, {3, 0, 3});
    };
    table.meshes.push_back(cart);

    MeshRow hatchRow = bandit;
    hatchRow.name = "enemies/hatchbandit";
    hatchRow.skeleton = "enemies/hatchbandit.skeleton";
    hatchRow.submeshes = {"bandit1", kPaint, "metal", "wood"};
    hatchRow.animations = {"idle_down", "fire", "idle", "up", "down", "die"};
    hatchRow.shape = [](ShapeBuilder& b) {
        banditFigure(b, hatchRig(), "bandit1", kPaint);
        hatch(b);
    };
    table.meshes.push_back(hatchRow);

    MeshRow window = bandit;
    window.name = "enemies/windowbandit";
    window.skeleton = "enemies/windowbandit.skeleton";
    window.submeshes = {"bandit1", kPaint, "wall", "wood"};
    window.animations = {"idle", "idle_up", "idle_down", "fire", "fire_up", "fire_down", "die"};
    window.excluded = {"idle_aim", "fire_aim"};
    window.shape = [](ShapeBuilder& b) {
        banditFigure(b, windowRig(), "bandit1", kPaint);
        windowWall(b);
    };
    table.meshes.push_back(window);

    // The window bandit's are some of the bandit's.
    const std::vector<Motion> motions = bipedMotions(biped(20, true), kBanditMoves);
    table.skeletons.push_back({"enemies/bandit.skeleton", &banditRig(), motions, nullptr, {}});
    table.skeletons.push_back({"enemies/hatchbandit.skeleton", &hatchRig(), hatchMotions(), nullptr, {}});
    table.skeletons.push_back({"enemies/windowbandit.skeleton", &windowRig(), motions, nullptr, {}});
}

}  // namespace Content
