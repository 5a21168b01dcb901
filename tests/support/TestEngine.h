#pragma once
// The engine on a renderer of the test's choice: the Managers registry on a NullRenderer or on a
// renderer that records the calls it gets, the manual clock (starting at 0 ms), a captured log and a
// temporary documents folder. With Workdir::Temporary the engine works in a folder of its own, made
// before the engine and left after it, whose data/ the test fills; with Workdir::Run in the build's
// run folder. Everything is torn down when the object goes, so each test starts from nothing.
//
// The kits name their engines after it (HeadlessEngine, MenuEngine, SceneEngine, ShellEngine); a
// test with a recorder of its own writes TestEngine<ItsRecorder>.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/NullRenderer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

namespace testkit {

enum class Workdir {
    Current,    // the test's working folder as it is
    Temporary,  // `folder`, for the engine's whole life
    Run,        // the build's run folder, whose data/ holds the sample content
};

template <class RendererType = Quorvan::NullRenderer>
class TestEngine : public EngineSandbox {
  public:
    explicit TestEngine(Workdir workdir = Workdir::Current, int width = 1280, int height = 720) {
        if (workdir != Workdir::Current)
            cwd_ = std::make_unique<ScopedWorkingDirectory>(workdir == Workdir::Run ? QV_RUN_DIR
                                                                                    : folder.path());
        renderer = new RendererType();
        managers = new Quorvan::Managers(renderer);
        renderer->init("test", width, height, 32, false);
    }
    // The registry frees the renderer; the working folder comes back after the engine is gone.
    ~TestEngine() {
        managers->destroyManagers();
        delete managers;
        cwd_.reset();
    }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // Writes a file below `folder` (data/levels/level007.event, ...).
    void write(const std::string& relative, const std::string& contents) { folder.write(relative, contents); }
    // The log holds exactly this line.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    TempDir folder;  // the working folder with Workdir::Temporary
    Quorvan::Managers* managers = nullptr;
    RendererType* renderer = nullptr;

  private:
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

// The whole engine without a window, in the test's working folder.
using HeadlessEngine = TestEngine<Quorvan::NullRenderer>;

// True when `lines` holds every entry of `expected` in that order (other lines may come between).
bool containsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

// One pass of the main loop's event pump: every event the platform has queued (Platform::inject)
// goes to the renderer's window procedure; a quit is dropped.
void pumpWindowEvents(Quorvan::Renderer& renderer);

}  // namespace testkit
