#include "tests/support/StartRecorder.h"

#include "engine/core/Managers.h"
#include "engine/effects/ParticleManager.h"
#include "engine/sound/SoundManager.h"

namespace testkit {

StartRecorder::StartRecorder() {
    Quorvan::gManagers->particleManager->effectStarted = [this](const std::string& name, Quorvan::Vec3 at) {
        starts.push_back(Start{Kind::Effect, name, at, true});
    };
    Quorvan::gManagers->soundManager->soundPlayed = [this](const std::string& name, const Quorvan::Vec3* at) {
        starts.push_back(Start{Kind::Sound, name, at ? *at : Quorvan::Vec3{}, at != nullptr});
    };
}

StartRecorder::~StartRecorder() {
    Quorvan::gManagers->particleManager->effectStarted = nullptr;
    Quorvan::gManagers->soundManager->soundPlayed = nullptr;
}

std::vector<std::string> StartRecorder::names() const {
    std::vector<std::string> out;
    for (const Start& start : starts)
        out.push_back((start.kind == Kind::Effect ? "effect " : "sound ") + start.name);
    return out;
}

std::vector<StartRecorder::Start> StartRecorder::of(Kind kind, const std::string& name) const {
    std::vector<Start> out;
    for (const Start& start : starts)
        if (start.kind == kind && start.name == name) out.push_back(start);
    return out;
}

}  // namespace testkit
