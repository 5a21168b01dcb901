// The tile sets' meshes: one row per record of the ten tiledef.txt files, sized to the record's
// cells (a record of size (sx, sy) reaches sx cells right and sy cells up from the centre of its
// first cell), each of one material of "ts1"; the rotating beam's hub, a skinned tile of two bones
// whose second the beam turns; the scenery the sample levels place off the play plane; the flag
// whose skeleton plays "default"; and the six monuments behind the train.
#include <string>
#include <vector>

#include "tools/content/Families.h"
#include "tools/content/Palette.h"

namespace Content {
namespace {

enum class Kind { Block, Ladder, Spikes, Rail, Slab, Crate, Bridge, Emitter };

struct TileRecord {
    const char* set;
    const char* word;
    Kind kind;
    const char* material;
    float sx = 1, sy = 1;
};

const TileRecord kTiles[] = {
    {"area1", "dirt", Kind::Block, "ground"},       {"area1", "wall", Kind::Block, "wall"},
    {"area1", "ladder", Kind::Ladder, "ladder"},    {"area1", "laddertop", Kind::Slab, "platform"},
    {"area1", "ledge", Kind::Slab, "platform"},     {"area1", "spikes", Kind::Spikes, "spikes"},
    {"area1", "crate", Kind::Crate, "wood"},        {"area1", "bigblock", Kind::Block, "ground", 2, 2},
    {"train", "car", Kind::Block, "metal"},         {"train", "roof", Kind::Block, "metal"},
    {"train", "coupling", Kind::Slab, "wood"},      {"train", "ladder", Kind::Ladder, "ladder"},
    {"tiles1", "brick", Kind::Block, "wall"},       {"tiles1", "stone", Kind::Block, "ground"},
    {"tiles1", "pillar", Kind::Block, "wall"},      {"tiles1", "ladder", Kind::Ladder, "ladder"},
    {"tiles1", "crate", Kind::Crate, "wood"},       {"tiles2", "roof", Kind::Block, "ground"},
    {"tiles2", "chimney", Kind::Block, "wall"},     {"tiles2", "plank", Kind::Slab, "wood"},
    {"tiles2", "ladder", Kind::Ladder, "ladder"},   {"tiles6", "bridge", Kind::Bridge, "bridge"},
    {"tiles6", "ground", Kind::Block, "ground"},    {"tiles6", "pillar", Kind::Block, "wall"},
    {"tiles6", "spikes", Kind::Spikes, "spikes"},   {"cave", "rock", Kind::Block, "cavetile"},
    {"cave", "rockwall", Kind::Block, "wall"},      {"cave", "stalagmite", Kind::Spikes, "spikes"},
    {"cave", "boulder", Kind::Crate, "wood"},       {"cave", "ladder", Kind::Ladder, "ladder"},
    {"cave", "ledge", Kind::Slab, "platform"},      {"space", "hull", Kind::Block, "spacetile"},
    {"space", "panel", Kind::Block, "metal"},       {"space", "spikes", Kind::Spikes, "spikes"},
    {"space", "rail", Kind::Rail, "mcrail"},        {"forest", "grass", Kind::Block, "grass"},
    {"forest", "soil", Kind::Block, "grass"},       {"forest", "log", Kind::Slab, "wood"},
    {"forest", "vine", Kind::Ladder, "ladder"},     {"forest", "thorns", Kind::Spikes, "spikes"},
    {"fort", "wall", Kind::Block, "wall"},          {"fort", "tower", Kind::Block, "wall"},
    {"fort", "battlement", Kind::Slab, "platform"}, {"fort", "crate", Kind::Crate, "wood"},
    {"fort", "ladder", Kind::Ladder, "ladder"},     {"base", "floor", Kind::Block, "spacetile"},
    {"base", "wall", Kind::Block, "wall"},          {"base", "rail", Kind::Rail, "mcrail"},
    {"base", "emitter", Kind::Emitter, "metal"},    {"base", "spikes", Kind::Spikes, "spikes"},
    {"base", "ladder", Kind::Ladder, "ladder"},
};

std::vector<std::string> materialsOf(const TileRecord& r) {
    if (r.kind == Kind::Spikes) return {"metal", r.material};
    if (r.kind == Kind::Emitter) return {"metal", "spikes"};
    return {r.material};
}

void tileShape(ShapeBuilder& b, const TileRecord& r) {
    const float x0 = -5, y0 = -5, x1 = -5 + 10 * r.sx, y1 = -5 + 10 * r.sy;
    switch (r.kind) {
        case Kind::Ladder:  // a flat frame that the texture draws rungs on
            b.box({x0 + 1, y0, -1}, {x1 - 1, y1, 1});
            break;
        case Kind::Spikes: {
            b.material("metal").box({x0, y0, -5}, {x1, y0 + 2, 5});
            b.material(r.material);
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): sizes above 0, rounded as the tiles were made
            const int count = 3 * static_cast<int>(r.sx + 0.5f);
            const float w = (x1 - x0) / static_cast<float>(count);
            for (int i = 0; i < count; ++i) {
                const float a = x0 + w * static_cast<float>(i);
                b.taper({a, y0 + 2, -4}, {a + w, y1 - 1, 4}, 0, 0);
            }
            break;
        }
        case Kind::Rail:  // rail cells are hidden by the objects that ride them
            b.box({x0, -1, -3}, {x1, 1, 3});
            break;
        case Kind::Slab:  // a one-way floor: a slab at the top
            b.box({x0, y1 - 3, -5}, {x1, y1, 5});
            break;
        case Kind::Crate:
            b.box({x0 + 0.5f, y0 + 0.5f, -4.5f}, {x1 - 0.5f, y1 - 0.5f, 4.5f});
            break;
        case Kind::Bridge:  // merges along x: a run stretches one cell's drawing, so it reaches both sides
            b.box({x0, y0 + 0.5f, -4.5f}, {x1, y1 - 0.5f, 4.5f});
            break;
        case Kind::Emitter:  // the beam leaves along +y from the lens
            b.box({x0, y0, -5}, {x1, y1 - 2, 5});
            b.taper({x0 + 1.5f, y1 - 2, -3.5f}, {x1 - 1.5f, y1 - 0.5f, 3.5f}, 0.7f, 0.7f);
            b.material("spikes").box({-1.5f, y1 - 0.5f, -1.5f}, {1.5f, y1, 1.5f});
            break;
        case Kind::Block:
            b.box({x0, y0, -5}, {x1, y1, 5});
            break;
    }
}

MeshRow tileRow(const std::string& name, std::vector<std::string> materials,
                std::function<void(ShapeBuilder&)> shape) {
    return meshRow(name, "tiles", "", std::move(materials), std::move(shape));
}

// The rotating beam's hub: a block on bone 0 and the turning emitter head on bone 1, whose +y is
// the beam. As a placed tile it plays "default", which leaves the head where the beam puts it.
const Rig& hubRig() {
    static const Rig rig =
        buildRig({"TWO-BONE hub", "root\nroot|beam\n", {}, {{"root", {0, 0, 0}}, {"beam", {0, 0, 0}}}});
    return rig;
}

void hub(ShapeBuilder& b) {
    b.material("metal").bone("root").box({-5, -5, -4}, {5, 5, 4});
    b.colour(Palette::kWarning).bone("root|beam").cylinder({0, 0, 4}, {0, 0, 5.5f}, 3.5f, 12);
    b.material("spikes").box({-1, 0, 4.5f}, {1, 5.5f, 5.8f});
}

// The flag on a pole: the cloth on bone 1 sways about z in "default".
const Rig& flagRig() {
    static const Rig rig =
        buildRig({"flag", "pole\npole|cloth\n", {}, {{"pole", {0, 0, 0}}, {"cloth", {0, 12, 0}}}});
    return rig;
}

// The monuments: large silhouettes far behind the train, all in "trainbg".
void monument(ShapeBuilder& b, int which) {
    switch (which) {
        case 1:  // a stepped tower
            b.box({-20, -20, -20}, {20, 30, 20})
                .box({-14, 30, -14}, {14, 70, 14})
                .taper({-10, 70, -10}, {10, 95, 10}, 0, 0);
            break;
        case 2:  // a pyramid
            b.taper({-60, -20, -40}, {60, 60, 40}, 0, 0);
            break;
        case 3:  // an arch
            b.box({-40, -20, -10}, {-25, 50, 10})
                .box({25, -20, -10}, {40, 50, 10})
                .box({-45, 50, -12}, {45, 65, 12});
            break;
        case 4:  // a statue on its plinth
            b.box({-15, -20, -15}, {15, 5, 15})
                .taper({-8, 5, -6}, {8, 55, 6}, 0.7f, 0.8f)
                .ball({0, 63, 0}, 8);
            b.cylinder({6, 45, 0}, {18, 75, 0}, 2.5f, 6);
            break;
        case 5:  // a dome
            b.box({-35, -20, -35}, {35, 20, 35})
                .ball({0, 20, 0}, {30, 28, 30}, 12, 6)
                .cylinder({0, 45, 0}, {0, 60, 0}, 2, 6);
            break;
        default:  // an obelisk
            b.box({-12, -20, -12}, {12, -10, 12})
                .taper({-7, -10, -7}, {7, 90, 7}, 0.6f, 0.6f)
                .taper({-4.2f, 90, -4.2f}, {4.2f, 100, 4.2f}, 0, 0);
            break;
    }
}

}  // namespace

