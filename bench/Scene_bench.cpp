// Mesh and skeleton parsing against a plain read of the same bytes, and one update step of 100
// skinned units animating on two crossfading layers: the sample player, and a character of about
// 2000 vertices on the player's rig whose joints blend two bones (made here with the file writers).
//
// Target: 100 units of the 2000-vertex character animated and skinned in under 5 % of a 1/60 s
// frame (frame_percent).
//
// Run from the build folder: bench/Scene_bench (it reads the generated sample content from the
// run folder and writes its large files to a temporary folder).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "platform/Platform.h"
#include "tools/writers/BoxFaces.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/SkeletonWriter.h"

namespace {

namespace fs = std::filesystem;

// A working folder with data/units holding the sample player and a large mesh and skeleton.
class BenchFolder {
  public:
    BenchFolder() {
        root_ = fs::temp_directory_path() / ("qv-scene-bench-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "data/units");
        const fs::path samples = fs::path(QV_RUN_DIR) / "data/units";
        for (const char* file : {"player.mesh", "player.skeleton"})
            fs::copy_file(samples / file, root_ / "data/units" / file, fs::copy_options::overwrite_existing);
        writeLarge();
        previous_ = fs::current_path();
        fs::current_path(root_);
        writeCharacter();
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(root_, ec);
    }

  private:
    // 40 000 vertices with every array and four bones per vertex; 60 bones with 20 animations
    // of 30 keys per track.
    void writeLarge() {
        Writers::MeshSource mesh;
        const int vertices = 40000;
        mesh.hasNormals = mesh.hasColours = true;
        mesh.texCoordSets = 1;
        for (int v = 0; v < vertices; ++v) {
            float f = static_cast<float>(v);
            mesh.positions.insert(mesh.positions.end(), {f, f * 0.5f, -f});
            mesh.normals.insert(mesh.normals.end(), {0, 1, 0});
            mesh.colours.insert(mesh.colours.end(), {1, 2, 3});
            mesh.texCoords.insert(mesh.texCoords.end(), {0.5f, 0.25f});
            for (int b = 0; b < 4; ++b) {
                mesh.skinPairs.insert(mesh.skinPairs.end(), {v, (v + b) % 60});
                mesh.skinWeights.push_back(0.25f);
            }
        }
        Writers::MeshSource::Submesh sub{"big", {}};
        for (int t = 0; t + 2 < vertices; ++t)
            sub.indices.insert(sub.indices.end(),
                               {std::uint32_t(t), std::uint32_t(t + 1), std::uint32_t(t + 2)});
        mesh.submeshes = {sub, {"collision", {0, 1, 2}}};
        Writers::writeFile((root_ / "data/units/large.mesh").string(), Writers::writeMesh(mesh));

        Writers::SkeletonSource skeleton;
        for (int b = 0; b < 60; ++b)
            skeleton.bones.push_back({"root|bone" + std::to_string(b), b - 1, {0, 1, 0}, 0.1f, {0, 0, 1}});
        for (int a = 0; a < 20; ++a) {
            Writers::SkeletonSource::AnimationSource animation{"anim" + std::to_string(a), 1, {}};
            animation.tracks.resize(60);
            for (auto& track : animation.tracks)
                for (int k = 0; k < 30; ++k) {
                    Writers::SkeletonSource::Key key;
                    key.time = k / 29.0f;
                    track.push_back(key);
                }
            skeleton.animations.push_back(animation);
        }
        Writers::writeFile((root_ / "data/units/large.skeleton").string(), Writers::writeSkeleton(skeleton));
    }

    // "hero": the player's figure on the player's rig, every box face a 4 x 4 grid (2100 vertices),
    // each part bound to its bone and, toward the joint above it, blended with the parent part's.
    void writeCharacter() {
        Quorvan::SkeletonData rig;
        rig.read("player.skeleton");
        auto bone = [&](const std::string& path) {
            for (int b = 0; b < rig.boneCount; ++b)
                if (rig.boneNames[b] == path) return b;
            return 0;
        };
        const std::string neck = "rig_JT_DRV_neck_Base1", pelvis = "rig_JT_DRV_pelvis";
        struct Part {
            Quorvan::Vec3 lo, hi;
            int bone;
            int above;  // the bone it blends with toward its top, -1 for none
        };
        std::vector<Part> parts = {
            {{-1, 11.2f, -1}, {1, 13.6f, 1}, bone(neck), -1},
            {{-1.6f, 7, -0.9f}, {1.6f, 11.2f, 0.9f}, bone(pelvis), bone(neck)},
        };
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -1.0f : 1.0f;
            const std::string s1 = side == 0 ? "R" : "L";
            const std::string clavicle = neck + "|rig_JT_DRV_" + s1 + "_Clavicle";
            const std::string shoulder = clavicle + "|rig_JT_DRV_" + s1 + "_Shoulder";
            const std::string elbow = shoulder + "|rig_JT_DRV_" + s1 + "_Elbow";
            const std::string wrist = elbow + "|rig_JT_DRV_" + s1 + "_Wrist";
            const std::string hip = pelvis + "|rig_JT_DRV_" + s1 + "_Hip";
            const std::string knee = hip + "|rig_JT_DRV_" + s1 + "_Knee";
            const std::string foot = knee + "|rig_JT_DRV_" + s1 + "_Foot";
            auto span = [x](float inner, float outer, float y0, float y1, float z0, float z1) {
                return std::pair<Quorvan::Vec3, Quorvan::Vec3>{{std::min(inner * x, outer * x), y0, z0},
                                                               {std::max(inner * x, outer * x), y1, z1}};
            };
            auto add = [&](std::pair<Quorvan::Vec3, Quorvan::Vec3> box, const std::string& b,
                           const std::string& a) {
                parts.push_back({box.first, box.second, bone(b), bone(a)});
            };
            add(span(1.6f, 2.5f, 8.5f, 11, -0.5f, 0.5f), shoulder, clavicle);
            add(span(1.6f, 2.5f, 6.3f, 8.5f, -0.5f, 0.5f), elbow, shoulder);
            add(span(1.7f, 2.4f, 5.4f, 6.3f, -0.4f, 0.4f), wrist, elbow);
            add(span(0.3f, 1.6f, 3.5f, 7, -0.6f, 0.6f), hip, pelvis);
            add(span(0.3f, 1.6f, 0.5f, 3.5f, -0.6f, 0.6f), knee, hip);
            add(span(0.3f, 1.6f, 0, 0.5f, -0.6f, 1.4f), foot, knee);
        }

        Writers::MeshSource mesh;
        mesh.hasNormals = mesh.hasColours = true;
        mesh.texCoordSets = 1;
        Writers::MeshSource::Submesh figure{"player", {}};
        constexpr int kGrid = 4;
        for (const Part& part : parts) {
            for (const Writers::BoxFace& face : Writers::boxFaces(part.lo, part.hi)) {
                const auto base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
                const Quorvan::Vec3 c0 = face.corners[0], du = face.corners[1] - c0,
                                    dv = face.corners[3] - c0;
                for (int j = 0; j <= kGrid; ++j)
                    for (int i = 0; i <= kGrid; ++i) {
                        const float u = static_cast<float>(i) / kGrid, v = static_cast<float>(j) / kGrid;
                        const Quorvan::Vec3 p = c0 + du * u + dv * v;
                        const auto vertex = static_cast<std::int32_t>(mesh.positions.size() / 3);
                        mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
                        mesh.normals.insert(mesh.normals.end(),
                                            {face.normal.x, face.normal.y, face.normal.z});
                        mesh.texCoords.insert(mesh.texCoords.end(), {u, v});
                        mesh.colours.insert(mesh.colours.end(), {200, 180, 160});
                        // The top quarter of a part bends with the part above it.
                        const float top = (p.y - part.lo.y) / std::max(0.001f, part.hi.y - part.lo.y);
                        const float blend =
                            part.above < 0 ? 0.0f : std::clamp((top - 0.75f) * 2.0f, 0.0f, 0.5f);
                        mesh.skinPairs.insert(mesh.skinPairs.end(), {vertex, part.bone});
                        mesh.skinWeights.push_back(1.0f - blend);
                        if (blend > 0) {
                            mesh.skinPairs.insert(mesh.skinPairs.end(), {vertex, part.above});
                            mesh.skinWeights.push_back(blend);
                        }
                    }
                for (int j = 0; j < kGrid; ++j)
                    for (int i = 0; i < kGrid; ++i) {
                        const std::uint32_t a = base + j * (kGrid + 1) + i, b = a + 1, c = b + kGrid + 1,
                                            d = a + kGrid + 1;
                        figure.indices.insert(figure.indices.end(), {a, b, c, a, c, d});
                    }
            }
        }
        mesh.submeshes = {figure};
        mesh.skeletonName = "player.skeleton";
        mesh.boxMin = {-3.2f, 0, -2};
        mesh.boxMax = {3.2f, 14, 2};
        Writers::writeFile((root_ / "data/units/hero.mesh").string(), Writers::writeMesh(mesh));
    }

