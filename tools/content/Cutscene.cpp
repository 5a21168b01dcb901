// The cutscene props and the menu props: the damsel (a plain rig with "wave", "thank", "kiss"),
// the wagon (rig WAGON: bones 1 and 2 its wheels), the ufo and its lift; the title's balloons,
// the pole, the pause balloon, the options board (its origin at its top-left corner) and the map
// that lies on it.
#include <string>

#include "tools/content/Biped.h"
#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

using namespace Palette;

MeshRow scenery(const std::string& name, std::vector<std::string> submeshes,
                std::function<void(ShapeBuilder&)> shape) {
    return meshRow(name, "cutscene", "", std::move(submeshes), std::move(shape));
}

// ---- The damsel -----------------------------------------------------------------------------------

const std::string kDamselSpine = "root|pelvis|waist|chest";
const std::string kDamselArm[2] = {kDamselSpine + "|r_arm", kDamselSpine + "|l_arm"};
const std::string kDamselElbow[2] = {kDamselArm[0] + "|r_elbow", kDamselArm[1] + "|l_elbow"};
const std::string kDamselHip[2] = {"root|pelvis|r_hip", "root|pelvis|l_hip"};
const std::string kDamselKnee[2] = {kDamselHip[0] + "|r_knee", kDamselHip[1] + "|l_knee"};
const char* const kDamselBones = R"(
root|pelvis|waist|chest|neck|head
root|pelvis|waist|chest|r_arm|r_elbow|r_hand
root|pelvis|waist|chest|l_arm|l_elbow|l_hand
root|pelvis|r_hip|r_knee
root|pelvis|l_hip|l_knee
)";

const Rig& damselRig() {
    static const Rig rig = buildRig({"damsel",
                                     kDamselBones,
                                     {},
                                     {{"root", {0, 8, 0}},
                                      {"pelvis", {0, 8, 0}},
                                      {"waist", {0, 9.5f, 0}},
                                      {"chest", {0, 12, 0}},
                                      {"neck", {0, 13.5f, 0}},
                                      {"head", {0, 14, 0}},
                                      {"r_arm", {-1.8f, 13, 0}},
                                      {"r_elbow", {-2.0f, 10.6f, 0}},
                                      {"r_hand", {-2.1f, 8.4f, 0}},
                                      {"l_arm", {1.8f, 13, 0}},
                                      {"l_elbow", {2.0f, 10.6f, 0}},
                                      {"l_hand", {2.1f, 8.4f, 0}},
                                      {"r_hip", {-0.8f, 8, 0}},
                                      {"r_knee", {-0.8f, 4, 0}},
                                      {"l_hip", {0.8f, 8, 0}},
                                      {"l_knee", {0.8f, 4, 0}}}});
    return rig;
}

Biped damselBiped() {
    return bipedOf({"root"}, "root|pelvis|waist", kDamselSpine + "|neck|head", kDamselArm, kDamselElbow,
                   kDamselHip, kDamselKnee, 8);
}

// In a long pink dress and a straw hat, golden hair down her back; she faces +z.
void damsel(ShapeBuilder& b) {
    const Rig& rig = damselRig();
    auto j = [&](const std::string& n) { return jointOf(rig, n); };
    const Rgb dress{235, 120, 170}, hair{245, 205, 90};
    const Biped bp = damselBiped();
    for (int s = 0; s < 2; ++s) {
        b.bone(bp.hip[s]).colour(kSkin).segment(j(bp.hip[s]), j(bp.knee[s]), 0.45f, 0.45f);
        b.bone(bp.knee[s]).segment(j(bp.knee[s]), j(bp.knee[s]) + Vec3{0, -3.4f, 0}, 0.4f, 0.4f);
        b.colour({200, 60, 90})
            .box(j(bp.knee[s]) + Vec3{-0.5f, -4, -0.5f}, j(bp.knee[s]) + Vec3{0.5f, -3.4f, 1.0f});
        const std::string hand = bp.elbow[s] + (s == 0 ? "|r_hand" : "|l_hand");
        b.bone(bp.shoulder[s]).colour(dress).segment(j(bp.shoulder[s]), j(bp.elbow[s]), 0.45f, 0.45f);
        b.bone(bp.elbow[s]).colour(kSkin).segment(j(bp.elbow[s]), j(hand), 0.35f, 0.35f);
    }
    // The skirt flares from the waist over the knees.
    b.bone("root|pelvis").colour(dress).taper({-2.6f, 2.5f, -2.4f}, {2.6f, 9.6f, 2.4f}, 0.5f, 0.55f);
    b.bone("root|pelvis|waist").taper({-1.4f, 9.4f, -1.0f}, {1.4f, 13.2f, 1.0f}, 1.2f, 1.1f);
    b.colour(kWhite).box({-1.5f, 9.3f, -1.05f}, {1.5f, 9.9f, 1.05f});
    b.bone(kDamselSpine + "|neck|head").colour(kSkin).box({-1.0f, 13.5f, -1.0f}, {1.0f, 15.9f, 1.05f});
    b.colour(kInk)
        .box({-0.6f, 14.8f, 1.0f}, {-0.25f, 15.2f, 1.1f})
        .box({0.25f, 14.8f, 1.0f}, {0.6f, 15.2f, 1.1f});
    b.colour({220, 60, 70}).box({-0.3f, 14.0f, 1.0f}, {0.3f, 14.25f, 1.1f});
    b.colour(hair)
        .box({-1.15f, 15.3f, -1.15f}, {1.15f, 16.2f, 1.0f})
        .box({-1.15f, 11.2f, -1.3f}, {1.15f, 15.8f, -0.7f});
    b.colour({235, 215, 150})
        .cylinder({0, 16.0f, 0}, {0, 16.3f, 0}, 2.4f, 2.2f, 12)
        .cylinder({0, 16.3f, 0}, {0, 17.2f, 0}, 1.2f, 1.0f, 10);
    b.colour(dress).cylinder({0, 16.35f, 0}, {0, 16.6f, 0}, 1.25f, 10);
}

