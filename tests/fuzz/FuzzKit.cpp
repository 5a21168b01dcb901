/*
 * Builds one throwaway environment per process and places input files in it. gScratch ties the
 * functions together: it is the root of the paths they build, and once set it marks the setup as
 * done. startEngine must therefore come first, or the other functions would resolve against
 * whatever the current folder is.
 */
#include "tests/fuzz/FuzzKit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Managers.h"
#include "engine/render/NullRenderer.h"
#include "platform/Platform.h"

namespace fuzzkit {
namespace {

namespace fs = std::filesystem;

fs::path gScratch;

void removeScratch() {
    // The error code overload keeps a failed removal from throwing during process exit.
    std::error_code ec;
    if (!gScratch.empty()) fs::remove_all(gScratch, ec);
}

}  // namespace

void startEngine() {
    if (!gScratch.empty()) return;
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/qv-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    gScratch = folder;
    std::atexit(removeScratch);
    fs::create_directories(gScratch / "data");
    fs::create_directories(gScratch / "documents");
    if (chdir(folder) != 0) std::abort();
    // Needs gScratch already set, since documentsFolder builds on it.
    Platform::setDocumentsFolderOverride(documentsFolder());
    Platform::useManualClock(0);
    // The registry lives to the end of the process, as in the game.
    auto* renderer = new Quorvan::NullRenderer();
    new Quorvan::Managers(renderer);
    renderer->init("fuzz", 640, 480, 32, false);
}

std::string documentsFolder() {
    return (gScratch / "documents").string();
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    fs::path target = gScratch / path;
    fs::create_directories(target.parent_path());
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) std::abort();
    // A short write aborts, so no target runs on a truncated input.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void copySample(const std::string& path) {
    std::error_code ec;
    fs::path target = gScratch / path;
    fs::create_directories(target.parent_path(), ec);
    fs::copy_file(fs::path(QV_RUN_DIR) / path, target, fs::copy_options::overwrite_existing, ec);
}

}  // namespace fuzzkit
