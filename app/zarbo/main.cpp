// zarbo: the game in a window. It starts the game's build list at the front
// end (build index 0); `--scene Demo` shows the demo scene instead, which has
// every kind of thing the desktop back end draws and plays.
//
// `--record FILE` writes a recording of the game played (app/common/Recording.h);
// the setting record.games records every start into the data folder's
// "recordings" folder. `--replay FILE` plays a recording back in the window.
//
// Exit codes: 0 when the game ended normally, 1 for a refused input script,
// an unknown scene or a screenshot that could not be taken, 2 for bad options
// or settings, 3 when no window could be opened (no display), 4 when another
// program (a second game, zarbo-sim, zarbo-save set) had the data folder, 5
// when a replay went another way than its recording.

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DataFolder.h"
#include "app/common/GameSettings.h"
#include "app/common/Recording.h"
#include "app/zarbo/DemoScene.h"
#include "content/GameScenes.h"
#include "content/PlaceScenes.h"
#include "content/Pictures.h"
#include "content/StickerPictures.h"
#include "engine/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PlacePictureMaker.h"
#include "platform/headless/Script.h"
#include "platform/services/Browser.h"
#include "platform/services/DesktopNotifications.h"

namespace {

constexpr int kMaxFrames = 1'000'000'000;

// The build list: the game's scenes (the front end at build index 0), then
// the demo, reached by its name.
void addScenes(engine::Engine& engine, const engine::Settings& settings,
               std::shared_ptr<services::PlacePictures> pictures,
               std::shared_ptr<services::Notifications> notifications) {
    Quillon::content::FrontEndConfig config = Quillon::content::frontEndConfigFromSettings(settings);
    config.pictures = std::move(pictures);
    config.notifications = std::move(notifications);
    Quillon::content::registerGameScenes(engine.sceneManager(), config);
    engine.sceneManager().addScene(zarbo::kDemoSceneName, zarbo::buildDemoScene);
}

// The pictures of the levels and areas, drawn by the window's renderer and
// kept in the data folder.
std::shared_ptr<desktop::PlacePictureMaker> placePictures(engine::Engine& engine, const std::string& dataFolder) {
    namespace content = Quillon::content;
    desktop::PlacePictureOptions o;
    o.folder = dataFolder + "/pictures";
    o.levelWidth = content::kLevelPictureWidth;
    o.levelHeight = content::kLevelPictureHeight;
    o.areaWidth = content::kAreaPictureWidth;
    o.areaHeight = content::kAreaPictureHeight;
    o.levels = content::levelPictureScenes(engine.application().version());
    o.areas = content::areaPictureScenes(engine.application().version());
    o.stickerSize = content::kStickerDrawSize;
    o.stickers = content::stickerPictureScenes(engine.application().version());
    return std::make_shared<desktop::PlacePictureMaker>(engine.log(), std::move(o));
}

// The recorder and the replay, told of every step of the window's loop.
class RecordingSteps : public desktop::StepWatcher {
public:
    explicit RecordingSteps(zarbo::GameRecorder& recorder) : recorder_(recorder) {}
    void beforeStep(float& seconds) override { recorder_.beforeStep(seconds); }
    void afterStep() override { recorder_.afterStep(); }

private:
    zarbo::GameRecorder& recorder_;
};

class ReplaySteps : public desktop::StepWatcher {
public:
    ReplaySteps(zarbo::ReplayDriver& driver, engine::Engine& engine) : driver_(driver), engine_(engine) {}
    void beforeStep(float& seconds) override { seconds = driver_.beforeStep(engine_, ++frame_); }
    void afterStep() override { driver_.afterStep(frame_); }

private:
    zarbo::ReplayDriver& driver_;
    engine::Engine& engine_;
    int frame_ = 0;
};

// Where record.games puts the recording of this start: a new file in the
// data folder's "recordings", named by the time; the oldest go beyond ten.
std::string nextRecordingFile(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataFolder) / "recordings";
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<fs::path> old;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".zrec") old.push_back(entry.path());
    std::sort(old.begin(), old.end());
    constexpr std::size_t kKept = 10;
    for (std::size_t i = 0; old.size() >= kKept && i + kKept <= old.size(); ++i) fs::remove(old[i], ec);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    std::strftime(name, sizeof name, "game-%Y%m%d-%H%M%S.zrec", &utc);
    return (folder / name).string();
}

// The game's reminders on the desktop. With the user's service manager each
// waits as a timer that runs this same program with --post-notification, its
// arguments handed over one by one.
std::shared_ptr<services::DesktopNotifications> desktopNotifications(engine::Engine& engine,
                                                                     const engine::Settings& settings) {
    // The timers run from another folder: they need the whole path.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(settings.text("data.dir"), error);
    const std::string dataFolder = error ? settings.text("data.dir") : folder.lexically_normal().string();
    services::DesktopNotificationOptions o;
    if (settings.boolean("notifications.timers")) {
        std::vector<char> self(4096);
        const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
        if (n > 0)
            o.postCommand = {std::string(self.data(), static_cast<std::size_t>(n)), "--data-dir", dataFolder,
                             "--post-notification"};
    }
    return std::make_shared<services::DesktopNotifications>(engine.log(), dataFolder, std::move(o));
}

