/*
 * Builds a whole PNG in memory and hands it to the shared file writer. The pixel rows are laid out
 * with a filter byte each, deflated in one go by zlib, and then wrapped in a header, a single data
 * and an end chunk behind the signature. An empty result stands for failure throughout.
 */
#include "tools/writers/PngWriter.h"

#include <zlib.h>

#include "tools/writers/FileWriter.h"

namespace Writers {
namespace {

void u32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// One chunk: length, type, data and the CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    u32be(out, static_cast<std::uint32_t>(data.size()));
    // Remembers where the type begins, so that the CRC leaves out the length before it. Empty data
    // gives a 12-byte chunk: length 0, type, CRC.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    u32be(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    // A 2 x 2 picture must bring exactly 12 bytes; the row copies below rely on this.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return {};
    // Every row starts with its filter byte (0: none).
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3;
        raw.insert(raw.end(), row, row + width * 3);
    }
    // Passed in as the worst-case capacity; compress2 replaces it with the size really used, to
    // which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    u32be(header, static_cast<std::uint32_t>(width));
    u32be(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::vector<std::uint8_t> bytes = encodePng(width, height, rgb);
    // A failed encoding stops here, before the path is touched.
    return !bytes.empty() && writeFile(path, bytes);
}

}  // namespace Writers
