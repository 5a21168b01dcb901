/*
 * Ties two pieces of process-wide state, a folder on disk and the working folder, to the lifetime
 * of objects. Constructors make the change and destructors undo it, and the file helpers build
 * their paths below the folder.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/writers/FileWriter.h"

namespace fs = std::filesystem;

namespace testkit {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the writable buffer that data() gives.
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal is not thrown, which in a destructor would end the
    // process.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative) const {
    return path_ + "/" + relative;
}

std::string TempDir::write(const std::string& relative, const std::string& contents) const {
    std::string full = file(relative);
    Writers::writeFile(full, contents);
    return full;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& folder)
    : previous_(fs::current_path().string()) {
    fs::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

}  // namespace testkit
