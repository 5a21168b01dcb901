/*
 * Turns top-down RGB pictures into TGA bytes, and joins six cube faces into one tall picture that
 * can go through the same encoder. Encoding appends header, palette if there is one, and pixels in
 * that order, swapping red and blue and reversing the rows on the way.
 */
#include "tools/writers/TgaWriter.h"

#include "tools/writers/FileWriter.h"

namespace Writers {

int TgaPicture::bytesPerPixel() const {
    switch (format) {
        case TgaFormat::Rgba32:
            return 4;
        case TgaFormat::Rgb24:
            return 3;
        default:
            return 1;
    }
}

std::vector<unsigned char> encodeTga(const TgaPicture& picture) {
    const int bytes = picture.bytesPerPixel();
    const bool palette = picture.format == TgaFormat::Palette8;
    // The header is 18 bytes; fields not set below, such as the id length and the origin, stay
    // zero.
    std::vector<unsigned char> file(18, 0);
    file[1] = palette ? 1 : 0;
    // Image type: 1 palette, 2 true colour, 3 grey.
    file[2] = palette ? 1 : picture.format == TgaFormat::Grey8 ? 3 : 2;
    if (palette) {
        // Low byte first: 0 + 1 * 256 = 256 entries.
        file[5] = 0;  // 256 entries of 24 bits
        file[6] = 1;
        file[7] = 24;
    }
    // Sizes are also stored low byte first, so a width of 300 becomes 44, 1.
    file[12] = static_cast<unsigned char>(picture.width & 0xff);
    file[13] = static_cast<unsigned char>((picture.width >> 8) & 0xff);
    file[14] = static_cast<unsigned char>(picture.height & 0xff);
    file[15] = static_cast<unsigned char>((picture.height >> 8) & 0xff);
    file[16] = static_cast<unsigned char>(bytes * 8);
    file[17] = picture.format == TgaFormat::Rgba32 ? 8 : 0;  // alpha bits; origin at the bottom left

    if (palette) {
        for (int i = 0; i < 256; ++i) {
            // Counts down because the file wants blue, green, red.
            for (int c = 2; c >= 0; --c) {
                size_t at = 3 * static_cast<size_t>(i) + static_cast<size_t>(c);
                file.push_back(at < picture.palette.size() ? picture.palette[at] : 0);
            }
        }
    }
    // The last row goes first, matching the bottom-left origin declared in the header.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            size_t at = (static_cast<size_t>(y) * picture.width + x) * bytes;
            auto byte = [&](int i) -> unsigned char {
                return at + i < picture.pixels.size() ? picture.pixels[at + i] : 0;
            };
            if (bytes == 1) {
                file.push_back(byte(0));
            } else {
                file.push_back(byte(2));
                file.push_back(byte(1));
                file.push_back(byte(0));
                if (bytes == 4) file.push_back(byte(3));
            }
        }
    }
    return file;
}

bool writeTga(const std::string& path, const TgaPicture& picture) {
    return writeFile(path, encodeTga(picture));
}

TgaPicture cubeStrip(const std::vector<TgaPicture>& faces) {
    TgaPicture strip;
    // Any other number of faces gives a 0 x 0 picture without pixels.
    if (faces.size() != 6) return strip;
    strip.width = faces[0].width;
    strip.height = faces[0].height * 6;
    strip.format = TgaFormat::Rgba32;
    for (const TgaPicture& face : faces) {
        std::vector<unsigned char> rgba(static_cast<size_t>(strip.width) * faces[0].height * 4, 0);
        // A face of another width is skipped and leaves its square transparent black, so the faces
        // after it keep their place.
        for (size_t i = 0; i < rgba.size() / 4 && face.width == strip.width; ++i) {
            const int b = face.bytesPerPixel();
            size_t at = i * b;
            // When a face runs short, its remaining pixels stay zero, alpha included.
            if (at + b > face.pixels.size()) break;
            rgba[4 * i] = face.pixels[at];
            // One-byte faces repeat their value in all three channels; without an alpha byte the
            // pixel becomes opaque.
            rgba[4 * i + 1] = b >= 3 ? face.pixels[at + 1] : face.pixels[at];
            rgba[4 * i + 2] = b >= 3 ? face.pixels[at + 2] : face.pixels[at];
            rgba[4 * i + 3] = b == 4 ? face.pixels[at + 3] : 255;
        }
        strip.pixels.insert(strip.pixels.end(), rgba.begin(), rgba.end());
    }
    return strip;
}

}  // namespace Writers
