// The generated content as the game reads it: every row of the content table holds against its
// files in the run folder (loaded through the engine's own readers), every name the game preloads
// and every name the levels use is there, every merging tile is drawn to its cell's sides along its
// merge, the data folder stays small, and the generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/effects/ParticleManager.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Tga.h"
#include "engine/scene/UnitManager.h"
#include "game/level/TileMap.h"
#include "game/shell/Preloads.h"
#include "game/world/World.h"
#include "platform/Audio.h"
#include "platform/Platform.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "tools/content/Check.h"
#include "tools/content/Table.h"

namespace {

namespace fs = std::filesystem;

bool isFile(const std::string& path) {
    return fs::is_regular_file(path);
}

class GeneratedContent : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* file : {"robot", "ts1", "train"})
            ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile(file)) << file;
    }
    bool drawable(const std::string& name) {
        return engine.managers->materialManager->findMaterial(name) != nullptr ||
               isFile("data/textures/" + name + ".tga");
    }

    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    testkit::HeadlessEngine engine;
};

TEST_F(GeneratedContent, TheTableHasNoProblems) {
    EXPECT_EQ(Content::tableProblems(Content::contentTable()), std::vector<std::string>{});
}

TEST_F(GeneratedContent, EveryRowHoldsAgainstItsFiles) {
    const Content::Table& table = Content::contentTable();
    ASSERT_GT(table.meshes.size(), 100u);
    for (const Content::MeshRow& row : table.meshes) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(isFile("data/units/" + row.name + ".mesh"));
        Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(row.name);
        const std::vector<std::string> problems =
            Content::checkMesh(row, *mesh, [this](const std::string& name) { return drawable(name); });
        for (const std::string& problem : problems) ADD_FAILURE() << row.name << ": " << problem;
    }
    // Skeleton files are shared where the classes allow: one per stored name, each read once.
    std::set<std::string> stored;
    for (const Content::MeshRow& row : table.meshes)
        if (!row.skeleton.empty()) stored.insert(row.skeleton);
    EXPECT_EQ(stored.size(), table.skeletons.size());
}

// World::hitBox asks an enemy's hit only where a shot meets the enemy's bounds: every mesh box holds
// all of what its class's hit accepts, in every pose the class takes.
TEST_F(GeneratedContent, EveryEnemyMeshHoldsWhatItsClassIsStruckBy) {
    const Content::Table& table = Content::contentTable();
    ASSERT_GT(Content::classReaches().size(), 20u);
    for (const Content::ClassReach& reach : Content::classReaches()) {
        const Content::MeshRow* row = table.mesh(reach.mesh);
        ASSERT_NE(row, nullptr) << reach.className << ": no row " << reach.mesh;
        const Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(reach.mesh);
        for (const std::string& problem : Content::checkReach(reach, *row, *mesh))
            ADD_FAILURE() << reach.mesh << ": " << problem;
    }
}

// Every class the factory puts in the enemies' group has its rows in the reach table, so the test
// above holds its mesh box to its hit; a row that says no shot strikes the class is held to that.
TEST(EnemyReaches, EveryClassOfTheEnemiesGroupHasItsRows) {
    testkit::LevelBed bed;
    const std::vector<int> enemies = bed.factoryTypesInGroup(ThingyGroup::Enemies);
    for (int id : enemies) {
        Thingy* t = bed.spawn(id, "props/marker", {0, 0, 0});
        ASSERT_NE(t, nullptr) << id;
        std::vector<const Content::ClassReach*> rows;
        for (const Content::ClassReach& reach : Content::classReaches())
            if (reach.type == id) rows.push_back(&reach);
        EXPECT_FALSE(rows.empty()) << "type " << id << " (" << typeid(*t).name() << ") has no reach row";
        for (const Content::ClassReach* row : rows)
            if (!row->struck) {
                EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, {-1000, -1000, -1000},
                                             {1000, 1000, 1000}, 1, 0, {}, true),
                          0)
                    << row->className << " is struck";
            }
        bed.world().clear();
    }
    EXPECT_GT(enemies.size(), 30u);
}

