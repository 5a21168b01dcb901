// Generator step "tile_meshes": the meshes of the ten tile sets. Every record of a set's tiledef.txt
// gets its mesh "tiles/<set>/<word>", sized to the record's cells (a record of size (sx, sy) reaches
// sx cells right and sy cells up from the centre of its first cell); the shape and the material come
// from the word. Besides the records: the scenery pieces the sample levels place off the play plane,
// the bridge's falling plank, and one swaying flag whose skeleton plays "default".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/generator/Generator.h"
#include "tools/writers/BoxFaces.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/SkeletonWriter.h"

namespace {

using Quorvan::Vec3;
using Writers::MeshSource;

// Meshes of tile records that another generator step writes.
const char* const kWrittenElsewhere[] = {"tiles/area1/ground"};

const char* const kSets[] = {"area1", "train", "tiles1", "tiles2", "tiles6",
                             "cave",  "space", "forest", "fort",   "base"};

// Builds one mesh of boxes and wedges, one submesh per material.
class MeshBuilder {
  public:
    MeshBuilder() {
        mesh_.hasNormals = true;
        mesh_.texCoordSets = 1;
    }

    // An axis-aligned box; texture coordinates in cells, so tiled textures repeat once per cell.
    void box(const std::string& material, Vec3 lo, Vec3 hi) {
        const auto faces = Writers::boxFaces(lo, hi);
        for (const Writers::BoxFace& f : faces) quad(material, f.normal, f.corners);
        grow(lo);
        grow(hi);
    }
    // A row of spikes standing on the box's floor, each a four-sided pyramid.
    void spikes(const std::string& material, Vec3 lo, Vec3 hi, int count) {
        float w = (hi.x - lo.x) / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            float x0 = lo.x + w * static_cast<float>(i), x1 = x0 + w;
            Vec3 tip{(x0 + x1) / 2, hi.y, (lo.z + hi.z) / 2};
            Vec3 a{x0, lo.y, hi.z}, b{x1, lo.y, hi.z}, c{x1, lo.y, lo.z}, d{x0, lo.y, lo.z};
            triangle(material, a, b, tip);
            triangle(material, b, c, tip);
            triangle(material, c, d, tip);
            triangle(material, d, a, tip);
        }
        grow(lo);
        grow(hi);
    }
    // Every vertex on one bone (for the skinned pieces).
    void bindAllTo(int bone) {
        int vertices = static_cast<int>(mesh_.positions.size() / 3);
        for (int v = 0; v < vertices; ++v) {
            mesh_.skinPairs.push_back(v);
            mesh_.skinPairs.push_back(bone);
            mesh_.skinWeights.push_back(1.0f);
        }
    }

    MeshSource& mesh() { return mesh_; }

