// Recordings of games: a game played on uneven frames, with the time server
// answering and the player's touches, is written as it goes and replays in
// another data folder to the same saved game, without asking the server
// again; a recording that does not read is refused line by line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/GameSettings.h"
#include "app/common/Recording.h"
#include "content/FrontEndConfig.h"
#include "content/GameScenes.h"
#include "engine/core/Settings.h"
#include "platform/headless/HeadlessRunner.h"
#include "tests/platform/net/FakeTimeServer.h"
#include "tests/support/TestSupport.h"

namespace {

// The played game and the replayed one both take their settings from here, so they start out
// differing only in folder and port.
engine::Settings gameSettings(const std::string& folder, int timePort) {
    engine::Settings s;
    zarbo::defineGameSettings(s);
    s.set("data.dir", folder, engine::SettingSource::CommandLine);
    s.set("time.server", "127.0.0.1:" + std::to_string(timePort), engine::SettingSource::CommandLine);
    s.set("frontend.title", "false", engine::SettingSource::CommandLine);
    return s;
}

// Returns void because ASSERT_TRUE needs it. It has to run before loadScene(0), which needs the
// scenes registered.
void startGame(headless::HeadlessRunner& runner, const engine::Settings& settings) {
    Quillon::content::registerGameScenes(runner.engine().sceneManager(),
                                         Quillon::content::frontEndConfigFromSettings(settings));
    ASSERT_TRUE(Quillon::content::configureSavedGame(runner.engine(), settings));
    runner.setDataPath(settings.text("data.dir"));
}

// Uneven frames, as a window's are.
float frameTime(int frame) { return frame % 3 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f; }

// Plays 400 frames with a recorder attached, then drives a second game from the parsed recording
// in an empty folder. Three things must agree: the driver's own comparison, the time server's
// request count and the text of the saved game.
TEST(Recording, AGamePlayedReplaysToTheSameSavedGameWithoutTheTimeServer) {
    nettest::FakeTimeServer server;
    server.setTimestamp(static_cast<std::uint32_t>(nettest::testTime()), 0);
    zarbotest::TempFolder played("zarbo-played"), replayed("zarbo-replayed");
    const std::string file = played.file("game.zrec");
    const int frames = 400;
    {
        // The block destroys the runner and the recorder before the files they wrote are read.
        const engine::Settings settings = gameSettings(played.path(), server.port());
        headless::HeadlessRunner runner;
        startGame(runner, settings);
        zarbo::GameRecorder recorder;
        std::string error;
        // Opened before scene 0 loads, so that the recorder is already there for whatever the
        // loading does.
        ASSERT_TRUE(recorder.open(file, runner.engine(), settings, "0", 11, error)) << error;
        runner.loadScene(0);
        engine::Input& input = runner.engine().input();
        for (int f = 1; f <= frames; ++f) {
            // Taps over the screen now and then, wherever they land.
            if (f % 50 == 0) input.touchDown(0, {static_cast<float>(f % 1280), 360.0f});
            // The finger lifts where it went down: frame 50 presses at x = 50, and frame 51
            // releases at 51 - 1 = 50.
            if (f % 50 == 1) input.touchUp(0, {static_cast<float>((f - 1) % 1280), 360.0f});
            // The recorder and the runner get the same frame time, or the replay would step by
            // other lengths than the game did.
            recorder.beforeStep(frameTime(f));
            runner.stepBy(frameTime(f));
            recorder.afterStep();
            // The answer comes back on whichever frame the network brings it.
            if (server.replies() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The window closes: the game hears it is paused, and saves.
        runner.engine().sendApplicationPause(true);
        // Comes after the pause, so that the pause still gets into the recording.
        recorder.finish();
    }
    const std::string text = zarbotest::readText(file);
    ASSERT_NE(text.find(" time 1 ok "), std::string::npos) << "the time server's answer was not kept";
    // This is the press of frame 400, the last one, as 400 % 1280 is 400.
    ASSERT_NE(text.find(" down 400 360"), std::string::npos) << "the touches were not kept";
    // The pause comes after the last step and is noted under 401, while frames() below still gives
    // 400.
    ASSERT_NE(text.find(std::to_string(frames + 1) + " pause"), std::string::npos);
    const std::string savedAfterPlay = zarbotest::readText(played.file("hr2x.txt"));
    // With nothing saved, the comparison at the end could pass on two empty texts.
    ASSERT_FALSE(savedAfterPlay.empty());

    const zarbo::Recording recording = zarbo::parseRecording(text);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    ASSERT_TRUE(recording.ok()) << recording.errors.front();
    EXPECT_EQ(recording.frames(), frames);
    EXPECT_EQ(recording.seed, 11u);
    // The count after the game was played; the replay must leave it as it is.
    const int asked = server.requests();
    {
        engine::Settings settings = gameSettings(replayed.path(), 9);
        zarbo::ReplayDriver driver(recording);
        EXPECT_TRUE(driver.applySettings(settings).empty());
        // Set again after the recording's settings are applied, so the replay writes to its own
        // folder whatever they hold.
        settings.set("data.dir", replayed.path(), engine::SettingSource::CommandLine);
        std::string error;
        // The files have to be in place before startGame() sets up the saved game from that
        // folder.
        ASSERT_TRUE(driver.writeStartFiles(replayed.path(), error)) << error;
        headless::HeadlessRunner runner;
        startGame(runner, settings);
        driver.prepare(runner.engine());
        runner.loadScene(0);
        runner.setScript(recording.input);
        for (int f = 1; f <= recording.frames(); ++f) {
            // beforeStep() runs first and returns the frame's length, which takes the place of
            // frameTime() here.
            runner.stepBy(driver.beforeStep(runner.engine(), f));
            driver.afterStep(f);
        }
        // The loop ends at frame 400, but the pause stands under 401, so what follows the last
        // step is fed separately.
        runner.feedThrough(recording.end);
        driver.afterEnd();
        EXPECT_TRUE(driver.result().same()) << "first differs after frame " << driver.result().firstDiffer;
    }
    EXPECT_EQ(server.requests(), asked) << "the replay asked the time server";
    EXPECT_EQ(zarbotest::readText(replayed.file("hr2x.txt")), savedAfterPlay);
}

TEST(Recording, LinesThatDoNotReadAreRefusedWithTheirNumber) {
    const std::string head = "#@ zarbo-recording 1\n";
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"1 click 5 5\n", "no recording of the game"},
        {"#@ zarbo-recording 2\n", "version 1"},
        {head + "#@ file ../hr2x.txt AAAA\n", "line 2: file needs a plain file name"},
        {head + "#@ file hr2x.txt not*base64\n", "line 2: file needs"},
        {head + "#@ 5 dt -1\n", "line 2: cannot read"},
        {head + "#@ 5 time 1 maybe\n", "line 2: cannot read"},
        {head + "#@ 5 dance\n", "line 2: cannot read"},
        {head + "#@ screen 0 720 96\n", "line 2: screen needs"},
        {head + "7 hop 1 1\n", "line 2: unknown action"},
    };
    // An empty file of the data folder is kept as an empty one.
    const zarbo::Recording empty = zarbo::parseRecording(head + "#@ file notes.txt \n");
    ASSERT_TRUE(empty.ok()) << empty.errors.front();
    // Stops the test here if the count is wrong, as the next lines index the first entry.
    ASSERT_EQ(empty.files.size(), 1u);
    EXPECT_EQ(empty.files[0].first, "notes.txt");
    EXPECT_TRUE(empty.files[0].second.empty());
    for (const auto& c : cases) {
        const zarbo::Recording r = zarbo::parseRecording(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        bool found = false;
        // One matching error is enough; a text may give others besides.
        for (const std::string& e : r.errors) found = found || e.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.text << " gave: " << r.errors.front();
    }
}

}  // namespace