    fs::path root_;
    fs::path previous_;
};

BenchFolder& folder() {
    static BenchFolder instance;
    return instance;
}

std::int64_t fileSize(const std::string& path) {
    return static_cast<std::int64_t>(fs::file_size(path));
}

// Opens the file and reads all of its bytes into the buffer.
void readWhole(const char* path, std::vector<unsigned char>& bytes) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(static_cast<std::size_t>(size));
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    benchmark::ClobberMemory();
}

// The baselines: open the file and read all of its bytes into memory, once into a buffer that
// stays from one read to the next (warm), once into a new buffer like a loaded record's (fresh,
// freed outside the time as the records are).
void plainReadFresh(benchmark::State& state, const char* path) {
    folder();
    for (auto _ : state) {
        auto bytes = std::make_unique<std::vector<unsigned char>>();
        readWhole(path, *bytes);
        state.PauseTiming();
        bytes.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

void plainRead(benchmark::State& state, const char* path) {
    folder();
    std::vector<unsigned char> bytes;
    for (auto _ : state) readWhole(path, bytes);
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

// Loading a record from its file; freeing the record afterwards is not part of loading (the
// game never frees one) and is left out of the time.
void parseMesh(benchmark::State& state, const char* name) {
    folder();
    const std::string path = std::string("data/units/") + name + ".mesh";
    for (auto _ : state) {
        auto mesh = std::make_unique<Quorvan::MeshData>();
        mesh->name = name;
        benchmark::DoNotOptimize(mesh->read(nullptr, name));
        benchmark::DoNotOptimize(mesh->submeshes.data());
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

void parseSkeleton(benchmark::State& state, const char* name) {
    folder();
    const std::string path = std::string("data/units/") + name;
    for (auto _ : state) {
        auto skeleton = std::make_unique<Quorvan::SkeletonData>();
        benchmark::DoNotOptimize(skeleton->read(name));
        benchmark::DoNotOptimize(skeleton->animations.data());
        state.PauseTiming();
        skeleton.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

BENCHMARK_CAPTURE(plainRead, player_mesh, "data/units/player.mesh");
BENCHMARK_CAPTURE(plainReadFresh, player_mesh, "data/units/player.mesh");
BENCHMARK_CAPTURE(parseMesh, player_mesh, "player");
BENCHMARK_CAPTURE(plainRead, large_mesh, "data/units/large.mesh");
BENCHMARK_CAPTURE(plainReadFresh, large_mesh, "data/units/large.mesh");
BENCHMARK_CAPTURE(parseMesh, large_mesh, "large");
BENCHMARK_CAPTURE(plainRead, player_skeleton, "data/units/player.skeleton");
BENCHMARK_CAPTURE(plainReadFresh, player_skeleton, "data/units/player.skeleton");
BENCHMARK_CAPTURE(parseSkeleton, player_skeleton, "player.skeleton");
BENCHMARK_CAPTURE(plainRead, large_skeleton, "data/units/large.skeleton");
BENCHMARK_CAPTURE(plainReadFresh, large_skeleton, "data/units/large.skeleton");
BENCHMARK_CAPTURE(parseSkeleton, large_skeleton, "large.skeleton");

// One update step of 100 units of a mesh on the player rig: layer 0 crossfades between "idle" and
// "run", layer 1 (the right arm) between two shooting poses, each restarted with a 0.25 s crossfade
// every 0.5 s at staggered times; then every unit animates and skins its submeshes.
void animateAndSkin100(benchmark::State& state, const char* meshName) {
    folder();
    Quorvan::TimerManager::destroyInstance();
    auto* renderer = new Quorvan::NullRenderer();
    Quorvan::Managers managers(renderer);
    {
        Quorvan::Scene scene;
        std::vector<Quorvan::Unit*> units;
        const char* lower[2] = {"idle", "run"};
        const char* upper[2] = {"climb_shoot_1r", "climb_shoot_2r"};
        for (int i = 0; i < 100; ++i) {
            Quorvan::Unit* unit = scene.createUnit(meshName, Quorvan::Vec3{i * 10.0f, 0, 0}, Quorvan::Quat{});
            Quorvan::Skeleton& skeleton = *unit->skeleton;
            int shoulder =
                skeleton.findBone("rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder");
            for (const char* name : upper) {
                Quorvan::Animation* a = skeleton.getAnimation(name);
                a->layer = 1;
                skeleton.setAnimationBoneMask(a, -1, true);
                skeleton.setAnimationBoneMask(a, shoulder, false);
            }
            skeleton.playAnimation(lower[0], 0);
            skeleton.playAnimation(upper[0], 0);
            units.push_back(unit);
        }
        Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");
        main.dt = 1.0f / 60;
        int step = 0;
        for (auto _ : state) {
            ++step;
            for (int i = 0; i < 100; ++i) {
                Quorvan::Unit* unit = units[i];
                if ((step + i) % 30 == 0) {
                    int which = ((step + i) / 30) % 2;
                    unit->skeleton->playAnimation(lower[which], 0.25f);
                    unit->skeleton->playAnimation(upper[which], 0.25f);
                }
                unit->update(step);
            }
            benchmark::DoNotOptimize(units[0]->submeshes[0].skinned.entries.data());
        }
        // Percent of a 1/60 s frame one step takes: 6000 x seconds per step.
        state.counters["frame_percent"] =
            benchmark::Counter(static_cast<double>(state.iterations()) / 6000.0,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["vertices_per_unit"] =
            units[0]->submeshes.empty() ? 0 : units[0]->submeshes[0].vertexCount;
    }
    managers.destroyManagers();
}

BENCHMARK_CAPTURE(animateAndSkin100, player, "player")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(animateAndSkin100, character_2000_vertices, "hero")->Unit(benchmark::kMicrosecond);

// The skinning of one player submesh alone (its whole shared pool), for comparison.
void skinPlayerSubmesh(benchmark::State& state) {
    folder();
    Quorvan::TimerManager::destroyInstance();
    auto* renderer = new Quorvan::NullRenderer();
    Quorvan::Managers managers(renderer);
    {
        Quorvan::Scene scene;
        Quorvan::Unit* unit = scene.createUnit("player", Quorvan::Vec3{}, Quorvan::Quat{});
        unit->skeleton->playAnimation("run", 0);
        Quorvan::TimerManager::instance()->getTimer("main")->dt = 0.1f;
        unit->update(1);
        Quorvan::SubMeshInstance& instance = unit->submeshes[0];
        for (auto _ : state) {
            instance.skinned.skin(instance);
            benchmark::DoNotOptimize(instance.skinned.entries.data());
        }
        state.SetItemsProcessed(state.iterations() * instance.vertexCount);
    }
    managers.destroyManagers();
}

BENCHMARK(skinPlayerSubmesh);

}  // namespace

BENCHMARK_MAIN();
