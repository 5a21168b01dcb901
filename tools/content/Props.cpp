// Hazards and props: the six guns (grip at the origin, barrel along -y, so a gun hangs from the
// hand down the arm and points where the arm points), the hidden bullet and shot box, cakes,
// blood decals, dynamite and bombs, the door, the marker, the mine cart and its rail pieces, the
// bridge plank, the platforms, and the static hazards (saw, barrel, asteroid, fan).
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/content/Families.h"
#include "tools/content/Palette.h"

using Quorvan::kPi;

namespace Content {
namespace {

using namespace Palette;

MeshRow prop(const std::string& name, std::vector<std::string> submeshes,
             std::function<void(ShapeBuilder&)> shape) {
    return meshRow(name, "props", "", std::move(submeshes), std::move(shape));
}

// ---- Guns ------------------------------------------------------------------------------------------

// The grip below the hand and the body the barrel leaves from, shared by every gun.
void gunBody(ShapeBuilder& b, float width, float length) {
    b.colour(kGunMetal).box({-0.35f, -0.6f, -1.6f}, {0.35f, 0.4f, 0.1f});  // the grip
    b.box({-width, -length, 0.1f}, {width, 0.3f, 1.1f});                   // the body
}

// Each gun's accent is the colour of its shots.
void mainGun(ShapeBuilder& b) {
    gunBody(b, 0.4f, 1.8f);
    b.colour({230, 120, 110}).cylinder({0, -1.8f, 0.65f}, {0, -3.2f, 0.65f}, 0.3f, 8);
}

void spreadGun(ShapeBuilder& b) {
    gunBody(b, 0.6f, 1.6f);
    b.colour(kWarning);
    for (int i = -1; i <= 1; ++i)
        b.cylinder({0.45f * i, -1.6f, 0.65f}, {0.9f * i, -3.4f, 0.65f}, 0.22f, 0.3f, 6);
}

void homingGun(ShapeBuilder& b) {
    gunBody(b, 0.45f, 2.0f);
    b.colour({235, 120, 235}).cylinder({0, -2.0f, 0.65f}, {0, -3.0f, 0.65f}, 0.3f, 8);
    b.cylinder({0, -3.0f, 0.65f}, {0, -3.6f, 0.65f}, 0.3f, 0.9f, 10);  // the seeker's dish
    b.box({-0.15f, -1.2f, 1.1f}, {0.15f, -0.2f, 1.7f});                // the sight
}

void rocketGun(ShapeBuilder& b) {
    gunBody(b, 0.45f, 1.0f);
    b.colour({110, 130, 70})
        .cylinder({0, 0.8f, 0.9f}, {0, -3.8f, 0.9f}, 0.75f, 10);  // the tube over the shoulder
    b.cylinder({0, -3.8f, 0.9f}, {0, -4.2f, 0.9f}, 0.75f, 0.95f, 10);
}

void laserGun(ShapeBuilder& b) {
    gunBody(b, 0.35f, 2.2f);
    b.cylinder({0, -2.2f, 0.65f}, {0, -4.4f, 0.65f}, 0.18f, 8);
    b.colour({60, 220, 230});
    for (int i = 0; i < 3; ++i) {
        const float y = -2.5f - 0.6f * static_cast<float>(i);
        b.cylinder({0, y, 0.65f}, {0, y - 0.2f, 0.65f}, 0.45f, 8);
    }
}

void bounceGun(ShapeBuilder& b) {
    gunBody(b, 0.45f, 1.8f);
    b.cylinder({0, -1.8f, 0.65f}, {0, -2.6f, 0.65f}, 0.3f, 8);
    b.colour({180, 110, 250}).ball({0, -3.2f, 0.65f}, 0.7f, 8, 5);
}

// ---- Cakes, blood, bombs ---------------------------------------------------------------------------

// A layered cake on its origin, 6 across; the whole cake has an extra tier and a cherry.
void cake(ShapeBuilder& b, bool whole) {
    b.colour({250, 220, 200}).cylinder({0, -3, 0}, {0, -1, 0}, 3, 12);
    b.colour({255, 190, 210}).cylinder({0, -1, 0}, {0, -0.4f, 0}, 3.05f, 12);
    b.colour({250, 225, 205}).cylinder({0, -0.4f, 0}, {0, 1, 0}, 2.3f, 12);
    if (whole) {
        b.colour({255, 170, 200}).cylinder({0, 1, 0}, {0, 1.8f, 0}, 1.5f, 10);
        b.colour(kRed).ball({0, 2.3f, 0}, 0.6f, 8, 4);
    }
    b.colour({250, 250, 240}).box({-0.2f, whole ? 2.6f : 1, -0.2f}, {0.2f, 3, 0.2f});  // a candle
}

// A flat splash in the x-y plane showing the whole blood picture: square, spread wide, or run
// down in a drip.
void splash(ShapeBuilder& b, int kind) {
    const float w = kind == 2 ? 6.0f : 4.0f, h = kind == 3 ? 6.0f : 4.0f;
    const float size = std::max(w, h) * 2;
    b.textureSpan({-size / 2, -size / 2, 0}, size);
    b.frame({0, kind == 3 ? -1.5f : 0, 0}, turn(kind == 2 ? 20.0f : 0.0f, {0, 0, 1}));
    b.colour({200, 20, 20}).quad({-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0});
    b.resetFrame();
}

void dynamite(ShapeBuilder& b) {
    b.colour(kRed);
    for (int i = -1; i <= 1; ++i) b.cylinder({0.55f * i, -1.5f, 0.3f}, {0.55f * i, 1.5f, 0.3f}, 0.32f, 8);
    b.colour(kBanditTrousers).box({-0.95f, -0.3f, -0.1f}, {0.95f, 0.3f, 0.7f});
    b.colour(kInk).cylinder({0, 1.5f, 0.3f}, {0.3f, 2.4f, 0.3f}, 0.07f, 4);
}

void bomb(ShapeBuilder& b) {
    b.colour(kDarkSteel).ball({0, 0, 0}, 1.5f, 10, 6);
    b.cylinder({0, 1.3f, 0}, {0, 1.8f, 0}, 0.45f, 8);
    b.colour(kInk).cylinder({0, 1.8f, 0}, {0.3f, 2.4f, 0}, 0.08f, 4);
}

void bombFish(ShapeBuilder& b) {
    b.colour(kDarkSteel).ball({0, 0, 0}, {2.2f, 1.3f, 1.0f}, 10, 6);
    b.block({{-2.0f, -0.2f, -0.15f},
             {-2.0f, -0.2f, -0.15f},
             {-2.0f, -0.2f, 0.15f},
             {-2.0f, -0.2f, 0.15f},
             {-3.2f, -1.2f, -0.1f},
             {-3.2f, 1.2f, -0.1f},
             {-3.2f, 1.2f, 0.1f},
             {-3.2f, -1.2f, 0.1f}});
    b.colour(kWhite).ball({1.3f, 0.4f, 0.8f}, 0.3f, 6, 4);
    b.colour(kInk).cylinder({0, 1.2f, 0}, {0.3f, 1.9f, 0}, 0.08f, 4);
}

// ---- Props and platforms ---------------------------------------------------------------------------

void door(ShapeBuilder& b) {
    b.material("wood").box({-4.8f, 0, -2}, {4.8f, 20, 2});
    b.material("metal");
    for (float y : {3.0f, 10.0f, 17.0f}) b.box({-5, y - 0.6f, -2.3f}, {5, y + 0.6f, 2.3f});
    b.box({2.6f, 8.8f, 2.3f}, {3.6f, 10.2f, 2.9f});  // the handle
}

// A rider's feet sit at the cart's origin and the rails run 5 below it: the tub reaches below the
// feet, the wheels down onto the rail's top.
void minecart(ShapeBuilder& b) {
    b.material("metal").taper({-12, -1.5f, -6}, {12, 10, 6}, 14.1f / 12, 1.1f);
    for (float x : {-8.0f, 8.0f})
        for (float z : {-6.5f, 6.5f})
            b.cylinder({x, -2.3f, z}, {x, -2.3f, z + (z < 0 ? -1.0f : 1.0f)}, 2.2f, 10);
    b.material("wood").box({-13.5f, 9.2f, -6.6f}, {13.5f, 10, 6.6f});
}

// A rail piece from its origin along +x: the bar and its sleepers.
void railPiece(ShapeBuilder& b, float length) {
    b.box({0, -0.5f, -3}, {length, 0.5f, 3});
    for (int i = 0; 2.5f + 5.0f * static_cast<float>(i) < length; ++i) {
        const float x = 2.5f + 5.0f * static_cast<float>(i);  // exact, as the running sum was
        b.box({x - 1, -1.5f, -3.5f}, {x + 1, -0.5f, 3.5f});
    }
}

void saw(ShapeBuilder& b) {
    b.colour(kSteel).cylinder({0, 0, -0.4f}, {0, 0, 0.4f}, 3.6f, 16);
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 12, d = 2 * kPi / 24;
        const Vec3 p0{3.5f * std::cos(a - d), 3.5f * std::sin(a - d), 0},
            p1{3.5f * std::cos(a + d), 3.5f * std::sin(a + d), 0};
        const Vec3 tip{4.6f * std::cos(a + d), 4.6f * std::sin(a + d), 0};
        const Vec3 up{0, 0, 0.25f};
        b.block({p0 - up, p1 - up, p1 + up, p0 + up, tip - up, tip - up, tip + up, tip + up});
    }
    b.colour(kWarning).cylinder({0, 0, -0.7f}, {0, 0, 0.7f}, 1.1f, 8);
}

void barrel(ShapeBuilder& b) {
    b.material("wood").cylinder({0, -5, 0}, {0, -3.5f, 0}, 4.3f, 4.8f, 14);
    b.cylinder({0, -3.5f, 0}, {0, 3.5f, 0}, 4.8f, 14);
    b.cylinder({0, 3.5f, 0}, {0, 5, 0}, 4.8f, 4.3f, 14);
    b.material("metal");
    for (float y : {-3.6f, 3.6f}) b.cylinder({0, y - 0.4f, 0}, {0, y + 0.4f, 0}, 4.95f, 14);
}

void asteroid(ShapeBuilder& b) {
    b.ball({0, 0, 0}, {5.2f, 5.1f, 4.9f}, 9, 6);
    b.ball({2.5f, 2.2f, 1}, 2.4f, 7, 4)
        .ball({-2.8f, -1.5f, 1.5f}, 2.2f, 7, 4)
        .ball({-1, 3, -1.5f}, 1.8f, 6, 4);
    // Struck within 5 of its centre whichever way it tumbles.
    b.include({-5, -5, -5}, {5, 5, 5});
}

void fan(ShapeBuilder& b) {
    b.material("metal").box({-5, -10, -5}, {4, 10, 5});
    b.cylinder({4, 0, 0}, {5.5f, 0, 0}, 4.5f, 14);
    b.material("edge").box({-5.3f, -10.3f, -5.3f}, {-4.7f, 10.3f, 5.3f});
    // The wind column: a band along +x in the play plane, drawn from both sides.
    b.material("wind");
    b.quad({6, -18, 0}, {105, -18, 0}, {105, 4, 0}, {6, 4, 0});
}

void fanBlades(ShapeBuilder& b) {
    b.colour(kSteel).cylinder({5, 0, 0}, {6.5f, 0, 0}, 1.2f, 10);
    for (int i = 0; i < 4; ++i) {
        const Quat t = turn(90.0f * static_cast<float>(i), {1, 0, 0});
        b.frame({5.8f, 0, 0}, t)
            .block({{-0.3f, 0.8f, -0.6f},
                    {0.3f, 0.8f, -0.6f},
                    {0.3f, 0.8f, 0.6f},
                    {-0.3f, 0.8f, 0.6f},
                    {-0.1f, 4.4f, -1.6f},
                    {0.1f, 4.4f, -1.6f},
                    {0.1f, 4.4f, 1.6f},
                    {-0.1f, 4.4f, 1.6f}});
    }
    b.resetFrame();
}

// Rig PLATFORM: the platform and its propeller; rig RAILPLATFORM: the platform and three wheels.
const Rig& platformRig() {
    static const Rig rig =
        buildRig({"PLATFORM", "root\nroot|propeller\n", {}, {{"propeller", {5, -4.6f, 0}}}});
    return rig;
}

const Rig& railPlatformRig() {
    static const Rig rig =
        buildRig({"RAILPLATFORM",
                  "root\nroot|wheel1\nroot|wheel2\nroot|wheel3\n",
                  {},
                  {{"wheel1", {-6, -3, 4.5f}}, {"wheel2", {0, -3, 4.5f}}, {"wheel3", {6, -3, 4.5f}}}});
    return rig;
}

}  // namespace

