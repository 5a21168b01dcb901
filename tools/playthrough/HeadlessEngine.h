#pragma once
// A fresh headless engine for a playthrough run outside the tests: the Managers registry on a
// renderer without a window, the manual clock, the log kept in memory, and a documents folder of its
// own (made empty, removed again), so a run reads no settings another run wrote. It works in the
// current folder, whose data/ holds the levels. One at a time. The window's size sets the view's
// shape (1280 x 720, 16:9, unless given).

#include <filesystem>
#include <string>
#include <vector>

namespace Quorvan {
class Managers;
class NullRenderer;
}  // namespace Quorvan

namespace Playthrough {

class HeadlessEngine {
  public:
    explicit HeadlessEngine(const std::filesystem::path& documents, int width = 1280, int height = 720);
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  private:
    std::filesystem::path documents_;
    std::vector<std::string> log_;  // kept in memory: several processes must not write one log file at once
    Quorvan::NullRenderer* renderer_ = nullptr;
    Quorvan::Managers* managers_ = nullptr;
};

}  // namespace Playthrough
