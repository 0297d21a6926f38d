#pragma once
// Helpers shared by the saved-state tests: a fresh folder per test, whole
// files as text, shell commands with their output, and the game's file key.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/GameSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "state/PlayerPrefs.h"

namespace zarbotest {

// A new empty folder under the system's temporary folder, removed with all
// it holds when the test ends.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarbo-state-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names of the files in the folder that start with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        return out;
    }

private:
    std::string path_;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

struct CommandResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string output;
};

// Runs a shell command and collects its standard output.
inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The game's file key: the default of its "save.key" setting.
inline std::string gameKeyText() {
    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    return settings.text("save.key");
}

inline std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A store configured on a fresh folder, with its log lines kept in memory.
class StoreFixture {
public:
    StoreFixture() : sink(std::make_shared<engine::MemoryLogSink>()) {
        log.addSink(sink);
        Quillon::PlayerPrefs::configure(folder.path(), gameKeyText(), &log);
    }
    ~StoreFixture() { Quillon::PlayerPrefs::configure(".", gameKeyText(), nullptr); }

    std::string securePath() const { return folder.file("hr2x.txt"); }
    std::string plainPath() const { return folder.file("CHS.txt"); }

    TempFolder folder;
    engine::Log log;
    std::shared_ptr<engine::MemoryLogSink> sink;
};

}  // namespace zarbotest