// ---- The wagon ------------------------------------------------------------------------------------

const Rig& wagonRig() {
    static const Rig rig =
        buildRig({"WAGON",
                  "root\nroot|front_wheel\nroot|back_wheel\n",
                  {},
                  {{"root", {0, 0, 0}}, {"front_wheel", {7, 0, 0}}, {"back_wheel", {-7, 0, 0}}}});
    return rig;
}

// A covered wagon running along x, its wheels on bones 1 and 2; its bed at y 5. The cutscene
// carries it 5 above the road its horse runs on, so its origin is at the axles and its wheels,
// 5 across the radius, reach down to y -5.
void wagon(ShapeBuilder& b) {
    b.bone("root").colour(kWood).box({-10, 2.5f, -4.5f}, {10, 5, 4.5f});
    b.box({-10, 5, -4.5f}, {10, 7, -4})
        .box({-10, 5, 4}, {10, 7, 4.5f})
        .box({-10.5f, 5, -4.5f}, {-10, 7, 4.5f});
    // The axles, and the bolsters the bed rests on.
    for (float x : {-7.0f, 7.0f})
        b.cylinder({x, 0, -5.2f}, {x, 0, 5.2f}, 0.45f, 8)
            .box({x - 0.7f, 0.3f, -3.5f}, {x + 0.7f, 2.5f, 3.5f});
    b.colour(kWhite);
    for (int i = 0; i < 5; ++i) {
        const float x = -8 + 3.0f * static_cast<float>(i);
        b.frame({x, 7, 0}, Quat{}).cylinder({-1.2f, 0, 0}, {1.6f, 0, 0}, 4.4f, 12);
    }
    b.resetFrame().colour(kBoots).box({10, 4, -0.4f}, {16, 4.6f, 0.4f});  // the shaft
    for (const char* wheel : {"root|front_wheel", "root|back_wheel"}) {
        const float x = wheel[5] == 'f' ? 7.0f : -7.0f;
        for (float z : {-5.0f, 5.0f}) {
            b.bone(wheel).colour(kBoots).cylinder({x, 0, z - 0.4f}, {x, 0, z + 0.4f}, 5.0f, 16);
            b.colour(kWood).cylinder({x, 0, z - 0.6f}, {x, 0, z + 0.6f}, 1.0f, 8);
            for (int k = 0; k < 4; ++k)
                b.frame({x, 0, z}, turn(45.0f * static_cast<float>(k), {0, 0, 1}))
                    .box({-4.6f, -0.25f, -0.5f}, {4.6f, 0.25f, 0.5f});
            b.resetFrame();
        }
    }
}

// ---- Ufo, lift and the menu props ----------------------------------------------------------------

void ufo(ShapeBuilder& b) {
    b.colour(kSteel)
        .cylinder({0, -1.5f, 0}, {0, 0, 0}, 5, 14, 18)
        .cylinder({0, 0, 0}, {0, 1.2f, 0}, 14, 9, 18);
    b.colour({170, 220, 240}).ball({0, 1.2f, 0}, {6, 5, 6}, 14, 5);
    b.colour(kDarkSteel).cylinder({0, -2.6f, 0}, {0, -1.5f, 0}, 3, 4, 12);
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * static_cast<float>(i);
        b.colour(i % 2 ? kGlow : kBossGold).frame({}, turn(a, {0, 1, 0})).ball({0, 0.1f, 12}, 0.8f, 6, 3);
    }
    b.resetFrame();
}

