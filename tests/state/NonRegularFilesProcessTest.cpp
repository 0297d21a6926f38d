// zarbo-sim and zarbo-save run as processes on a data folder whose saved
// game or settings file is a pipe or a link to /dev/zero: each says what is
// wrong and ends at once, instead of waiting for a writer for ever or
// reading until the memory runs out. Each run has a time limit (and, outside
// the sanitizer build, a memory limit), so that a fault fails the test
// rather than hanging the suite.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

enum class Kind { Pipe, ZeroLink };

struct Case {
    const char* name;
    const char* file;  // in the data folder
    Kind kind;
    const char* program;
    const char* arguments;
    int status;           // the exit status expected
    const char* message;  // in the program's output
};

void makeNonRegular(const std::string& path, Kind kind) {
    if (kind == Kind::Pipe)
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
        std::filesystem::create_symlink("/dev/zero", path);
}

// The front end carries on from a new game's values and its first save keeps
// the odd file aside; the tool says it cannot read the save; a settings file
// that cannot be read stops the start like a malformed one.
const Case kCases[] = {
    {"save a pipe, game", "hr2x.txt", Kind::Pipe, ZARBO_SIM, "--frames 3", 0, "it is a pipe, not a regular file"},
    {"save a link to /dev/zero, game", "hr2x.txt", Kind::ZeroLink, ZARBO_SIM, "--frames 3", 0,
     "it is a character device, not a regular file"},
    {"save a pipe, tool", "hr2x.txt", Kind::Pipe, ZARBO_SAVE_TOOL, "dump", 1, "it is a pipe, not a regular file"},
    {"save a link to /dev/zero, tool", "hr2x.txt", Kind::ZeroLink, ZARBO_SAVE_TOOL, "dump", 1,
     "it is a character device, not a regular file"},
    {"plain save a pipe, tool", "CHS.txt", Kind::Pipe, ZARBO_SAVE_TOOL, "set coins int 5", 0,
     "it is a pipe, not a regular file"},
    {"settings a pipe, game", "settings.conf", Kind::Pipe, ZARBO_SIM, "--frames 3", 2,
     "settings.conf: it is a pipe, not a regular file"},
    {"settings a link to /dev/zero, game", "settings.conf", Kind::ZeroLink, ZARBO_SIM, "--frames 3", 2,
     "settings.conf: it is a character device, not a regular file"},
    {"settings a pipe, tool", "settings.conf", Kind::Pipe, ZARBO_SAVE_TOOL, "dump", 2,
     "settings.conf: it is a pipe, not a regular file"},
};

TEST(NonRegularFiles, ThePipeOrDeviceIsRefusedAtOnceWithAClearError) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string memoryLimit;  // the sanitizer reserves more address space than any limit allows
#else
    const std::string memoryLimit = "ulimit -v 2000000; ";
#endif
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        zarbotest::TempFolder folder;
        makeNonRegular(folder.file(c.file), c.kind);
        // No network: the time server is a closed port of this machine.
        const std::string command = memoryLimit + "timeout -k 5 30 " + c.program + " --data-dir '" + folder.path() +
                                    "' --set time.server=127.0.0.1:9 " + c.arguments + " 2>&1";
        const zarbotest::CommandResult run = zarbotest::runCommand(command);
        if (run.status == 124) {
            ADD_FAILURE() << "timed out:\n" << run.output;
            continue;
        }
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos) << run.output;

        if (c.status == 0) {
            // The save that followed left a regular file with the change and
            // the odd file beside it, untouched.
            EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("hr2x.txt"))) << run.output;
            const auto aside = folder.filesStartingWith(std::string(c.file) + ".damaged-");
            EXPECT_EQ(aside.size(), 1u) << run.output;
            for (const auto& name : aside)
                EXPECT_EQ(std::filesystem::symlink_status(folder.file(name)).type(),
                          c.kind == Kind::Pipe ? std::filesystem::file_type::fifo
                                                     : std::filesystem::file_type::symlink);
        } else {
            // Nothing was written.
            EXPECT_EQ(folder.filesStartingWith("").size(), 1u) << run.output;
        }
    }
}

}  // namespace