std::string buildList(engine::SceneManager& scenes) {
    std::string out;
    for (int i = 0; i < scenes.sceneCount(); ++i) out += (i ? ", " : "") + std::to_string(i) + " " + scenes.nameOf(i);
    return out;
}

int run(int argc, char** argv) {
    engine::Settings settings;
    zarbo::defineGameSettings(settings);

    CLI::App app{"Where's Zarbo: find the lost dogs.", "zarbo"};
    zarbo::CommonOptions common;
    common.addTo(app);
    std::string screenshot, scriptPath, scene = "0";
    std::vector<desktop::ScreenshotRequest> shots;
    int frames = 0;
    int postNotification = 0;
    bool unpaced = false;
    app.add_option("--scene", scene, "build index or name of the scene to start with (default 0, the front end)")
        ->type_name("INDEX|NAME");
    app.add_option("--screenshot", screenshot, "write a PNG of frame N (see --frames) to FILE, then quit");
    app.add_option_function<std::vector<std::string>>(
           "--screenshot-at",
           [&](const std::vector<std::string>& values) {
               for (const std::string& v : values) {
                   const auto colon = v.find(':');
                   const std::string number = v.substr(0, colon);
                   const bool digits = !number.empty() && number.size() < 10 &&
                                       number.find_first_not_of("0123456789") == std::string::npos;
                   const int frame = digits ? std::stoi(number) : 0;
                   if (colon == std::string::npos || frame < 1 || colon + 1 == v.size())
                       throw CLI::ValidationError("--screenshot-at", "\"" + v + "\" is not FRAME:FILE (FRAME from 1)");
                   shots.push_back({frame, v.substr(colon + 1)});
               }
           },
           "write a PNG of frame FRAME to FILE and play on; may be given again (without --frames, the run ends "
           "with the last of them)")
        ->type_name("FRAME:FILE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--frames", frames, "quit after N frames")->check(CLI::Range(1, kMaxFrames));
    app.add_flag("--unpaced", unpaced,
                 "with --script or a screenshot: run each frame as soon as the last is drawn, not at the game's frame "
                 "rate (the same frames, in less time)");
    app.add_option("--post-notification", postNotification,
                   "show the saved game's reminder ID on the desktop now, then exit (the reminder's timer runs this)")
        ->check(CLI::Range(1, 2147483647))
        ->type_name("ID");
    app.add_option("--script", scriptPath, "file of scripted input events, as zarbo-sim reads them");
    std::string recordPath, replayPath;
    app.add_option("--record", recordPath,
                   "write a recording of the game played to FILE, to be played again with --replay (a bug report)")
        ->type_name("FILE");
    app.add_option("--replay", replayPath,
                   "play a recording back in the window, from its start, in a new data folder unless --data-dir "
                   "names an empty one")
        ->type_name("FILE")
        ->excludes("--record");
    // Short forms of the window settings; --set still has the last word.
    app.add_option_function<std::string>(
        "--window",
        [&](const std::string& size) {
            if (auto err = settings.set("window.size", size, engine::SettingSource::CommandLine))
                throw CLI::ValidationError("--window", *err);
        },
        "window size, WIDTHxHEIGHT (short for --set window.size=WxH)");
    app.add_flag_callback(
        "--fullscreen", [&] { settings.set("window.fullscreen", "true", engine::SettingSource::CommandLine); },
        "start in full screen (short for --set window.fullscreen=true)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!screenshot.empty() && frames == 0) {
        std::cerr << "zarbo: --screenshot needs --frames N, the frame to take\n";
        return 2;
    }
    if (!screenshot.empty()) shots.push_back({frames, screenshot});
    if (frames == 0)
        for (const auto& shot : shots) frames = std::max(frames, shot.frame);
    if (!common.resolve(settings)) return 2;
    if (common.printedSettings) return 0;
    if (postNotification > 0) {
        // No window and no claim on the saved game: the game may be running.
        engine::Log log;
        log.addSink(std::make_shared<engine::ConsoleLogSink>());
        return services::postBookedNotification(log, settings.text("data.dir"), postNotification) ? 0 : 1;
    }

    headless::Script script;
    if (!headless::loadScriptForTool("zarbo", scriptPath, script)) return 1;
    zarbo::Recording recording;
    const bool replay = !replayPath.empty();
    if (replay) {
        if (const int refused = zarbo::startReplay("zarbo", replayPath, !scriptPath.empty(), settings, recording))
            return refused;
        scene = recording.scene;
        settings.set("window.size", std::to_string(recording.width) + "x" + std::to_string(recording.height),
                     engine::SettingSource::CommandLine);
        settings.set("window.fullscreen", "false", engine::SettingSource::CommandLine);
        if (frames == 0) frames = recording.frames();
    }

    // Held until the game has ended, the engine's last saves included.
    storage::DataFolderLock lock;
    auto engine = std::make_unique<engine::Engine>();
    engine->log().addSink(std::make_shared<engine::ConsoleLogSink>());
    engine->application().setPersistentDataPath(settings.text("data.dir"));
    std::shared_ptr<desktop::PlacePictureMaker> pictures = placePictures(*engine, settings.text("data.dir"));
    // Reaches the desktop's bus at its first use, once the window is open. A
    // replay leaves no reminder with the desktop: the front end keeps them
    // in the data folder only.
    addScenes(*engine, settings, pictures, replay ? nullptr : desktopNotifications(*engine, settings));
    engine::SceneManager& scenes = engine->sceneManager();
    const bool byIndex = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    const int index = byIndex ? (scene.size() < 10 ? std::stoi(scene) : -1) : scenes.indexOf(scene);
    if (index < 0 || index >= scenes.sceneCount()) {
        std::cerr << "zarbo: no scene " << (byIndex ? scene : "\"" + scene + "\"") << " in the build list ("
                  << buildList(scenes) << ")\n";
        return 1;
    }
    // One game at a time on a saved game.
    if (!zarbo::claimDataFolder(settings.text("data.dir"), "zarbo", lock, engine->log()))
        return zarbo::kExitDataFolderInUse;
    zarbo::ReplayDriver driver(recording);
    if (replay) {
        std::string error;
        if (!driver.writeStartFiles(settings.text("data.dir"), error)) {
            std::cerr << "zarbo: cannot write the recording's saved game: " << error << "\n";
            return 1;
        }
    }
    if (!Quillon::content::configureSavedGame(*engine, settings)) return 2;
    if (recordPath.empty() && !replay && settings.boolean("record.games"))
        recordPath = nextRecordingFile(settings.text("data.dir"));
    // The privacy and store pages open in the desktop's browser.
    services::installUrlOpener(engine->application(), std::make_shared<services::DesktopBrowser>(engine->log()));
    const engine::SizeValue size = settings.size("window.size");

    desktop::DesktopOptions options;
    options.window.width = size.width;
    options.window.height = size.height;
    options.window.fullscreen = settings.boolean("window.fullscreen");
    options.font = settings.text("ui.font");
    options.screenshots = shots;
    options.frames = frames;
    // Scripted runs and screenshots step the game by whole frames, so that
    // they come out the same on every run.
    options.fixedStep = !shots.empty() || !scriptPath.empty();
    options.unpaced = unpaced;
    options.automaticQuality = recordPath.empty() && !replay;
    options.realInput = !replay;
    if (replay) options.fixedStep = true;

    int code = 0;
    {
        desktop::DesktopApp desktopApp(*engine, options);
        std::string error;
        bool noDisplay = false;
        if (!desktopApp.open(error, noDisplay)) {
            if (noDisplay)
                std::cerr << "zarbo: no display could be opened (" << error
                          << "); zarbo-sim runs the game without one\n";
            else
                std::cerr << "zarbo: no window could be opened: " << error << "\n";
            return 3;
        }
        desktopApp.setScript(std::move(script));
        // Pictures are drawn while the window's renderer is there.
        pictures->attach(&desktopApp.renderer());
        zarbo::GameRecorder recorder;
        RecordingSteps recordingSteps(recorder);
        ReplaySteps replaySteps(driver, *engine);
        if (!recordPath.empty()) {
            std::string why;
            if (!recorder.open(recordPath, *engine, settings, scene, engine::Random::kDefaultSeed, why)) {
                std::cerr << "zarbo: cannot record the game: " << why << "\n";
                return 1;
            }
            engine->log().log("zarbo: recording the game to " + recordPath);
            desktopApp.setStepWatcher(&recordingSteps);
        }
        if (replay) {
            driver.prepare(*engine);
            desktopApp.setScript(recording.input, true);
            desktopApp.setStepWatcher(&replaySteps);
        }
        Quillon::content::recordSceneStartedByIndex(
            *engine, index, Quillon::content::frontEndConfigFromSettings(settings).testBuild);
        engine->loadSceneNow(index);
        code = desktopApp.run();
        recorder.finish();
        if (replay) {
            if (recording.end > 0) desktopApp.feedScriptThrough(recording.end);
            driver.afterEnd();
            const zarbo::ReplayResult& result = driver.result();
            if (!result.same()) {
                engine->log().error("zarbo: the replay went another way than the recording: the saved game first "
                                    "differs after frame " +
                                    std::to_string(result.firstDiffer));
                code = 5;
            } else {
                engine->log().log("zarbo: replayed " + std::to_string(result.frames) + " frames to the same saved game");
            }
        }
        if (desktopApp.scriptEventsLeft() > 0)
            engine->log().warning("zarbo: " + std::to_string(desktopApp.scriptEventsLeft()) +
                                  " script events after frame " + std::to_string(desktopApp.framesRun()) +
                                  " were not played");
        engine->log().log("zarbo: ran " + std::to_string(desktopApp.framesRun()) + " frames");
        pictures->attach(nullptr);
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zarbo: " << e.what() << "\n";
        return 1;
    }
}
