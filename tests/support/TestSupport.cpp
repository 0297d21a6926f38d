/*
 * Wraps POSIX and standard library calls for tests that need real files and processes. A
 * TempFolder owns its directory from construction to destruction, while the free functions keep no
 * state between calls, apart from the key text, which is cached on first use.
 */
#include "tests/support/TestSupport.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/common/GameSettings.h"
#include "engine/core/Settings.h"

namespace zarbotest {

TempFolder::TempFolder(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
    // mkdtemp replaces the six X's in place, so after it succeeds `pattern` holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder at " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::filesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start; an empty prefix matches
        // every entry.
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    return out;
}

const std::string& gameKeyText() {
    static const std::string key = [] {
        engine::Settings settings;
        zarbo::defineGameSettings(settings);
        return settings.text("save.key");
    }();
    return key;
}

std::string readText(const std::string& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // Output is drained before this wait, since a child blocked on a full pipe would never exit.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    // A single quote can't be escaped inside single quotes, so it closes them, adds \' and
    // reopens: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned keeps the index within 0 to 15: byte 0xE9 gives 14 and 9, so "e9".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace zarbotest
