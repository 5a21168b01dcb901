// Documents folder, folder creation and the one data-file opener.
#include "platform/Platform.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Platform {
namespace {

// While this is empty, documentsFolder looks at the environment instead; any other value wins over
// everything else.
std::string gDocumentsOverride;

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in ~/.config/user-dirs.dirs.
std::string documentsFromUserDirs(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset, so a home of /home/u gives /home/u/.config. A file
    // that cannot be opened yields no lines and the function returns "".
    std::string config = (configHome && *configHome) ? configHome : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The file is not run through a shell, so a leading $HOME is replaced by hand:
        // "$HOME/Docs" with home /home/u becomes /home/u/Docs. A variable elsewhere in the value
        // stays as written.
        if (value.compare(0, 5, "$HOME") == 0) value.replace(0, 5, home);
        return value;
    }
    return "";
}

bool caseInsensitiveEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the unsigned casts.
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb)) return false;
    }
    return true;
}

// Resolves each component against what exists; the last one may be missing when creating.
std::string resolve(const std::string& rawPath, bool lastMayBeMissing) {
    std::string path = rawPath;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::error_code ec;
    // An exact match skips the folder scans, so they cost time only when the spelling differs or
    // the file is missing.
    if (fs::exists(path, ec)) return path;

    fs::path input(path);
    fs::path current = input.is_absolute() ? input.root_path() : fs::path();
    auto rel = input.relative_path();
    std::vector<fs::path> parts(rel.begin(), rel.end());
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string part = parts[i].string();
        if (part.empty() || part == ".") continue;
        fs::path exact = current / part;
        // ".." is taken without a check, because no directory listing contains it and the scan
        // below could not match it.
        if (part == ".." || fs::exists(exact, ec)) {
            current = exact;
            continue;
        }
        bool found = false;
        // A relative path starts with an empty current, which cannot be listed, so "." is scanned.
        // The result is still built from current and gets no "./" prefix.
        fs::path folder = current.empty() ? fs::path(".") : current;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (caseInsensitiveEqual(it->path().filename().string(), part)) {
                current = current / it->path().filename();
                found = true;
                break;
            }
        }
        if (!found) {
            // Only the final component may be missing. With an existing Data folder,
            // "data/new.txt" gives "Data/new.txt", while "nodir/new.txt" gives "".
            if (lastMayBeMissing && i + 1 == parts.size()) return (current / part).string();
            return "";
        }
    }
    return current.string();
}

}  // namespace

std::string documentsFolder() {
    if (!gDocumentsOverride.empty()) return gDocumentsOverride;
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string fromFile = documentsFromUserDirs(home);
    if (!fromFile.empty()) return fromFile;
    return std::string(home) + "/Documents";
}

void setDocumentsFolderOverride(const std::string& folder) {
    gDocumentsOverride = folder;
}

bool makeDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The answer comes from the final state, not from create_directories, which also returns false
    // when the folder already existed.
    return fs::is_directory(path, ec);
}

std::string resolveDataPath(const std::string& path) {
    std::string resolved = resolve(path, false);
    std::error_code ec;
    if (resolved.empty() || !fs::is_regular_file(resolved, ec)) return "";
    return resolved;
}

std::FILE* openDataFile(const std::string& path, const char* mode) {
    // Only 'w' and 'a' count as writing. "r+" takes the reading path, so its file must already
    // exist.
    bool writing = mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a'));
    std::string resolved = writing ? resolve(path, true) : resolveDataPath(path);
    if (resolved.empty()) return nullptr;
    return std::fopen(resolved.c_str(), mode);
}

}  // namespace Platform
