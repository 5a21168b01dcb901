// A tile-set file from memory, read into a map whose own sets are missing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TextReader.h"
#include "game/level/TileMap.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    static TileMap map;
    std::unique_ptr<Quorvan::TextReader> reader(
        Quorvan::TextReader::fromText(std::string(reinterpret_cast<const char*>(data), size)));
    map.readTileDefs(*reader, "tiles/fuzz/");
    map.tileDefs.clear();
    return 0;
}
