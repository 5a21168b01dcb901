#include "engine/render/Tga.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kPaletteSize = 768;
// The most a valid file can hold: header, the longest id field, palette and the largest image.
constexpr std::size_t kMaxFileBytes =
    kHeaderSize + 255 + kPaletteSize + static_cast<std::size_t>(kTgaMaxPixels) * 4;

int readSigned16(const unsigned char* bytes) {
    return static_cast<short>(static_cast<unsigned short>(bytes[0] | (bytes[1] << 8)));
}

// The header's statements that the decoding does not follow, joined for one log line.
std::string unhonouredFields(const unsigned char* header, bool hasPalette, int bitsPerPixel) {
    std::string what;
    auto add = [&what](const std::string& text) { what += (what.empty() ? "" : ", ") + text; };
    const int imageType = header[2];
    if (imageType >= 9 && imageType <= 11) add("run-length encoding");
    const int paletteEntries = header[5] | (header[6] << 8);
    if (hasPalette && paletteEntries != 256)
        add("a palette of " + std::to_string(paletteEntries) + " entries");
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        add(std::to_string(bitsPerPixel) + " bits per pixel");
    if (header[17] & 0x20) add("a top-left origin");
    return what;
}

bool fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

}  // namespace

bool decodeTga(const unsigned char* data, std::size_t size, TgaImage& image, std::string* reason) {
    image = TgaImage{};
    if (!data || size < kHeaderSize) return fail(reason, "header cut short");
    const std::size_t idLength = data[0];
    const bool hasPalette = data[1] == 1;
    const int width = readSigned16(data + 12);
    const int height = readSigned16(data + 14);
    const int bitsPerPixel = data[16];
    if (width <= 0 || height <= 0) return fail(reason, "width or height not above 0");
    if (width > kTgaMaxSide || height > kTgaMaxSide || static_cast<long long>(width) * height > kTgaMaxPixels)
        return fail(reason, "image too large");

    const int fileBytes = bitsPerPixel == 32 ? 4 : bitsPerPixel == 8 ? 1 : 3;
    const int outBytes = hasPalette ? 4 : fileBytes;

    // The id field is skipped rather than read as pixels: a file that has one still lines up.
    std::size_t offset = std::min(size, kHeaderSize + idLength);
    unsigned char palette[kPaletteSize] = {};
    if (hasPalette) {
        std::size_t got = std::min(kPaletteSize, size - offset);
        std::memcpy(palette, data + offset, got);
        offset += got;
    }

    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> source(pixelCount * fileBytes, 0);
    std::size_t got = std::min(source.size(), size - offset);
    if (got > 0) std::memcpy(source.data(), data + offset, got);

    image.width = width;
    image.height = height;
    image.bytesPerPixel = outBytes;
    image.truncated = got < source.size();
    image.unhonoured = unhonouredFields(data, hasPalette, bitsPerPixel);
    image.pixels.assign(pixelCount * outBytes, 0);

    for (int y = 0; y < height; ++y) {
        // The file holds the bottom row first; the GL image starts with the top row.
        const unsigned char* row =
            source.data() + static_cast<std::size_t>(height - 1 - y) * width * fileBytes;
        unsigned char* out = image.pixels.data() + static_cast<std::size_t>(y) * width * outBytes;
        for (int x = 0; x < width; ++x) {
            const unsigned char* src = row + static_cast<std::size_t>(x) * fileBytes;
            unsigned char* dst = out + static_cast<std::size_t>(x) * outBytes;
            if (hasPalette) {
                const unsigned char* entry = palette + 3 * src[0];
                dst[0] = entry[2];
                dst[1] = entry[1];
                dst[2] = entry[0];
                dst[3] = 255;  // the palette holds no alpha: palette images are opaque
            } else if (fileBytes > 1) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                if (fileBytes == 4) dst[3] = src[3];
            } else {
                dst[0] = src[0];
            }
        }
    }
    return true;
}

std::vector<unsigned char> tgaToRgba(const TgaImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (image.bytesPerPixel == 4) return image.pixels;
    std::vector<unsigned char> rgba(count * 4, 255);
    if (image.pixels.size() < count * static_cast<std::size_t>(image.bytesPerPixel)) return rgba;
    for (std::size_t i = 0; i < count; ++i) {
        if (image.bytesPerPixel == 1) {
            rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = image.pixels[i];
        } else {
            rgba[4 * i] = image.pixels[3 * i];
            rgba[4 * i + 1] = image.pixels[3 * i + 1];
            rgba[4 * i + 2] = image.pixels[3 * i + 2];
        }
    }
    return rgba;
}

TextureFileResult readTgaFile(const std::string& path, TgaImage& image, std::string* reason) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return TextureFileResult::Missing;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t got = 0;
    while (bytes.size() < kMaxFileBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + std::min(got, kMaxFileBytes - bytes.size()));
    std::fclose(file);
    return decodeTga(bytes.data(), bytes.size(), image, reason) ? TextureFileResult::Loaded
                                                                : TextureFileResult::Invalid;
}

TextureFileResult readTextureFile(const std::string& name, TgaImage& image) {
    const std::string path = "data/textures/" + name + ".tga";
    std::string reason;
    const TextureFileResult result = readTgaFile(path, image, &reason);
    if (result == TextureFileResult::Invalid) logLine("bad texture file " + path + ": " + reason);
    if (result == TextureFileResult::Loaded && !image.unhonoured.empty())
        logLine("texture file " + path + " read otherwise than stored, ignoring " + image.unhonoured);
    return result;
}

}  // namespace Quorvan
