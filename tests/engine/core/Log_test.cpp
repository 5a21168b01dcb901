// The log file: opening it answers whether it opened, and each line reaches the file whole with one
// line end, so a crash still leaves every line written before it.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

TEST(LogFile, OpensWhereItCanAndWritesEachLineWhole) {
    testkit::TempDir folder;
    EXPECT_FALSE(Quorvan::openLog(folder.file("no/such/folder/log.txt")));
    ASSERT_TRUE(Quorvan::openLog(folder.file("log.txt")));
    Quorvan::logLine("init");
    Quorvan::logLine("load save file");
    EXPECT_EQ(testkit::readFile(folder.file("log.txt")), "init\nload save file\n") << "flushed per line";
    Quorvan::closeLog();
    Quorvan::logLine("after the close");
    EXPECT_EQ(testkit::readFile(folder.file("log.txt")), "init\nload save file\n");
}

}  // namespace
