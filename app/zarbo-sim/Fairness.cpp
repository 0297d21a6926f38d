#include "app/zarbo-sim/Fairness.h"

#include <fmt/format.h>

#include <iostream>

#include "content/LevelFairness.h"
#include "content/LevelFile.h"
#include "content/LevelFiles.h"
#include "content/LevelScene.h"
#include "engine/core/Log.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/storage/Files.h"

namespace zarboSim {

namespace {

struct LevelText {
    std::string name;  // the file's name, as the level reader reports it
    std::string text;
};

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One level in an engine of its own, on the screen the sight is counted on.
// 0 fair, kExitUnfair not, 1 when the file does not read.
int checkOne(const LevelText& level) {
    headless::HeadlessRunner runner;
    auto log = std::make_shared<engine::MemoryLogSink>();
    runner.engine().log().addSink(log);
    runner.setScreenSize(1920, 1080);
    bool built = false;
    runner.addScene("Fairness", [&](engine::Engine& e) {
        // The check plays nothing: a level built without an analytics layer
        // reports nowhere, so no analytics file appears where it runs.
        built = Quillon::content::buildLevelSceneFromFile(e, level.name, level.text, "Fairness");
    });
    if (!runner.loadScene(0) || !built) {
        std::cout << level.name << ": does not read as a level file\n";
        for (const std::string& line : log->lines(engine::LogLevel::Error)) std::cout << "  " << line << "\n";
        return 1;
    }
    runner.step();  // the level's parts start and find what they look for
    const Quillon::content::LevelFairness result = Quillon::content::checkLoadedLevelFairness(runner.engine());
    std::cout << fmt::format("{}: {} ({} camera views)\n", level.name, result.fair() ? "fair" : "NOT FAIR",
                             result.views);
    for (const std::string& line : result.report()) std::cout << "  " << line << "\n";
    return result.fair() ? 0 : kExitUnfair;
}

}  // namespace

int checkFairness(const std::vector<std::string>& paths) {
    std::vector<LevelText> levels;
    if (paths.empty()) {
        for (const auto& file : Quillon::content::embeddedLevelFiles())
            levels.push_back({std::string(file.name), std::string(file.text)});
    }
    for (const std::string& path : paths) {
        LevelText level{baseName(path), {}};
        if (const storage::Result read = storage::readFile(path, level.text); !read) {
            std::cout << "zarbo-sim: cannot read the level file: " << read.message << "\n";
            return 1;
        }
        levels.push_back(std::move(level));
    }
    int worst = 0;
    std::size_t fair = 0;
    for (const LevelText& level : levels) {
        const int code = checkOne(level);
        if (code == 0) ++fair;
        // A file that does not read outranks an unfair level.
        if (code == 1 || (code == kExitUnfair && worst == 0)) worst = code;
    }
    std::cout << fmt::format("zarbo-sim: {} of {} levels fair\n", fair, levels.size());
    return worst;
}

}  // namespace zarboSim
