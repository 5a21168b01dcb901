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

// Fills count pixels of 4 bytes with one pixel's bytes, by doubling copies.
void fillPixels(unsigned char* out, std::size_t count, const unsigned char pixel[4]) {
    if (count == 0) return;
    std::memcpy(out, pixel, 4);
    for (std::size_t done = 1; done < count;) {
        const std::size_t more = std::min(done, count - done);
        std::memcpy(out + 4 * done, out, 4 * more);
        done += more;
    }
}

// Turns one row of file pixels, copied to the start of its place in the image, into the image's
// layout where it lies: palette indices (the first byte of each file pixel, whatever its width) widen
// to RGBA from the last pixel back, so each index is read before a wider pixel covers it; blue, green,
// red become red, green, blue.
void convertRow(unsigned char* row, int width, int fileBytes, const unsigned char* palette) {
    if (palette) {
        for (int x = width - 1; x >= 0; --x) {
            const unsigned char* entry = palette + 3 * row[static_cast<std::size_t>(x) * fileBytes];
            unsigned char* dst = row + 4 * static_cast<std::size_t>(x);
            dst[3] = 255;  // the palette holds no alpha: palette images are opaque
            dst[2] = entry[0];
            dst[1] = entry[1];
            dst[0] = entry[2];
        }
    } else if (fileBytes > 1) {
        for (int x = 0; x < width; ++x) std::swap(row[x * fileBytes], row[x * fileBytes + 2]);
    }
}

// Decodes from a source that copies up to n further bytes of the file and says how many it gave.
// The pixel rows are read straight into their places in the image, which is the only buffer of the
// size of the picture.
template <class Read>
bool decodeFrom(Read&& read, TgaImage& image, std::string* reason) {
    image = TgaImage{};
    unsigned char header[kHeaderSize];
    if (read(header, kHeaderSize) < kHeaderSize) return fail(reason, "header cut short");
    const std::size_t idLength = header[0];
    const bool hasPalette = header[1] == 1;
    const int width = readSigned16(header + 12);
    const int height = readSigned16(header + 14);
    const int bitsPerPixel = header[16];
    if (width <= 0 || height <= 0) return fail(reason, "width or height not above 0");
    if (width > kTgaMaxSide || height > kTgaMaxSide || static_cast<long long>(width) * height > kTgaMaxPixels)
        return fail(reason, "image too large");

    const int fileBytes = bitsPerPixel == 32 ? 4 : bitsPerPixel == 8 ? 1 : 3;
    const int outBytes = hasPalette ? 4 : fileBytes;

    // The id field is skipped rather than read as pixels: a file that has one still lines up.
    unsigned char idField[255];
    bool cut = read(idField, idLength) < idLength;
    unsigned char palette[kPaletteSize] = {};
    if (hasPalette && !cut) cut = read(palette, kPaletteSize) < kPaletteSize;

    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t fileRowBytes = static_cast<std::size_t>(width) * fileBytes;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * outBytes;
    image.width = width;
    image.height = height;
    image.bytesPerPixel = outBytes;
    image.unhonoured = unhonouredFields(header, hasPalette, bitsPerPixel);
    image.pixels.assign(pixelCount * outBytes, 0);

    // The file holds the bottom row first; the image starts with the top row.
    int rowsRead = 0;
    while (!cut && rowsRead < height) {
        unsigned char* row = image.pixels.data() + static_cast<std::size_t>(height - 1 - rowsRead) * rowBytes;
        const std::size_t got = read(row, fileRowBytes);
        if (got == 0) break;
        convertRow(row, width, fileBytes, hasPalette ? palette : nullptr);
        ++rowsRead;
        cut = got < fileRowBytes;
    }
    image.truncated = rowsRead < height || cut;
    // Pixels the file does not hold are zero: for a palette image, index 0.
    if (hasPalette) {
        const unsigned char first[4] = {palette[2], palette[1], palette[0], 255};
        fillPixels(image.pixels.data(), static_cast<std::size_t>(height - rowsRead) * width, first);
    }
    return true;
}

}  // namespace

bool decodeTga(const unsigned char* data, std::size_t size, TgaImage& image, std::string* reason) {
    std::size_t offset = 0;
    auto read = [&](unsigned char* out, std::size_t n) {
        const std::size_t got = data ? std::min(n, size - offset) : 0;
        if (got > 0) std::memcpy(out, data + offset, got);
        offset += got;
        return got;
    };
    return decodeFrom(read, image, reason);
}

void widenToRgba(TgaImage& image) {
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    const int from = image.bytesPerPixel;
    if (from == 4) return;
    std::vector<unsigned char>& pixels = image.pixels;
    const bool whole = pixels.size() >= count * static_cast<std::size_t>(from);
    pixels.resize(count * 4, 255);
    image.bytesPerPixel = 4;
    if (!whole) {
        std::fill(pixels.begin(), pixels.end(), 255);
        return;
    }
    // From the last pixel back, so every narrow pixel is read before a wide one covers it.
    for (std::size_t i = count; i-- > 0;) {
        unsigned char* dst = pixels.data() + 4 * i;
        const unsigned char* src = pixels.data() + from * i;
        const unsigned char r = src[0];
        const unsigned char g = from == 1 ? r : src[1];
        const unsigned char b = from == 1 ? r : src[2];
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = 255;
    }
}

TextureFileResult readTgaFile(const std::string& path, TgaImage& image, std::string* reason) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return TextureFileResult::Missing;
    auto read = [file](unsigned char* out, std::size_t n) { return n > 0 ? std::fread(out, 1, n, file) : 0; };
    const bool decoded = decodeFrom(read, image, reason);
    std::fclose(file);
    return decoded ? TextureFileResult::Loaded : TextureFileResult::Invalid;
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
