// zarbo-sim: runs a scene of the build list without a window for a number of
// frames at a fixed frame time, with touches, clicks, keys and application
// pause and focus events from a script, and prints the log lines.
//
// With --fairness it checks the levels instead (app/zarbo-sim/Fairness.h).
// With --replay it plays a recording of a game (app/common/Recording.h) from
// the start it holds, in a data folder of its own, and says whether the
// saved game came out as it did when the game was played.
//
// Exit codes: 0 when the run finished, 1 for a script or scene that was
// refused, 2 for bad options or settings, 3 when --fairness found a level
// unfair or a replay went another way than its recording, 4 when another program (the game, another zarbo-sim, zarbo-save
// set) had the data folder.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DataFolder.h"
#include "app/common/GameSettings.h"
#include "app/common/Recording.h"
#include "app/zarbo-sim/Autoplay.h"
#include "app/zarbo-sim/Fairness.h"
#include "app/zarbo-sim/TestScene.h"
#include "content/GameScenes.h"
#include "platform/services/Browser.h"
#include "platform/headless/HeadlessRunner.h"

namespace {

constexpr int kMaxFrames = 1'000'000'000;
constexpr int kExitReplayDiffers = 3;

// The build list: the game's scenes (the front end at build index 0), then
// the engine's small test scene, reached by its name.
void addScenes(headless::HeadlessRunner& runner, const engine::Settings& settings) {
    Quillon::content::registerGameScenes(runner.engine().sceneManager(),
                                         Quillon::content::frontEndConfigFromSettings(settings));
    runner.addScene(zarboSim::kTestSceneName, zarboSim::buildTestScene);
}

std::string buildList(engine::SceneManager& scenes) {
    std::string out;
    for (int i = 0; i < scenes.sceneCount(); ++i) out += fmt::format("{}{} {}", i ? ", " : "", i, scenes.nameOf(i));
    return out;
}

int run(int argc, char** argv) {
    CLI::App app{"Runs a scene of Where's Zarbo headless, frame by frame, and prints its log.", "zarbo-sim"};
    zarbo::CommonOptions common;
    common.addTo(app);
    std::string scene = "0";
    int frames = 600;
    double dt = 1.0 / 60.0;
    std::uint64_t seed = 0;
    std::string scriptPath;
    app.add_option("--scene", scene, "build index or name of the scene to run (default 0)")->type_name("INDEX|NAME");
    app.add_option("--frames", frames, "number of frames to run (default 600)")
        ->type_name("N")
        ->check(CLI::Range(0, kMaxFrames));
    app.add_option("--dt", dt, "seconds of each frame (default 1/60)")->type_name("SECONDS")->check([](const std::string& text) {
        try {
            std::size_t used = 0;
            const double v = std::stod(text, &used);
            // The runner keeps frame times as floats: a tiny number that is
            // above 0 as a double can still become 0 there.
            if (used == text.size() && std::isfinite(v) && v <= 10 && std::isnormal(static_cast<float>(v)) && v > 0)
                return std::string();
        } catch (const std::exception&) {
        }
        return "the frame time must be a number of seconds above 0 and at most 10, not \"" + text + "\"";
    });
    CLI::Option* seedOption = app.add_option("--seed", seed, "seed of the engine's random source")->type_name("N");
    app.add_option("--script", scriptPath, "file of scripted input events (see the README)")->type_name("FILE");
    bool fairness = false;
    std::vector<std::string> levelFiles;
    app.add_flag("--fairness", fairness,
                 "check that every dog and sticker of each level can be seen and tapped from some camera view "
                 "(exit 3 when a level is not fair)");
    app.add_option("--level-file", levelFiles, "with --fairness: a level file to check instead of the game's own")
        ->type_name("FILE");
    bool autoplayGame = false;
    app.add_flag("--autoplay", autoplayGame,
                 "a bot plays the game through every built level, from a fresh game in a new data folder unless "
                 "--data-dir names one, and prints a line per level (exit 3 when it gets stuck)");
    std::string replayPath;
    app.add_option("--replay", replayPath,
                   "play a recording of a game (zarbo --record) from its start, in a new data folder unless "
                   "--data-dir names an empty one (exit 3 when the saved game comes out otherwise)")
        ->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    if (!common.resolve(settings)) return 2;
    if (common.printedSettings) return 0;

    if (autoplayGame) {
        // A folder given is played as it is (a test may hand it a saved game
        // prepared with zarbo-save); none given, a new one.
        if (settings.source("data.dir") != engine::SettingSource::CommandLine &&
            !zarbo::replayDataFolder(settings, "zarbo-sim"))
            return 2;
        storage::DataFolderLock lock;
        engine::Log log;
        if (!zarbo::claimDataFolder(settings.text("data.dir"), "zarbo-sim", lock, log))
            return zarbo::kExitDataFolderInUse;
        return zarboSim::autoplay(settings);
    }

    zarbo::Recording recording;
    const bool replay = !replayPath.empty();
    if (replay) {
        if (const int refused = zarbo::startReplay("zarbo-sim", replayPath, !scriptPath.empty(), settings, recording))
            return refused;
        scene = recording.scene;
    }

    // The check builds its levels in engines of its own and plays nothing:
    // no saved game, no data folder.
    if (fairness) return zarboSim::checkFairness(levelFiles);
    if (!levelFiles.empty()) {
        std::cerr << "zarbo-sim: --level-file goes with --fairness\n";
        return 2;
    }

    headless::Script script;
    if (!headless::loadScriptForTool("zarbo-sim", scriptPath, script)) return 1;

    // Held until the run has ended, the engine's last saves included.
    storage::DataFolderLock lock;
    headless::HeadlessRunner runner;
    engine::Engine& engine = runner.engine();
    addScenes(runner, settings);
    engine::SceneManager& scenes = engine.sceneManager();
    const bool byIndex = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    const int index = byIndex ? (scene.size() < 10 ? std::stoi(scene) : -1) : scenes.indexOf(scene);
    if (index < 0 || index >= scenes.sceneCount()) {
        std::cerr << "zarbo-sim: no scene " << (byIndex ? scene : "\"" + scene + "\"")
                  << " in the build list (" << buildList(scenes) << ")\n";
        return 1;
    }

    runner.logToConsole();
    // The run saves as the game does: it has the data folder to itself.
    if (!zarbo::claimDataFolder(settings.text("data.dir"), "zarbo-sim", lock, engine.log()))
        return zarbo::kExitDataFolderInUse;
    zarbo::ReplayDriver driver(recording);
    if (replay) {
        std::string error;
        if (!driver.writeStartFiles(settings.text("data.dir"), error)) {
            std::cerr << "zarbo-sim: cannot write the recording's saved game: " << error << "\n";
            return 1;
        }
    }
    if (!Quillon::content::configureSavedGame(engine, settings)) return 2;
    // Addresses the game opens are recorded in the log, never launched.
    services::installUrlOpener(engine.application(), std::make_shared<services::RecordingBrowser>(engine.log()));
    runner.setDataPath(settings.text("data.dir"));
    const engine::SizeValue size = settings.size("window.size");
    runner.setScreenSize(size.width, size.height);
    runner.setFrameTime(static_cast<float>(dt));
    if (seedOption->count() > 0) runner.setSeed(seed);
    if (replay) driver.prepare(engine);
    Quillon::content::recordSceneStartedByIndex(engine, index,
                                                Quillon::content::frontEndConfigFromSettings(settings).testBuild);
    runner.loadScene(index);
    if (replay) {
        runner.setScript(recording.input);
        const int total = recording.frames();
        for (int f = 1; f <= total && !engine.application().quitRequested(); ++f) {
            runner.stepBy(driver.beforeStep(engine, f));
            driver.afterStep(f);
        }
        if (recording.end > 0) runner.feedThrough(recording.end);
        driver.afterEnd();
        const zarbo::ReplayResult& result = driver.result();
        if (!result.same()) {
            engine.log().error(fmt::format(
                "zarbo-sim: the replay went another way than the recording: the saved game first differs after "
                "frame {} (recorded {:016x}, replayed {:016x})",
                result.firstDiffer, result.expected, result.found));
            return kExitReplayDiffers;
        }
        engine.log().log(fmt::format("zarbo-sim: replayed {} frames of {} to the same saved game", result.frames,
                                     replayPath));
        return 0;
    }
    runner.setScript(std::move(script));

    const int ran = runner.run(frames);
    if (runner.eventsLeft() > 0)
        engine.log().warning(fmt::format("zarbo-sim: {} script events after frame {} were not played",
                                         runner.eventsLeft(), ran));
    engine.log().log(fmt::format("zarbo-sim: ran {} frames of scene {} \"{}\" ({:.3f} s of game time)", ran, index,
                                 scenes.nameOf(index), engine.time().unscaledTime()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zarbo-sim: " << e.what() << "\n";
        return 1;
    }
}