TEST_F(GeneratedContent, EveryNameTheGamePreloadsIsThere) {
    for (const char* name : preload::kUnitMaterials) {
        SCOPED_TRACE(name);
        EXPECT_NE(Content::contentTable().mesh(name), nullptr);
        EXPECT_TRUE(isFile(std::string("data/units/") + name + ".mesh"));
        engine.managers->unitManager->preloadMaterials(name);
        for (const Quorvan::SubMesh& sub : engine.managers->unitManager->getMesh(name)->submeshes)
            EXPECT_TRUE(drawable(sub.name)) << sub.name;
    }
    for (const char* name : preload::kEffects) {
        const Quorvan::EffectDef* effect = engine.managers->particleManager->getEffectDef(name);
        EXPECT_TRUE(!effect->particleSets.empty() || !effect->sounds.empty()) << name;
    }
    for (const char* name : preload::kTextures) {
        Quorvan::TgaImage image;
        EXPECT_EQ(Quorvan::readTextureFile(name, image), Quorvan::TextureFileResult::Loaded) << name;
    }
    for (const char* name : preload::kSounds) {
        Platform::WavSound wav;
        EXPECT_EQ(Platform::loadWav(std::string("data/sound/") + name + ".wav", wav),
                  Platform::WavResult::Loaded)
            << name;
    }
}

// Every mesh word of every level's layout and events, and its music, have their files.
TEST_F(GeneratedContent, EveryNameTheLevelsUseIsThere) {
    std::set<std::string> levels;
    for (const auto& entry : fs::directory_iterator("data/levels"))
        if (entry.path().extension() == ".level") levels.insert(entry.path().stem().string());
    ASSERT_TRUE(levels.count("level000"));
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        std::set<std::string> meshes, music;
        {
            std::unique_ptr<Quorvan::TextReader> layout(
                Quorvan::TextReader::open(std::fopen(("data/levels/" + level + ".level").c_str(), "rb")));
            ASSERT_TRUE(layout);
            for (int i = 0; i < 4; ++i) layout->readFloat();
            std::string word;
            while (true) {
                layout->readWord(word);
                if (layout->eof || word.empty()) break;
                meshes.insert(word);
                for (int i = 0; i < 3; ++i) layout->readFloat();
            }
        }
        {
            std::unique_ptr<Quorvan::TextReader> events(
                Quorvan::TextReader::open(std::fopen(("data/levels/" + level + ".event").c_str(), "rb")));
            ASSERT_TRUE(events);
            std::string word, previous;
            while (true) {
                events->readWord(word);
                if (events->eof) break;
                if (previous == "mesh") meshes.insert(word);
                if (word == "Music{") {  // "pos" x y z, then the name
                    for (int i = 0; i < 5; ++i) events->readWord(word);
                    music.insert(word);
                }
                previous = word;
            }
        }
        EXPECT_GT(meshes.size(), 3u);
        for (const std::string& name : meshes) {
            EXPECT_TRUE(isFile("data/units/" + name + ".mesh")) << name;
            for (const Quorvan::SubMesh& sub : engine.managers->unitManager->getMesh(name)->submeshes)
                EXPECT_TRUE(drawable(sub.name)) << name << ": " << sub.name;
        }
        for (const std::string& name : music) {
            if (name == "_") continue;  // silence
            EXPECT_TRUE(isFile("data/sound/" + name + ".ogg")) << name;
        }
    }
}

// A run of merging tiles is one unit stretched over the run, so a drawing that falls short of its
// cell's sides along the merge leaves the run short at both ends by the shortfall times its length
// (a bridge of eight cells would stop 4 units short of each bank).
TEST_F(GeneratedContent, EveryMergingTileIsDrawnToItsCellsSidesAlongItsMerge) {
    TileMap map;
    int merging = 0;
    for (const TileDef& def : map.tileDefs) {
        if (!def.scaleX && !def.scaleY) continue;
        SCOPED_TRACE(def.name);
        ++merging;
        const Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(def.name);
        ASSERT_NE(mesh, nullptr);
        if (def.scaleX) {
            EXPECT_NEAR(mesh->boxMin.x, -5.0f, 0.01f);
            EXPECT_NEAR(mesh->boxMax.x, -5.0f + 10.0f * def.size.x, 0.01f);
        }
        if (def.scaleY) {
            EXPECT_NEAR(mesh->boxMin.y, -5.0f, 0.01f);
            EXPECT_NEAR(mesh->boxMax.y, -5.0f + 10.0f * def.size.y, 0.01f);
        }
    }
    EXPECT_GT(merging, 10);
}