void addPropRows(Table& table) {
    const std::pair<const char*, void (*)(ShapeBuilder&)> guns[] = {
        {"maingun", mainGun},     {"spreadgun", spreadGun}, {"hominggun", homingGun},
        {"rocketgun", rocketGun}, {"lasergun", laserGun},   {"bouncegun", bounceGun},
    };
    for (const auto& [name, shape] : guns) table.meshes.push_back(prop(name, {kPaint}, shape));

    // Hidden: the bullet is drawn by sprites and the shot box never.
    MeshRow bullet = prop("bullet", {}, [](ShapeBuilder& b) {
        b.include({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    });
    bullet.pictured = false;
    table.meshes.push_back(bullet);
    MeshRow shotBox = prop("tiles/box", {"metal"}, [](ShapeBuilder& b) { b.box({-1, -1, -1}, {1, 1, 1}); });
    shotBox.pictured = false;
    table.meshes.push_back(shotBox);
    MeshRow marker = prop("props/marker", {}, nullptr);
    marker.pictured = false;
    table.meshes.push_back(marker);

    for (int whole = 0; whole < 2; ++whole) {
        MeshRow row = prop(whole ? "pickups/cake2" : "pickups/cake1", {"pickup"},
                           [whole](ShapeBuilder& b) { cake(b, whole); });
        row.hitBox = HitBox{-3, 3, -3, 3};
        table.meshes.push_back(row);
    }
    for (int i = 1; i <= 3; ++i)
        table.meshes.push_back(
            prop("blood" + std::to_string(i), {"blood"}, [i](ShapeBuilder& b) { splash(b, i); }));
    table.meshes.push_back(prop("dynamite", {kPaint}, dynamite));
    table.meshes.push_back(prop("bomb1", {"bomb"}, bomb));
    table.meshes.push_back(prop("bombfish", {"bomb"}, bombFish));

    MeshRow doorRow = prop("props/door", {"wood", "metal"}, door);
    doorRow.hitBox = HitBox{-5, 5, 0, 20};
    table.meshes.push_back(doorRow);
    MeshRow cart = prop("minecart", {"metal", "wood"}, minecart);
    cart.hitBox = HitBox{-14, 14, 0, 10};
    table.meshes.push_back(cart);
    const std::pair<const char*, float> rails[] = {
        {"mcrail8", 80}, {"mcrail4", 40}, {"mcrail2", 20}, {"mcrail05", 5}};
    for (const auto& [name, length] : rails) {
        const float l = length;
        table.meshes.push_back(
            prop(std::string("tiles/cave/") + name, {"mcrail"}, [l](ShapeBuilder& b) { railPiece(b, l); }));
    }
    // The half plank a broken bridge drops, two of them 2.5 to each side of the cell's centre.
    table.meshes.push_back(prop("tiles/tiles6/bridge_plank", {"bridge"}, [](ShapeBuilder& b) {
        b.box({-2.4f, -1, -4.5f}, {2.4f, 1, 4.5f});
    }));

    // Platforms: boxes the code makes are matched by the meshes.
    // The moving platform spins its propeller (bone 1) about y; the rail platform turns its three
    // wheels (bones 1 to 3) about z.
    MeshRow platform = prop("platforms/platform", {"platform", "metal"}, [](ShapeBuilder& b) {
        b.bone("root").box({-5, -1, -5}, {15, 5, 5});
        b.material("metal").taper({-4, -4, -4}, {14, -1, 4}, 0.8f, 0.8f);
        b.bone("root|propeller").cylinder({5, -5, 0}, {5, -4, 0}, 0.8f, 8);
        for (int i = 0; i < 2; ++i)
            b.frame({5, -4.6f, 0}, turn(90.0f * static_cast<float>(i), {0, 1, 0}))
                .box({-6, -0.4f, -0.8f}, {6, 0, 0.8f});
        b.resetFrame();
    });
    platform.skeleton = "platforms/platform.skeleton";
    platform.minBones = 2;
    platform.hitBox = HitBox{-5, 15, -5, 5};
    table.meshes.push_back(platform);
    table.skeletons.push_back({"platforms/platform.skeleton", &platformRig(), {}, nullptr, {}});
    MeshRow railPlatform = prop("platforms/railplatform", {"platform", "metal"}, [](ShapeBuilder& b) {
        b.bone("root").box({-10, 0, -5}, {10, 5, 5});
        b.material("metal").box({-9, -3, -4}, {9, 0, 4});
        const char* const wheels[] = {"root|wheel1", "root|wheel2", "root|wheel3"};
        for (int i = 0; i < 3; ++i) {
            const float x = -6.0f + 6.0f * static_cast<float>(i);
            b.bone(wheels[i]).cylinder({x, -3, 4}, {x, -3, 5}, 2.3f, 10);
            b.box({x - 0.3f, -5.0f, 5}, {x + 0.3f, -1.0f, 5.2f});
        }
    });
    railPlatform.skeleton = "platforms/railplatform.skeleton";
    railPlatform.minBones = 4;
    railPlatform.hitBox = HitBox{-10, 10, -5, 5};
    table.meshes.push_back(railPlatform);
    table.skeletons.push_back({"platforms/railplatform.skeleton", &railPlatformRig(), {}, nullptr, {}});
    MeshRow log = prop("platforms/log", {"wood"}, [](ShapeBuilder& b) {
        b.cylinder({0, 0, -6}, {0, 0, 6}, 15, 16);
        b.cylinder({0, 0, 6}, {0, 0, 6.4f}, 11, 16);
    });
    log.hitBox = HitBox{-15, 15, -15, 15};
    table.meshes.push_back(log);
    MeshRow shroom = prop("platforms/shroom", {kPaint}, [](ShapeBuilder& b) {
        b.colour(kWhite).cylinder({0, 0, 0}, {0, 6, 0}, 1.8f, 1.4f, 10);
        b.colour(kRed)
            .cylinder({0, 6, 0}, {0, 8, 0}, 5.15f, 4.2f, 14)
            .cylinder({0, 8, 0}, {0, 10, 0}, 4.2f, 1.5f, 14);
        b.colour(kWhite).ball({-2.5f, 8.4f, 2.3f}, 0.7f, 6, 3).ball({2, 8.8f, 2.4f}, 0.6f, 6, 3);
    });
    shroom.hitBox = HitBox{-5, 5, 0, 10};
    table.meshes.push_back(shroom);
    MeshRow fall = prop("platforms/fallplatform", {"platform", "metal"}, [](ShapeBuilder& b) {
        b.box({-5, 1, -5}, {5, 5, 5});
        b.material("metal").taper({-5, -5, -5}, {5, 1, 5}, 0.3f, 0.3f);
    });
    fall.hitBox = HitBox{-5, 5, -5, 5};
    table.meshes.push_back(fall);
    MeshRow rot = prop("tiles/cave/rotplatform", {"wood", "metal"}, [](ShapeBuilder& b) {
        b.box({-25, -4, -5}, {25, 4, 5});
        b.material("metal").cylinder({0, 0, 5}, {0, 0, 6}, 3, 10).box({-25, 4, -5}, {25, 10, -4});
        b.box({-25, -10, -5}, {25, -4, -4});
    });
    rot.hitBox = HitBox{-25, 25, -10, 10};
    table.meshes.push_back(rot);
    MeshRow p1 = prop("tiles/forest/p1shroom", {kPaint}, [](ShapeBuilder& b) {
        b.colour({240, 200, 90})
            .cylinder({0, -2, 0}, {0, 0.5f, 0}, 5.15f, 4.5f, 14)
            .cylinder({0, 0.5f, 0}, {0, 2, 0}, 4.5f, 2, 14);
        b.colour({230, 225, 210}).cylinder({0, -6, 0}, {0, -2, 0}, 1.2f, 10);
    });
    p1.hitBox = HitBox{-5, 5, -2, 2};
    table.meshes.push_back(p1);

    // Static hazards.
    MeshRow sawRow = prop("enemies/saw", {kPaint}, saw);
    table.meshes.push_back(sawRow);
    MeshRow barrelRow = prop("enemies/barrel", {"wood", "metal"}, barrel);
    barrelRow.unitScale = {1.5f, 1.5f, 1.5f};
    table.meshes.push_back(barrelRow);
    MeshRow rock = prop("enemies/asteroid", {"cavetile"}, asteroid);
    table.meshes.push_back(rock);
    MeshRow fanRow = prop("enemies/fan", {"metal", "edge", "wind"}, fan);
    fanRow.hitBox = HitBox{-5, 5, -10, 10};
    table.meshes.push_back(fanRow);
    table.meshes.push_back(prop("fan_b", {kPaint}, fanBlades));
}

}  // namespace Content
