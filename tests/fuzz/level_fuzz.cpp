// A level layout file, loaded and placed into a map with the sample tile sets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "game/level/TileMap.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = false;
    if (!started) {
        fuzzkit::startEngine();
        for (const char* set : TileMap::kTileSets)
            fuzzkit::copySample(std::string("data/units/tiles/") + set + "/tiledef.txt");
        started = true;
    }
    fuzzkit::writeFile("data/levels/fuzz.level", data, size);
    TileMap map;
    delete map.loadLevel("fuzz");
    return 0;
}