  private:
    Writers::MeshSource::Submesh& submesh(const std::string& material) {
        for (auto& s : mesh_.submeshes)
            if (s.name == material) return s;
        mesh_.submeshes.push_back({material, {}});
        return mesh_.submeshes.back();
    }
    std::uint32_t vertex(Vec3 p, Vec3 n, float u, float v) {
        auto index = static_cast<std::uint32_t>(mesh_.positions.size() / 3);
        mesh_.positions.insert(mesh_.positions.end(), {p.x, p.y, p.z});
        mesh_.normals.insert(mesh_.normals.end(), {n.x, n.y, n.z});
        mesh_.texCoords.insert(mesh_.texCoords.end(), {u, v});
        return index;
    }
    // Texture coordinates follow the face's own plane, one repeat per 10 units.
    static void planeUv(Vec3 n, Vec3 p, float& u, float& v) {
        if (n.x != 0) {
            u = p.z / 10.0f;
            v = p.y / 10.0f;
        } else if (n.y != 0) {
            u = p.x / 10.0f;
            v = p.z / 10.0f;
        } else {
            u = p.x / 10.0f;
            v = p.y / 10.0f;
        }
    }
    void quad(const std::string& material, Vec3 n, const Vec3 (&c)[4]) {
        auto& s = submesh(material);
        std::uint32_t i[4];
        for (int k = 0; k < 4; ++k) {
            float u, v;
            planeUv(n, c[k], u, v);
            i[k] = vertex(c[k], n, u, v);
        }
        s.indices.insert(s.indices.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
    }
    void triangle(const std::string& material, Vec3 a, Vec3 b, Vec3 c) {
        Vec3 n = Quorvan::vec3Cross(b - a, c - a);
        Quorvan::vec3Normalize(n);
        auto& s = submesh(material);
        std::uint32_t ia = vertex(a, n, 0, 0), ib = vertex(b, n, 1, 0), ic = vertex(c, n, 0.5f, 1);
        s.indices.insert(s.indices.end(), {ia, ib, ic});
    }
    void grow(Vec3 p) {
        if (first_) {
            mesh_.boxMin = mesh_.boxMax = p;
            first_ = false;
            return;
        }
        mesh_.boxMin =
            Vec3{std::min(mesh_.boxMin.x, p.x), std::min(mesh_.boxMin.y, p.y), std::min(mesh_.boxMin.z, p.z)};
        mesh_.boxMax =
            Vec3{std::max(mesh_.boxMax.x, p.x), std::max(mesh_.boxMax.y, p.y), std::max(mesh_.boxMax.z, p.z)};
    }

    MeshSource mesh_;
    bool first_ = true;
};

struct Record {
    std::string word;
    float sx = 1, sy = 1;
    int type = 1;
};

// The records of a tiledef.txt as the game reads them (words, "size", "type", ";").
std::vector<Record> readRecords(const std::string& path) {
    std::ifstream in(path);
    std::vector<Record> records;
    std::string word;
    while (in >> word) {
        Record r;
        r.word = word;
        bool closed = false;
        while (!closed && in >> word) {
            if (word == "size") {
                float sz = 1;
                in >> r.sx >> r.sy >> sz;
            } else if (word == "type") {
                in >> r.type;
            } else if (word == ";") {
                closed = true;
            }
        }
        if (closed) records.push_back(r);
    }
    return records;
}

bool contains(const std::string& word, const char* part) {
    return word.find(part) != std::string::npos;
}

// The material of a tile by its set and word: the tile materials of the "ts1" file.
std::string materialFor(const std::string& set, const Record& r) {
    const std::string& w = r.word;
    if (contains(w, "ladder") || w == "vine") return "ladder";
    if (contains(w, "spike") || w == "thorns" || w == "stalagmite") return "spikes";
    if (w == "bridge") return "bridge";
    if (w == "rail") return "mcrail";
    if ((r.type & 0x100) || w == "log" || w == "plank" || w == "coupling") return "wood";
    if (r.type & 4) return "platform";
    if (w == "grass" || w == "soil") return "grass";
    if (set == "cave") return "cavetile";
    if (set == "space" || set == "base") return w == "floor" || w == "hull" ? "spacetile" : "metal";
    if (set == "train") return "metal";
    if (w == "wall" || w == "brick" || w == "tower" || w == "chimney" || w == "pillar" || w == "rockwall")
        return "wall";
    return "ground";
}

MeshSource tileMesh(const std::string& set, const Record& r) {
    MeshBuilder b;
    const std::string material = materialFor(set, r);
    float x0 = -5, y0 = -5, x1 = -5 + 10 * r.sx, y1 = -5 + 10 * r.sy;
    if (material == "ladder") {
        b.box(material, {x0 + 1, y0, -1}, {x1 - 1, y1, 1});  // a flat frame that the texture draws rungs on
    } else if (material == "spikes") {
        b.box("metal", {x0, y0, -5}, {x1, y0 + 2, 5});
        b.spikes(material, {x0, y0 + 2, -4}, {x1, y1 - 1, 4}, 3 * static_cast<int>(r.sx + 0.5f));
    } else if (material == "mcrail") {
        b.box(material, {x0, -1, -3}, {x1, 1, 3});  // rail cells are hidden by the objects that ride them
    } else if ((r.type & 4) && !(r.type & 1)) {
        b.box(material, {x0, y1 - 3, -5}, {x1, y1, 5});  // a one-way floor: a slab at the top
    } else if (r.type & 0x100) {
        b.box(material, {x0 + 0.5f, y0 + 0.5f, -4.5f}, {x1 - 0.5f, y1 - 0.5f, 4.5f});
    } else {
        b.box(material, {x0, y0, -5}, {x1, y1, 5});
    }
    return b.mesh();
}

bool writeMeshFile(const std::string& dataFolder, const std::string& name, const MeshSource& mesh) {
    return Writers::writeFile(dataFolder + "/units/" + name + ".mesh", Writers::writeMesh(mesh));
}

// A flag on a pole whose cloth sways: a two-bone skeleton whose "default" swings bone 1 about z.
bool writeFlag(const std::string& dataFolder) {
    const std::string skeletonName = "tiles/area1/flag.skeleton";
    MeshBuilder cloth;
    cloth.box("scenery", {0.5f, 10, -0.3f}, {7, 15, 0.3f});
    cloth.bindAllTo(1);
    MeshSource mesh = cloth.mesh();
    // The pole is rigid on bone 0.
    MeshBuilder pole;
    pole.box("wood", {-0.5f, -5, -0.5f}, {0.5f, 16, 0.5f});
    pole.bindAllTo(0);
    const MeshSource& p = pole.mesh();
    auto offset = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    mesh.positions.insert(mesh.positions.end(), p.positions.begin(), p.positions.end());
    mesh.normals.insert(mesh.normals.end(), p.normals.begin(), p.normals.end());
    mesh.texCoords.insert(mesh.texCoords.end(), p.texCoords.begin(), p.texCoords.end());
    for (size_t i = 0; i < p.skinPairs.size(); i += 2) {
        mesh.skinPairs.push_back(p.skinPairs[i] + static_cast<std::int32_t>(offset));
        mesh.skinPairs.push_back(0);
        mesh.skinWeights.push_back(1.0f);
    }
    for (const auto& s : p.submeshes) {
        Writers::MeshSource::Submesh copy{s.name, {}};
        for (std::uint32_t i : s.indices) copy.indices.push_back(i + offset);
        mesh.submeshes.push_back(copy);
    }
    mesh.boxMin = Vec3{-0.5f, -5, -0.5f};
    mesh.boxMax = Vec3{7, 16, 0.5f};
    mesh.skeletonName = skeletonName;

    Writers::SkeletonSource skeleton;
    skeleton.bones.push_back({"pole", -1, {0, 0, 0}, 0, {0, 0, 1}});
    skeleton.bones.push_back({"pole|cloth", 0, {0, 12, 0}, 0, {0, 0, 1}});
    Writers::SkeletonSource::AnimationSource sway;
    sway.name = "default";
    sway.length = 2.0f;
    sway.tracks.resize(2);
    const float angles[] = {0.0f, 0.25f, 0.0f, -0.25f, 0.0f};
    for (int k = 0; k <= 4; ++k) {
        float t = 0.5f * static_cast<float>(k);
        float angle = angles[k];
        Writers::SkeletonSource::Key key;
        key.time = t;
        key.rotation = Quorvan::Quat{Quorvan::floatCos(angle / 2), 0, 0, Quorvan::floatSin(angle / 2)};
        sway.tracks[1].push_back(key);
    }
    skeleton.animations.push_back(sway);
    return writeMeshFile(dataFolder, "tiles/area1/flag", mesh) &&
           Writers::writeFile(dataFolder + "/units/" + skeletonName, Writers::writeSkeleton(skeleton));
}

}  // namespace

