// The writers' one way to disk: every byte lands, in new folders too, an old file is replaced, and a
// file that cannot be made is answered false.
#include "tools/writers/FileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

std::string readBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FileWriter, WritesEveryByteOfBytesAndTextInNewFolders) {
    testkit::TempDir folder;
    for (const std::size_t size : {0u, 1u, 2u, 4099u}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const std::string text(size, 'x');
        const std::string binary = folder.file("a/b/" + std::to_string(size) + ".bin");
        const std::string plain = folder.file("c/" + std::to_string(size) + ".txt");
        ASSERT_TRUE(Writers::writeFile(binary, bytes));
        ASSERT_TRUE(Writers::writeFile(plain, text));
        EXPECT_EQ(readBack(binary), std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(readBack(plain), text);
    }
}

TEST(FileWriter, ReplacesAnOldFileAndAnswersFalseWhereNoFileCanBeMade) {
    testkit::TempDir folder;
    const std::string path = folder.write("old.txt", "a longer old text");
    ASSERT_TRUE(Writers::writeFile(path, std::string_view("new")));
    EXPECT_EQ(readBack(path), "new");
    // A folder stands where the file would go, and a file where a folder would.
    EXPECT_FALSE(Writers::writeFile(folder.path(), std::string_view("x")));
    EXPECT_FALSE(Writers::writeFile(folder.file("old.txt/inside.txt"), std::string_view("x")));
}

}  // namespace
