#pragma once
// The sample-content generator: each content kind is one step in its own file, registered with
// QV_GENERATOR_STEP, writing its files below the data folder it is given. Steps run in name order.

#include <string>

namespace Generator {

using StepFunction = bool (*)(const std::string& dataFolder);

struct StepRegistration {
    StepRegistration(const char* name, StepFunction function);
};

}  // namespace Generator

#define QV_GENERATOR_STEP(name)                                                                     \
    static bool generatorStep_##name(const std::string& dataFolder);                                \
    static ::Generator::StepRegistration generatorRegistration_##name(#name, generatorStep_##name); \
    static bool generatorStep_##name(const std::string& dataFolder)
