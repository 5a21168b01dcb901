#pragma once
// Writes 24-bit RGB PNG files (zlib-compressed, no filter), for pictures that people look at: the
// content picture the tests draw. The game reads no PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace Writers {

// The whole file of a picture given top row first, r, g, b per pixel; empty when the pixel buffer
// does not hold width x height pixels.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);
// Writes the file, creating its folders; false when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace Writers
