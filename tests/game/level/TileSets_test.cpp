// The tile sets the game ships: all ten load, and the records the game and the levels rely on are
// there with their types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"
#include "game/level/TileMap.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(ShippedTileSets, AllTenLoadWithTheRecordsTheGameNames) {
    testkit::ScopedWorkingDirectory cwd(QV_SOURCE_DIR);
    TileMap map;
    for (const char* set : TileMap::kTileSets) {
        std::string prefix = std::string("tiles/") + set + "/";
        int records = 0;
        for (const TileDef& def : map.tileDefs) records += def.name.rfind(prefix, 0) == 0;
        EXPECT_GT(records, 0) << set;
    }
    const TileDef* ladder = map.findTileDef("tiles/area1/ladder");
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->type, 2);
    const TileDef* bridge = map.findTileDef("tiles/tiles6/bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->type, 0x101);

    // area1 has a tile of each kind: solid, breakable, ladder, ladder top and deadly.
    bool solid = false, breakable = false, climb = false, top = false, deadly = false;
    for (const TileDef& def : map.tileDefs) {
        if (def.name.rfind("tiles/area1/", 0) != 0) continue;
        solid |= def.type == 1;
        breakable |= (def.type & 0x101) == 0x101;
        climb |= def.type == 2;
        top |= def.type == 4;
        deadly |= (def.type & 9) == 9;
    }
    EXPECT_TRUE(solid && breakable && climb && top && deadly);
}

}  // namespace

namespace {

// The generated meshes of every record: present, drawn with materials of the material files, and the
// flag with the skeleton whose "default" it plays as a tile.
TEST(ShippedTileSets, EveryRecordHasItsGeneratedMesh) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Quorvan::MaterialManager* materials = engine.managers->materialManager;
    for (const char* file : {"robot", "ts1", "train"}) ASSERT_TRUE(materials->loadMaterialFile(file));
    TileMap map;
    std::vector<std::string> meshes;
    for (const TileDef& def : map.tileDefs) meshes.push_back(def.name);
    for (const char* extra : {"tiles/area1/bush", "tiles/area1/hill", "tiles/area1/cloud",
                              "tiles/tiles6/bridge_plank", "tiles/area1/flag"})
        meshes.push_back(extra);
    for (const std::string& name : meshes) {
        Quorvan::MeshData* mesh = engine.managers->unitManager->getMesh(name);
        ASSERT_FALSE(mesh->submeshes.empty()) << name;
        for (const Quorvan::SubMesh& sub : mesh->submeshes)
            EXPECT_NE(materials->findMaterial(sub.name), nullptr) << name << ": " << sub.name;
        EXPECT_LT(mesh->boxMin.x, mesh->boxMax.x) << name;
    }
    Quorvan::MeshData* flag = engine.managers->unitManager->getMesh("tiles/area1/flag");
    ASSERT_NE(flag->skeleton, nullptr);
    bool hasDefault = false;
    for (const Quorvan::AnimationData& a : flag->skeleton->animations) hasDefault |= a.name == "default";
    EXPECT_TRUE(hasDefault);
}

}  // namespace
