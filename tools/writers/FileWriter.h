#pragma once
// The one way the writers put bytes on disk.
#include <cstdint>
#include <string>
#include <vector>

namespace Writers {

// Writes the bytes to a file, creating its folders; false when it cannot be written.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace Writers
