#pragma once
// Writes uncompressed TGA files as the engine reads them: 8-bit grey, 8-bit with a 256-entry
// palette, 24-bit and 32-bit, any width (rows are not padded), stored bottom-up, id field empty.
// Pictures are given top row first in RGB order; the writer turns them into the file's layout.

#include <string>
#include <vector>

namespace Writers {

enum class TgaFormat { Grey8, Palette8, Rgb24, Rgba32 };

struct TgaPicture {
    int width = 0;
    int height = 0;
    TgaFormat format = TgaFormat::Rgba32;
    // Top row first. Grey8 and Palette8: one byte per pixel; Rgb24: r, g, b; Rgba32: r, g, b, a.
    std::vector<unsigned char> pixels;
    // Palette8 only: 256 entries of r, g, b (a shorter palette is padded with black).
    std::vector<unsigned char> palette;

    int bytesPerPixel() const;
};

// The whole file. A picture whose pixel buffer is shorter than its size is padded with zeros.
std::vector<unsigned char> encodeTga(const TgaPicture& picture);
// Writes the file, creating its folders; false when it cannot be written.
bool writeTga(const std::string& path, const TgaPicture& picture);

// A cube map as the engine loads it: six square faces (Grey8, Rgb24 or Rgba32) in the order +X,
// -X, +Y, -Y, +Z, -Z stacked from the top into one RGBA strip, one face wide and six faces high.
// Faces must share one size.
TgaPicture cubeStrip(const std::vector<TgaPicture>& faces);

}  // namespace Writers
