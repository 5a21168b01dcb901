// An event file from memory, read into the event classes; nothing is started, so no event needs a
// level to act on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TextReader.h"
#include "game/level/EventManager.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    std::unique_ptr<Quorvan::TextReader> reader(
        Quorvan::TextReader::fromText(std::string(reinterpret_cast<const char*>(data), size)));
    EventManager events;
    events.parseBlock(reader.get(), "root");
    return 0;
}
