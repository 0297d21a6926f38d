// The data folder's lock inside one process (a second open of the lock file
// counts as another program), and the removal of interrupted saves' files.
// The lock between real processes is tested with the programs themselves.

#include "platform/storage/DataFolderLock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Outcome = storage::DataFolderLock::Outcome;

namespace {

// Each test works in a fresh temporary folder, and the helpers take names relative to it, so a
// test can plant or inspect the lock file next to the lock object that uses it.
class DataFolderLockTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp_.file(name); }
    void write(const std::string& name, const std::string& text) const { zarbotest::writeText(path(name), text); }
    std::string read(const std::string& name) const { return zarbotest::readText(path(name)); }

    zarbotest::TempFolder temp_{"zarbo-lock"};
    // Initialised from temp_, so it has to stay declared after it.
    const std::string dir_ = temp_.path();
};

TEST_F(DataFolderLockTest, ASecondTakerIsToldWhoHoldsTheFolderUntilItIsReleased) {
    const std::string folder = path("new/data");  // made by the first taker
    storage::DataFolderLock first;
    ASSERT_EQ(first.acquire(folder, "zarbo"), Outcome::Held) << first.error();
    EXPECT_TRUE(first.held());
    EXPECT_EQ(read(std::string("new/data/") + storage::kDataFolderLockName),
              std::to_string(::getpid()) + " zarbo\n");

    storage::DataFolderLock second;
    EXPECT_EQ(second.acquire(folder, "zarbo-save"), Outcome::InUse);
    EXPECT_FALSE(second.held());
    // The refused taker learns this from the text in the lock file, a process number and a program
    // name. Both takers live in this process, so the number is the test's own.
    EXPECT_EQ(second.holder().pid, ::getpid());
    EXPECT_EQ(second.holder().program, "zarbo");

    first.release();
    // A lock object can be used again after a refusal or a release. Here the roles swap, and the
    // file has to name the new holder for the last check to pass.
    EXPECT_EQ(second.acquire(folder, "zarbo-save"), Outcome::Held);
    EXPECT_EQ(first.acquire(folder, "zarbo"), Outcome::InUse);
    EXPECT_EQ(first.holder().program, "zarbo-save");
}

TEST_F(DataFolderLockTest, AStaleOrForgedLockFileNamesOnlyAProcessNumberAndAPlainName) {
    storage::DataFolderLock holder;
    ASSERT_EQ(holder.acquire(dir_, "zarbo"), Outcome::Held);
    // The number is taken only from a clean start: "x4242" and a value too large for a long both
    // give 0 and drop the name as well. The name ends at the first character that isn't plain, so
    // "zar\x1b[2Jbo" is cut to "zar".
    const struct {
        const char* text;
        long pid;
        const char* program;
    } cases[] = {
        {"4242 zarbo-sim\n", 4242, "zarbo-sim"},
        {"4242\n", 4242, ""},
        {"4242 zar\x1b[2Jbo\n", 4242, "zar"},  // no terminal codes in the refusal
        {"x4242 zarbo\n", 0, ""},
        {"99999999999999999999 zarbo\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(storage::kDataFolderLockName, c.text);  // as if the holder had written it
        storage::DataFolderLock other;
        // Still in use whatever the file says: the text only describes the holder, while the lock
        // itself decides the outcome.
        ASSERT_EQ(other.acquire(dir_, "zarbo-save"), Outcome::InUse);
        EXPECT_EQ(other.holder().pid, c.pid);
        EXPECT_EQ(other.holder().program, c.program);
    }
}

TEST_F(DataFolderLockTest, ALockFileThatIsNotAPlainFileIsAFailureNotALock) {
    write("elsewhere", "keep me");
    // Following the link would mean locking, and writing the holder's line into, a file that isn't
    // the lock file; the unchanged "elsewhere" shows that this didn't happen.
    fs::create_symlink(path("elsewhere"), path(storage::kDataFolderLockName));
    storage::DataFolderLock lock;
    EXPECT_EQ(lock.acquire(dir_, "zarbo"), Outcome::Failed);
    EXPECT_NE(lock.error().find("symbolic link"), std::string::npos) << lock.error();
    EXPECT_EQ(read("elsewhere"), "keep me");

    // Removes the link itself and not its target, which frees the name for the directory case.
    fs::remove(path(storage::kDataFolderLockName));
    fs::create_directory(path(storage::kDataFolderLockName));
    EXPECT_EQ(lock.acquire(dir_, "zarbo"), Outcome::Failed);
    EXPECT_FALSE(lock.held());
}

TEST_F(DataFolderLockTest, OnlyTheHolderRemovesTheTemporaryFilesOfInterruptedSaves) {
    // A leftover's name is a dot, a non-empty base name, ".tmp-" and exactly six letters or
    // digits. "Q7x2" has four, "Q7x2Lp9" has seven and "Q7-2Lp" contains a hyphen, so those files
    // stay, as does ".tmp-Q7x2Lp", which has no base name.
    const struct {
        const char* name;
        bool leftover;
    } files[] = {
        {".hr2x.txt.tmp-Q7x2Lp", true},
        {".CHS.txt.tmp-000000", true},
        {".hr2x.txt.damaged-20260101T000000Z.tmp-aBcDeF", true},
        {"hr2x.txt", false},
        {"CHS.txt", false},
        {"hr2x.txt.damaged-20260101T000000Z", false},
        {"settings.conf", false},
        {"hr2x.txt.tmp-Q7x2Lp", false},    // not hidden: not one of ours
        {".hr2x.txt.tmp-Q7x2", false},     // too short
        {".hr2x.txt.tmp-Q7x2Lp9", false},  // too long
        {".hr2x.txt.tmp-Q7-2Lp", false},
        {".tmp-Q7x2Lp", false},
    };
    for (const auto& f : files) write(f.name, "");
    // The directory and the link both have names of the right shape, so only their file type keeps
    // them from being removed.
    fs::create_directory(path(".dir.tmp-abcdef"));
    fs::create_symlink(path("hr2x.txt"), path(".link.tmp-abcdef"));

    storage::DataFolderLock holder, other;
    ASSERT_EQ(holder.acquire(dir_, "zarbo"), Outcome::Held);
    ASSERT_EQ(other.acquire(dir_, "zarbo-save"), Outcome::InUse);
    std::vector<std::string> failures;
    EXPECT_TRUE(other.removeLeftovers(failures).empty());  // the holder's save may be in flight
    for (const auto& f : files) EXPECT_TRUE(fs::exists(path(f.name))) << f.name;

    const std::vector<std::string> removed = holder.removeLeftovers(failures);
    EXPECT_TRUE(failures.empty());
    std::size_t expected = 0;
    for (const auto& f : files) {
        EXPECT_EQ(fs::exists(path(f.name)), !f.leftover) << f.name;
        expected += f.leftover ? 1 : 0;
    }
    // Three names in the table are leftovers, so the returned list must have three entries; a
    // directory or link reported as removed would make it longer.
    EXPECT_EQ(removed.size(), expected);
    EXPECT_TRUE(fs::is_directory(path(".dir.tmp-abcdef")));
    // is_symlink looks at the link itself, so this proves that the link is still there and not
    // merely its target.
    EXPECT_TRUE(fs::is_symlink(path(".link.tmp-abcdef")));
}

}  // namespace