// The lift the damsel rides up: a disc of light whose top is at y 2.
void lift(ShapeBuilder& b) {
    b.colour(kSteel).cylinder({0, 0, 0}, {0, 2, 0}, 7, 7.5f, 16);
    b.colour({170, 230, 250}).cylinder({0, 2, 0}, {0, 2.2f, 0}, 6, 16);
    b.colour(kWarning).cylinder({0, -0.6f, 0}, {0, 0, 0}, 7.5f, 6, 16);
}

// A balloon tied above its origin, its ball lean units to the side, radius across and depth units
// from the origin's plane; its caption hangs from the origin, right and down.
struct BalloonShape {
    float lean = 0;
    float radius = 4;
    float depth = 0;
};

void balloon(ShapeBuilder& b, Rgb colour, BalloonShape shape) {
    const float r = shape.radius, ry = 1.2f * r;
    const Vec3 c{shape.lean, 4.2f + ry, shape.depth};
    b.colour(colour).ball(c, {r, ry, r}, 12, 7);
    b.cylinder({c.x, 3.8f, c.z}, {c.x, 4.6f, c.z}, 0.4f, 0.9f, 8);
    b.colour(kInk).segment({0, 0, 0}, {c.x + 0.3f, 3.8f, c.z}, 0.06f, 0.06f);
    b.colour(kWhite).ball(c + Vec3{-0.35f * r, 0.375f * ry, 0.8f * r}, 0.2f * r, 6, 3);
}

// The options board: its top-left corner at the origin, 125 wide and 70 down.
void board(ShapeBuilder& b) {
    b.material("board").box({0, -70, -1.5f}, {125, 0, 0});
    b.material("wood").box({-2, -72, -1.8f}, {127, -70, 0.6f}).box({-2, 0, -1.8f}, {127, 2, 0.6f});
    b.box({-2, -70, -1.8f}, {0, 0, 0.6f}).box({125, -70, -1.8f}, {127, 0, 0.6f});
}

// The map: one quad over the board, the whole picture on it.
void map(ShapeBuilder& b) {
    b.textureSpan({0, -70, 0}, 125, 70);
    b.quad({0, -70, 0.2f}, {125, -70, 0.2f}, {125, 0, 0.2f}, {0, 0, 0.2f});
}

}  // namespace

void addCutsceneRows(Table& table) {
    MeshRow damselRow = scenery("damsel", {kPaint}, damsel);
    damselRow.skeleton = "damsel.skeleton";
    damselRow.animations = {"wave", "thank", "kiss"};
    damselRow.facing = Facing::PlusZ;
    table.meshes.push_back(damselRow);
    table.skeletons.push_back(
        {"damsel.skeleton",
         &damselRig(),
         bipedMotions(damselBiped(),
                      {{"wave", BipedMove::Wave}, {"thank", BipedMove::Thank}, {"kiss", BipedMove::Kiss}}),
         nullptr,
         {}});

    MeshRow wagonRow = scenery("wagon", {kPaint}, wagon);
    wagonRow.skeleton = "wagon.skeleton";
    wagonRow.minBones = 3;
    table.meshes.push_back(wagonRow);
    table.skeletons.push_back({"wagon.skeleton", &wagonRig(), {}, nullptr, {}});

    table.meshes.push_back(scenery("ufo", {kPaint}, ufo));
    table.meshes.push_back(scenery("ufolift", {kPaint}, lift));

    // The pause menu and the options tabs stack their balloons 15 units apart, one over the other,
    // near the left edge of the view: their ball leans left, off the first letters of the caption
    // above it, and is smaller and set back a little, so that lit (popped toward the viewer) it
    // stays inside the picture.
    struct Balloon {
        const char* name;
        Rgb colour;
        BalloonShape shape;
    };
    const Balloon balloons[] = {{"title/startbtn", kRed, {}},
                                {"title/optionbtn", {80, 140, 230}, {}},
                                {"title/quitbtn", {240, 200, 60}, {}},
                                {"title/pausbutton", {110, 190, 110}, {-3.8f, 3.2f, -1.5f}}};
    for (const Balloon& row : balloons) {
        const Balloon r = row;
        table.meshes.push_back(
            scenery(r.name, {"button"}, [r](ShapeBuilder& b) { balloon(b, r.colour, r.shape); }));
    }
    table.meshes.push_back(scenery("title/pole", {"wood"}, [](ShapeBuilder& b) {
        b.cylinder({0, -60, 0}, {0, 4, 0}, 0.8f, 8).ball({0, 4.5f, 0}, 1.2f, 8, 4);
    }));
    table.meshes.push_back(scenery("title/optionsboard", {"board", "wood"}, board));
    table.meshes.push_back(scenery("title/map", {"map"}, map));
}

}  // namespace Content