void addTileRows(Table& table) {
    // The ground of the first set, with its collision box kept beside it (never drawn).
    table.meshes.push_back(tileRow("tiles/area1/ground", {"ground", "collision"}, [](ShapeBuilder& b) {
        b.box({-5, -5, -5}, {5, 5, 5});
        b.material("collision").box({-5, -5, -5}, {5, 5, 5});
    }));
    for (const TileRecord& r : kTiles)
        table.meshes.push_back(tileRow(std::string("tiles/") + r.set + "/" + r.word, materialsOf(r),
                                       [r](ShapeBuilder& b) { tileShape(b, r); }));

    MeshRow hubRow = tileRow("tiles/base/hub", {"metal", "spikes"}, hub);
    hubRow.skeleton = "tiles/base/hub.skeleton";
    hubRow.minBones = 2;
    hubRow.animations = {"default"};
    table.meshes.push_back(hubRow);
    table.skeletons.push_back({"tiles/base/hub.skeleton",
                               &hubRig(),
                               {{"default", 2, {sine("root", Axis::MoveZ, 0.01f)}, 0, true}},
                               nullptr,
                               {}});

    // Scenery off the play plane: a bush, a hill and a cloud in the first set.
    table.meshes.push_back(tileRow("tiles/area1/bush", {"grass"}, [](ShapeBuilder& b) {
        b.box({-6, -5, -4}, {6, 3, 4}).box({-3, 3, -3}, {3, 6, 3});
    }));
    table.meshes.push_back(tileRow("tiles/area1/hill", {"grass"}, [](ShapeBuilder& b) {
        b.box({-30, -5, -10}, {30, 10, 10}).box({-15, 10, -8}, {15, 22, 8});
    }));
    table.meshes.push_back(tileRow("tiles/area1/cloud", {"scenery"}, [](ShapeBuilder& b) {
        b.box({-12, -3, -2}, {12, 3, 2}).box({-6, 3, -2}, {8, 7, 2});
    }));

    MeshRow flag = tileRow("tiles/area1/flag", {"scenery", "wood"}, [](ShapeBuilder& b) {
        b.bone("pole|cloth").box({0.5f, 10, -0.3f}, {7, 15, 0.3f});
        b.material("wood").bone("pole").box({-0.5f, -5, -0.5f}, {0.5f, 16, 0.5f});
    });
    flag.skeleton = "tiles/area1/flag.skeleton";
    flag.animations = {"default"};
    table.meshes.push_back(flag);
    table.skeletons.push_back({"tiles/area1/flag.skeleton",
                               &flagRig(),
                               {{"default", 2, {sine("pole|cloth", Axis::TurnZ, 14.3f)}, 5, true}},
                               nullptr,
                               {}});

    for (int i = 1; i <= 6; ++i) {
        MeshRow row = tileRow("tiles/tiles6/monument" + std::to_string(i), {"trainbg"},
                              [i](ShapeBuilder& b) { monument(b, i); });
        table.meshes.push_back(row);
    }
}

}  // namespace Content