// Each letter of a menu word is its own mesh that carries its place in the word: the letters stand
// in reading order, apart, and all centred on the word's line, with the word's space (the widest
// gap, half a letter) after its stated letter.
TEST_F(GeneratedContent, EachMenuWordsLettersStandInReadingOrderApartOnOneLine) {
    struct Word {
        const char* prefix;
        int count, spaceAfter;  // the letter the space follows, from 1; 0 for none
    };
    const Word words[] = {{"title/title_letter", 11, 6},       // SARVEK DUNMOE
                          {"title/stageclear_letter", 10, 5},  // STAGE CLEAR
                          {"title/end_letter", 6, 3},          // THE END
                          {"title/pause_letter", 5, 0}};
    for (const Word& word : words) {
        const Quorvan::MeshData* previous = nullptr;
        float widestGap = 0.0f, widthBefore = 0.0f;
        int widestAfter = 0;
        for (int i = 1; i <= word.count; ++i) {
            const std::string name = word.prefix + std::to_string(i);
            SCOPED_TRACE(name);
            const Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(name);
            ASSERT_NE(mesh, nullptr);
            if (previous) {
                EXPECT_LT(previous->boxMax.x, mesh->boxMin.x + 0.05f) << "after the letter before, apart";
                EXPECT_NEAR(mesh->boxMin.y + mesh->boxMax.y, previous->boxMin.y + previous->boxMax.y, 0.01f);
                const float gap = mesh->boxMin.x - previous->boxMax.x;
                if (gap > widestGap) {
                    widestGap = gap;
                    widestAfter = i - 1;
                    widthBefore = previous->boxMax.x - previous->boxMin.x;
                }
            }
            previous = mesh;
        }
        if (word.spaceAfter > 0) {
            EXPECT_EQ(widestAfter, word.spaceAfter) << word.prefix;
            // Half the letter's advance, which is a little wider than its ink (0.57 to 0.72 of the
            // ink here); a whole advance or a third falls outside.
            EXPECT_GT(widestGap, 0.5f * widthBefore) << word.prefix;
            EXPECT_LT(widestGap, 0.9f * widthBefore) << word.prefix;
        }
    }
}

TEST(GeneratedContentSize, TheDataFolderStaysUnder40Megabytes) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(QV_RUN_DIR) + "/data"))
        if (entry.is_regular_file()) bytes += entry.file_size();
    EXPECT_LT(bytes, 40u * 1024 * 1024);
}

// Two runs of the generator into two fresh folders write the same files, byte for byte. The runs go
// at once, each in a process of its own: one after the other they take long under the sanitizers.
TEST(GeneratedContentRuns, TheGeneratorWritesTheSameBytesEveryRun) {
    testkit::TempDir first, second;
    std::vector<std::future<int>> runs;
    for (const testkit::TempDir* folder : {&first, &second}) {
        fs::copy(std::string(QV_SOURCE_DIR) + "/data", folder->path(), fs::copy_options::recursive);
        const std::string command = std::string("\"") + QV_GENERATOR + "\" \"" + folder->path() + "\"";
        runs.push_back(std::async(std::launch::async, [command] { return std::system(command.c_str()); }));
    }
    for (std::future<int>& run : runs) ASSERT_EQ(run.get(), 0);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(first.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), first.path()).string();
        std::ifstream a(entry.path(), std::ios::binary), b(second.file(relative), std::ios::binary);
        ASSERT_TRUE(b.good()) << relative;
        const std::string bytesA{std::istreambuf_iterator<char>(a), {}},
            bytesB{std::istreambuf_iterator<char>(b), {}};
        EXPECT_TRUE(bytesA == bytesB) << relative;
        ++files;
    }
    EXPECT_GT(files, 200u);
}

}  // namespace