QV_GENERATOR_STEP(tile_meshes) {
    bool ok = true;
    for (const char* set : kSets) {
        const std::string folder = dataFolder + "/units/tiles/" + set;
        for (const Record& r : readRecords(folder + "/tiledef.txt")) {
            const std::string name = std::string("tiles/") + set + "/" + r.word;
            bool elsewhere = false;
            for (const char* other : kWrittenElsewhere) elsewhere |= name == other;
            if (!elsewhere) ok = writeMeshFile(dataFolder, name, tileMesh(set, r)) && ok;
        }
    }

    // Scenery off the play plane: a bush, a hill and a cloud in the first set.
    MeshBuilder bush, hill, cloud;
    bush.box("grass", {-6, -5, -4}, {6, 3, 4});
    bush.box("grass", {-3, 3, -3}, {3, 6, 3});
    hill.box("grass", {-30, -5, -10}, {30, 10, 10});
    hill.box("grass", {-15, 10, -8}, {15, 22, 8});
    cloud.box("scenery", {-12, -3, -2}, {12, 3, 2});
    cloud.box("scenery", {-6, 3, -2}, {8, 7, 2});
    ok = writeMeshFile(dataFolder, "tiles/area1/bush", bush.mesh()) && ok;
    ok = writeMeshFile(dataFolder, "tiles/area1/hill", hill.mesh()) && ok;
    ok = writeMeshFile(dataFolder, "tiles/area1/cloud", cloud.mesh()) && ok;

    // The half plank a broken bridge drops, two of them 2.5 to each side of the cell's centre.
    MeshBuilder plank;
    plank.box("bridge", {-2.4f, -1, -4.5f}, {2.4f, 1, 4.5f});
    ok = writeMeshFile(dataFolder, "tiles/tiles6/bridge_plank", plank.mesh()) && ok;

    ok = writeFlag(dataFolder) && ok;
    return ok;
}
