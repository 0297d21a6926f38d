#pragma once
// What the tests share: a fresh folder per test, the game's file key, the
// frame time of a test's frame loop, whole files as text, and shell commands
// with their output.

#include <string>
#include <vector>

namespace zarbotest {

// One frame at sixty frames a second, the game's own rate.
inline constexpr float kFrame = 1.0f / 60.0f;
// 1/64 s: every step of a fade or a count is an exact binary fraction, so a
// test can say on which frame something ends.
inline constexpr float kExactFrame = 1.0f / 64.0f;

// A new empty folder under the system's temporary folder ($TMPDIR, else
// /tmp), removed with all it holds when it goes. `name` starts the folder's
// name, so a folder left behind by a crash says which test made it.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "zarbo-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names of the files in the folder that start with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const;

private:
    std::string path_;
};

// The game's file key: the default of its "save.key" setting.
const std::string& gameKeyText();

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

struct CommandResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string output;
};

// Runs a shell command and collects its standard output.
CommandResult runCommand(const std::string& command);
// `s` as one word of a shell command, whatever it holds.
std::string shellQuoted(const std::string& s);

// Bytes as lower-case hexadecimal digits.
std::string hexOf(const std::string& bytes);

}  // namespace zarbotest
