// Whole-file reads and the crash-safe whole-file writes of the saved game.

#include "platform/storage/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zarbo-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string read(const std::string& name) const {
        std::string content;
        EXPECT_TRUE(storage::readFile(path(name), content));
        return content;
    }
    // Every name in the folder, to catch temporary files left behind.
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    std::string dir_;
};

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), "first"));
    EXPECT_EQ(read("save"), "first");
    const std::string big(300000, 'z');  // larger than one read or write
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), big));
    EXPECT_EQ(read("save"), big);
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), ""));
    EXPECT_EQ(read("save"), "");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FilesTest, AFailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
    fs::create_directory(path("taken"));
    const storage::Result r = storage::writeFileAtomic(path("taken"), "data");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error, 0);
    EXPECT_NE(r.message.find(path("taken")), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_directory(path("taken")));
    EXPECT_EQ(entryCount(), 1u);

    EXPECT_FALSE(storage::writeFileAtomic(path("missing/save"), "data"));
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FilesTest, NewFilesAndCopiesNeverReplaceAnExistingFile) {
    ASSERT_TRUE(storage::writeFileNew(path("a"), "one"));
    const storage::Result again = storage::writeFileNew(path("a"), "two");
    EXPECT_TRUE(again.alreadyExists());
    EXPECT_EQ(read("a"), "one");

    ASSERT_TRUE(storage::copyFile(path("a"), path("b")));
    EXPECT_EQ(read("b"), "one");
    EXPECT_TRUE(storage::copyFile(path("a"), path("b")).alreadyExists());
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(FilesTest, ReadRenameRemoveAndExists) {
    std::string content = "stale";
    const storage::Result missing = storage::readFile(path("none"), content);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(storage::exists(path("none")));
    EXPECT_TRUE(storage::removeFile(path("none")));  // nothing to remove is no failure

    ASSERT_TRUE(storage::writeFileAtomic(path("x"), "x"));
    ASSERT_TRUE(storage::writeFileAtomic(path("y"), "y"));
    ASSERT_TRUE(storage::renameFile(path("x"), path("y")));
    EXPECT_EQ(read("y"), "x");
    EXPECT_FALSE(storage::exists(path("x")));
    EXPECT_TRUE(storage::removeFile(path("y")));
    EXPECT_FALSE(storage::exists(path("y")));

    ASSERT_TRUE(storage::makeDirectories(path("p/q/r")));
    EXPECT_TRUE(storage::exists(path("p/q/r")));
}

}  // namespace
