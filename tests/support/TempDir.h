#pragma once
// A unique temporary folder for one test, removed with everything in it at the end.
#include <string>

namespace testkit {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes a file below the folder (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& contents) const;

  private:
    std::string path_;
};

// Reads a whole file; "" when it cannot be opened.
std::string readFile(const std::string& path);

// Changes the working folder for the life of the object (tests run one per process).
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    std::string previous_;
};

}  // namespace testkit
