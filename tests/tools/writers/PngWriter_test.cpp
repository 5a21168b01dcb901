// The PNG writer's bytes, read back as a viewer reads them: the signature, chunks whose lengths
// and checksums hold, the header's size and format, and rows that inflate to the picture with a
// filter byte of 0 in front of each.
#include "tools/writers/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

TEST(PngWriter, WritesASignatureCheckedChunksAndTheRowsOfThePicture) {
    const std::vector<std::uint8_t> rgb = {255, 0,  0,  0,  255, 0,  0,  0,  255,  // top row
                                           10,  20, 30, 40, 50,  60, 70, 80, 90};
    const std::vector<std::uint8_t> png = Writers::encodePng(3, 2, rgb);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        ASSERT_LE(at + 12 + length, png.size()) << "chunk " << chunks.size();
        Chunk c{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                std::vector<std::uint8_t>(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
        const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(4 + length));
        EXPECT_EQ(be32(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << c.type;
        chunks.push_back(c);
        at += 12 + length;
    }
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    EXPECT_EQ(chunks[0].data, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));

    std::vector<std::uint8_t> raw(64);
    uLongf rawSize = raw.size();
    ASSERT_EQ(
        uncompress(raw.data(), &rawSize, chunks[1].data.data(), static_cast<uLong>(chunks[1].data.size())),
        Z_OK);
    raw.resize(rawSize);
    std::vector<std::uint8_t> expected = {0};
    expected.insert(expected.end(), rgb.begin(), rgb.begin() + 9);
    expected.push_back(0);
    expected.insert(expected.end(), rgb.begin() + 9, rgb.end());
    EXPECT_EQ(raw, expected);

    // A picture of no size or of the wrong byte count gives no bytes.
    EXPECT_TRUE(Writers::encodePng(0, 2, {}).empty());
    EXPECT_TRUE(Writers::encodePng(3, 2, std::vector<std::uint8_t>(17)).empty());
}

}  // namespace
