#pragma once
// The TGA reader behind every texture: uncompressed 8-bit (grey or palette), 24-bit and 32-bit
// images, decoded from a byte buffer into rows ready for the GL (top row first, RGB order).
//
// Contract:
// - The decoder never reads past the buffer it is given. A header that cannot describe a real
//   image (cut short, a width or height of 0 or below, or beyond the size caps) fails; pixel data
//   that ends early still decodes, the missing pixels zero. The picture is read into its one
//   buffer, TgaImage::pixels, and turned into the GL's layout there.
// - A palette is always 256 entries of blue, green, red; palette images decode to RGBA, opaque.
// - The origin bit of the descriptor and the image type are not read: files are stored bottom-up.
//   What a file holds that this reading does not honour (run-length encoding, a palette of other than
//   256 entries, a pixel size other than 8, 24 or 32 bits, a top-left origin) is named in
//   TgaImage::unhonoured, and readTextureFile logs it, so a picture that comes out wrong says why.

#include <cstddef>
#include <string>
#include <vector>

namespace Quorvan {

// Largest width or height accepted, and the largest pixel count (a 4096 x 4096 image).
constexpr int kTgaMaxSide = 16384;
constexpr long long kTgaMaxPixels = 4096LL * 4096LL;

struct TgaImage {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;              // of pixels: 1 (grey), 3 (RGB) or 4 (RGBA)
    bool truncated = false;             // the pixel data ended early; the missing pixels are zero
    std::vector<unsigned char> pixels;  // height rows of width pixels, the picture's top row first
    std::string unhonoured;             // what the file says that the decoding ignored, or empty
};

// Decodes a whole TGA file held in memory. False, with the reason when asked, for an impossible
// header; the image is then left empty.
bool decodeTga(const unsigned char* data, std::size_t size, TgaImage& image, std::string* reason = nullptr);

// Widens the image's pixels to RGBA in place (grey becomes grey with alpha 255, RGB gets alpha 255).
void widenToRgba(TgaImage& image);

enum class TextureFileResult { Loaded, Missing, Invalid };

// Reads and decodes the TGA file at that data path through the data-file opener, logging nothing;
// the reason of an invalid file when asked.
TextureFileResult readTgaFile(const std::string& path, TgaImage& image, std::string* reason = nullptr);

// Reads and decodes "data/textures/" + name + ".tga" through the data-file opener. An invalid
// file logs one line naming it and the reason, a file decoded otherwise than stored one line naming
// it and what was ignored; a missing file logs nothing.
TextureFileResult readTextureFile(const std::string& name, TgaImage& image);

}  // namespace Quorvan
