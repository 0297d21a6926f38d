// Whole-file reads and the crash-safe whole-file writes of the saved game.

#include "platform/storage/Files.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs the storage functions on real files and checks both the result they report and what is left
// on disk. Each test gets its own fixture, and so its own temporary folder. Tests use bare names,
// which path() places in that folder; read() fetches the content back through storage::readFile,
// so write checks also depend on reading. entryCount() then shows whether a call left anything
// extra behind. The last test reads pipes and devices too, with a PipeWatchdog running beside each
// read so that a blocked one ends as a failure.
class FilesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp_.file(name); }
    std::string read(const std::string& name) const {
        std::string content;
        EXPECT_TRUE(storage::readFile(path(name), content));
        return content;
    }
    // Every name in the folder, to catch temporary files left behind.
    std::size_t entryCount() const {
        // Only the top level is counted: a subfolder is one entry, whatever it holds.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    zarbotest::TempFolder temp_{"zarbo-files"};
    // Initialised from temp_, so it has to stay declared after it.
    const std::string dir_ = temp_.path();
};

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), "first"));
    EXPECT_EQ(read("save"), "first");
    const std::string big(300000, 'z');  // larger than one read or write
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), big));
    EXPECT_EQ(read("save"), big);
    // Going from 300000 bytes to none shows that no tail of the longer content survives.
    ASSERT_TRUE(storage::writeFileAtomic(path("save"), ""));
    EXPECT_EQ(read("save"), "");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(FilesTest, AFailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
    // A regular file cannot replace a folder, so the write fails whatever rights the test runs
    // with. The one entry counted below is this folder.
    fs::create_directory(path("taken"));
    const storage::Result r = storage::writeFileAtomic(path("taken"), "data");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error, 0);
    EXPECT_NE(r.message.find(path("taken")), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_directory(path("taken")));
    EXPECT_EQ(entryCount(), 1u);

    // The parent folder does not exist; had the write created it, the count would rise to 2.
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
    // Filled beforehand, so that finding it empty proves a failed read clears the caller's string.
    std::string content = "stale";
    const storage::Result missing = storage::readFile(path("none"), content);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(storage::exists(path("none")));
    EXPECT_TRUE(storage::removeFile(path("none")));  // nothing to remove is no failure

    ASSERT_TRUE(storage::writeFileAtomic(path("x"), "x"));
    ASSERT_TRUE(storage::writeFileAtomic(path("y"), "y"));
    // Unlike copyFile, a rename replaces an existing target: "y" ends up holding "x".
    ASSERT_TRUE(storage::renameFile(path("x"), path("y")));
    EXPECT_EQ(read("y"), "x");
    EXPECT_FALSE(storage::exists(path("x")));
    EXPECT_TRUE(storage::removeFile(path("y")));
    EXPECT_FALSE(storage::exists(path("y")));

    ASSERT_TRUE(storage::makeDirectories(path("p/q/r")));
    EXPECT_TRUE(storage::exists(path("p/q/r")));
}

// A reader stuck in the open of a pipe is let go after a few seconds (a
// writer opens and closes the other end), so that a read which waits for a
// writer fails the test instead of hanging it.
class PipeWatchdog {
public:
    explicit PipeWatchdog(std::string path)
        : thread_([this, path = std::move(path)] {
              // Longer than the 2 seconds the test allows a read, so a read freed from here still
              // fails the time check.
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
              // Sleeps in short steps so that the destructor waits about 10 ms, not the whole 3
              // seconds.
              while (!done_ && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              while (!done_) {
                  // Without a reader, a non-blocking open for writing fails at once, so this
                  // thread never gets stuck itself and keeps seeing done_. With a reader waiting,
                  // the open succeeds and releases it, and the close gives it end of file.
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~PipeWatchdog() {
        // Must come before the join, since the thread's second loop ends only on this flag.
        done_ = true;
        thread_.join();
    }

private:
    // Declared before thread_ so that it is initialised before the thread starts reading it.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(FilesTest, OnlyRegularFilesAreReadAtOnceAndUpToTheLimit) {
    ASSERT_TRUE(storage::writeFileAtomic(path("regular"), "saved"));
    // Set explicitly, so the expected 0640 does not depend on the permissions a new file gets.
    ASSERT_EQ(::chmod(path("regular").c_str(), 0640), 0);
    fs::create_symlink(path("regular"), path("link-to-regular"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_symlink(path("pipe"), path("link-to-pipe"));
    // This device never runs out of bytes, so reading to its end would not finish.
    fs::create_symlink("/dev/zero", path("link-to-zero"));
    fs::create_directory(path("folder"));
    // Ten bytes, read below with limits of 10 and 9: a file exactly as large as the limit is
    // accepted, one byte more is refused.
    ASSERT_TRUE(storage::writeFileAtomic(path("ten"), "0123456789"));

    const struct {
        const char* name;
        std::size_t limit;
        const char* content;  // nullptr: refused
        const char* reason;   // or the permissions read
        unsigned permissions = 0;
    } cases[] = {
        {"regular", storage::kReadLimit, "saved", "", 0640},
        {"link-to-regular", storage::kReadLimit, "saved", "", 0640},  // the file's, not the link's
        {"ten", 10, "0123456789", "", 0644},
        {"ten", 9, nullptr, "larger than the limit of 9 bytes"},
        {"pipe", storage::kReadLimit, nullptr, "it is a pipe, not a regular file"},
        {"link-to-pipe", storage::kReadLimit, nullptr, "it is a pipe, not a regular file"},
        {"link-to-zero", storage::kReadLimit, nullptr, "it is a character device, not a regular file"},
        {"folder", storage::kReadLimit, nullptr, "it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh watchdog for each case restarts the 3 seconds, and its destructor joins the
        // thread before the next case begins.
        PipeWatchdog watchdog(path("pipe"));
        std::string content = "stale";
        unsigned permissions = 0;
        const auto started = std::chrono::steady_clock::now();
        const storage::Result r = storage::readFile(path(c.name), content, c.limit, &permissions);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the read waited";
        if (c.content) {
            EXPECT_TRUE(r) << r.message;
            EXPECT_EQ(content, c.content);
            EXPECT_EQ(permissions, c.permissions);
        } else {
            EXPECT_FALSE(r);
            EXPECT_NE(r.error, 0);
            EXPECT_TRUE(content.empty());
            // The message has to name the path as the caller gave it, so for a link the link's own
            // path.
            EXPECT_NE(r.message.find(path(c.name)), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        }
    }
}

}  // namespace
