// The documents folder lookup and the data-file opener's path rules.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "tests/support/TempDir.h"

namespace {

// Remembers an environment variable and puts it back when the scope ends, even if an assertion
// leaves the test early. The value is copied because later changes to the environment may
// invalidate getenv's pointer, and had_ tells an unset variable from an empty one. Only the
// pointer to the name is kept, so the name must outlive the guard; the tests pass literals.
class EnvironmentGuard {
  public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_) value_ = value;
    }
    ~EnvironmentGuard() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

TEST(DocumentsFolder, FollowsTheDesktopConventions) {
    EnvironmentGuard home("HOME"), xdg("XDG_DOCUMENTS_DIR"), config("XDG_CONFIG_HOME");
    testkit::TempDir dir;
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");

    // Each step below adds a source that outranks those before it: the default under HOME, then
    // user-dirs.dirs, then XDG_DOCUMENTS_DIR, then the override. The answer changes within one
    // process, so it cannot be cached from the first call.
    EXPECT_EQ(Platform::documentsFolder(), dir.path() + "/Documents");

    dir.write(".config/user-dirs.dirs",
              "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(Platform::documentsFolder(), dir.path() + "/Papers");

    setenv("XDG_DOCUMENTS_DIR", "/elsewhere/docs", 1);
    EXPECT_EQ(Platform::documentsFolder(), "/elsewhere/docs");

    Platform::setDocumentsFolderOverride(dir.file("override"));
    EXPECT_EQ(Platform::documentsFolder(), dir.file("override"));
    // The guards restore only environment variables, so the override has to be reset by hand.
    Platform::setDocumentsFolderOverride("");
}

TEST(DataFiles, BackslashesAndCaseAreForgiven) {
    testkit::TempDir dir;
    dir.write("data/units/Props/dropBalloon.mesh", "mesh");
    // The names below are relative, so they resolve against the temporary folder.
    testkit::ScopedWorkingDirectory cwd(dir.path());

    const char* names[] = {"data/units/Props/dropBalloon.mesh", "data/units\\Props\\dropBalloon.mesh",
                           "data/units/props/dropballoon.mesh", "DATA\\UNITS\\PROPS\\DROPBALLOON.MESH"};
    for (const char* name : names) {
        std::FILE* file = Platform::openDataFile(name, "rb");
        ASSERT_NE(file, nullptr) << name;
        // Eight zeroed bytes with four read leave a terminator for the string comparison.
        char text[8] = {};
        EXPECT_EQ(std::fread(text, 1, 4, file), 4u) << name;
        EXPECT_STREQ(text, "mesh") << name;
        std::fclose(file);
    }
    EXPECT_EQ(Platform::openDataFile("data/units/props/missing.mesh", "rb"), nullptr);
    EXPECT_EQ(Platform::openDataFile("data/nofolder/x.mesh", "rb"), nullptr);
    // A folder is not a file.
    EXPECT_EQ(Platform::openDataFile("data/units", "rb"), nullptr);
}

TEST(DataFiles, WritingResolvesFoldersAndKeepsTheNewName) {
    testkit::TempDir dir;
    // The file is there only to make the "Fonts" folder exist.
    dir.write("data/Fonts/keep.txt", "");
    testkit::ScopedWorkingDirectory cwd(dir.path());

    // The existing folder is matched without regard to case, but the new file has nothing to match
    // and keeps its own spelling.
    std::FILE* file = Platform::openDataFile("data\\fonts\\MENUFONT.tempfont", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("glyphs", file);
    std::fclose(file);
    EXPECT_EQ(testkit::readFile(dir.file("data/Fonts/MENUFONT.tempfont")), "glyphs");
}

TEST(DataFiles, MakeDirectoriesCreatesTheWholePath) {
    testkit::TempDir dir;
    EXPECT_TRUE(Platform::makeDirectories(dir.file("a/b/c")));
    // A path that already exists counts as success.
    EXPECT_TRUE(Platform::makeDirectories(dir.file("a/b/c")));
    dir.write("plain", "x");
    // "plain" is a file, so no folder can be made beneath it.
    EXPECT_FALSE(Platform::makeDirectories(dir.file("plain/sub")));
}

}  // namespace
