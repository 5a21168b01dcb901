// A TGA file from memory, decoded and widened to RGBA as every texture is.
#include <cstddef>
#include <cstdint>

#include "engine/render/Tga.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Quorvan::TgaImage image;
    if (Quorvan::decodeTga(data, size, image)) Quorvan::widenToRgba(image);
    return 0;
}
