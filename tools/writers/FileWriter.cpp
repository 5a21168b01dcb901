/*
 * Writes a whole buffer to disk in binary mode, replacing any existing file; both overloads share
 * one helper.
 */
#include "tools/writers/FileWriter.h"

#include <cstdio>
#include <filesystem>

namespace Writers {
namespace {

bool writeBytes(const std::string& path, const void* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::path target(path);
    // A failure here is not reported through ec; it shows up when fopen fails.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing comes first so that it happens even after a short write.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeBytes(path, bytes.data(), bytes.size());
}

bool writeFile(const std::string& path, std::string_view text) {
    return writeBytes(path, text.data(), text.size());
}

}  // namespace Writers
