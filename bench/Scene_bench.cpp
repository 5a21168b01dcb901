// Mesh and skeleton parsing against a plain read of the same bytes, and one update step of 100
// skinned player units animating on two crossfading layers.
//
// Run from the build folder: bench/Scene_bench (it reads the generated sample content from the
// run folder and writes its large files to a temporary folder).
#include <benchmark/benchmark.h>

#include <unistd.h>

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

// One update step of 100 player units: layer 0 crossfades between "idle" and "run", layer 1
// (the right arm) between two shooting poses, each restarted with a 0.25 s crossfade every
// 0.5 s at staggered times; then every unit animates and skins its two submeshes.
void animateAndSkin100(benchmark::State& state) {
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
            Quorvan::Unit* unit = scene.createUnit("player", Quorvan::Vec3{i * 10.0f, 0, 0}, Quorvan::Quat{});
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
    }
    managers.destroyManagers();
}

BENCHMARK(animateAndSkin100)->Unit(benchmark::kMicrosecond);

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
