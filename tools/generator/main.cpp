// generate-content <data folder>: writes every generated sample file below the folder.
#include "tools/generator/Generator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Generator {
namespace {
struct Step {
    std::string name;
    StepFunction function;
};
// The list is a function-local static, built on the first call, so a StepRegistration constructed
// during static initialization of another source file still finds a usable vector.
std::vector<Step>& steps() {
    static std::vector<Step> list;
    return list;
}
}  // namespace

StepRegistration::StepRegistration(const char* name, StepFunction function) {
    steps().push_back(Step{name, function});
}

}  // namespace Generator

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto& list = Generator::steps();
    // Static objects in different source files are constructed in no fixed order, so sorting by
    // name makes the run order repeatable: "tile_meshes" comes before "units".
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    int failures = 0;
    for (const auto& step : list) {
        // A failed step does not stop the later ones; any failure ends in exit code 1, bad usage
        // in 2.
        if (!step.function(folder)) {
            std::fprintf(stderr, "generate-content: step %s failed\n", step.name.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
