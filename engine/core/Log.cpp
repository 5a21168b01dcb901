#include "engine/core/Log.h"

#include <cstdio>

namespace Quorvan {
namespace {
std::FILE* gLogFile = nullptr;
std::vector<std::string>* gCapture = nullptr;
}  // namespace

bool openLog(const std::string& path) {
    closeLog();
    gLogFile = std::fopen(path.c_str(), "w");
    return gLogFile != nullptr;
}

void closeLog() {
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

void logLine(const std::string& text) {
    if (gLogFile) {
        std::fwrite(text.data(), 1, text.size(), gLogFile);
        std::fputc('\n', gLogFile);
        // Flushed per line so the log survives a crash; lines are few.
        std::fflush(gLogFile);
    }
    if (gCapture) gCapture->push_back(text);
}

void captureLog(std::vector<std::string>* lines) {
    gCapture = lines;
}

}  // namespace Quorvan
