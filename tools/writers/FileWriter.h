#pragma once
// The one way the writers put bytes on disk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Writers {

// Writes the bytes to a file, creating its folders; false when it cannot be written.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The same for text, written as it is.
bool writeFile(const std::string& path, std::string_view text);

}  // namespace Writers
