// A WAV file, read from the data folder as a sound is.
#include <cstddef>
#include <cstdint>

#include "platform/Audio.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    fuzzkit::writeFile("data/sound/fuzz.wav", data, size);
    Platform::WavSound sound;
    Platform::loadWav("data/sound/fuzz.wav", sound);
    return 0;
}
