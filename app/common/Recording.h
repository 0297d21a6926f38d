#pragma once
// Recordings of games played, for bug reports and regression tests.
//
// A recording is an input script (platform/headless/Script.h) that also
// carries what the run needs to repeat itself, on lines the script reader
// takes for comments:
//
//     #@ zarbo-recording 1
//     #@ seed N                     the engine's random source
//     #@ build NTPSECONDS           the time of the build that played it
//     #@ scene INDEX|NAME           the scene the game started with
//     #@ screen WIDTH HEIGHT DPI    the screen at the start
//     #@ set NAME VALUE             each setting in force (not the data folder,
//                                   and never a secret one)
//     #@ file NAME BASE64           each file of the data folder at the start
//     #@ start HEX                  the saved game's fingerprint at the start
//     #@ FRAME dt SECONDS           the frame time from FRAME on
//     #@ FRAME size WIDTH HEIGHT    the screen from FRAME on
//     #@ FRAME clock UNIXSECONDS    the machine's clock from FRAME on
//     #@ FRAME time FETCH ok NTPSECONDS | FRAME time FETCH fail KIND REASON
//                                   the time server's answer to fetch FETCH,
//                                   taken up in FRAME
//     #@ FRAME state HEX            the saved game's fingerprint after FRAME,
//                                   written when it changes
//     #@ FRAME end                  the game ended before stepping FRAME
//
// and the input events (touches, mouse, keys, pause and focus changes) as
// script lines, each on the frame before which it reached the engine. A line
// FRAME applies before that frame is stepped (frame 1: before the first
// scene starts). It is written as the game goes, a frame at a time, so a
// game that crashes still leaves its recording up to the crash.

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SystemClock.h"
#include "game/NetworkTime.h"
#include "platform/headless/Script.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace zarbo {

inline constexpr int kRecordingVersion = 1;

struct TimeAnswer {
    int frame = 0;
    std::uint64_t fetch = 0;
    net::TimeResult result;
};

struct Recording {
    std::uint64_t seed = 5489;
    std::int64_t build = 0;  // 0 when not recorded
    std::string scene = "0";
    int width = 1280, height = 720;
    float dpi = 96;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::map<int, float> frameTimes;
    std::map<int, std::pair<int, int>> sizes;
    std::map<int, std::int64_t> clock;
    std::vector<TimeAnswer> answers;
    std::uint64_t start = 0;  // 0 when not recorded
    std::map<int, std::uint64_t> states;
    headless::Script input;
    // The frame the game ended before; 0 when the recording stops without
    // saying so (the game crashed or was killed).
    int end = 0;
    // "line N: what is wrong" for each line refused.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
    // Frames to step to play it all.
    int frames() const;
};

Recording parseRecording(std::string_view text);
Recording loadRecording(const std::string& path);

// The fingerprint of the saved game as it stands (FNV-1a of its entries).
std::uint64_t savedGameFingerprint();

// The machine's clock, read once a frame: every reading in a frame sees the
// same second, which a recording keeps and a replay gives back.
class FrameClock : public engine::SystemClock {
public:
    std::int64_t unixSeconds() const override { return now_; }
    void set(std::int64_t unixSeconds) { now_ = unixSeconds; }

private:
    std::int64_t now_ = 0;
};

// Writes the recording of the game played in `engine`. open() writes the
// start; the back end calls beforeStep() and afterStep() around every
// engine step, and finish() when the game has ended.
class GameRecorder {
public:
    GameRecorder() = default;
    ~GameRecorder();
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    // Writes the start to `path` (the data folder's files as they are now)
    // and takes the engine's input, its pause and focus changes, its
    // machine clock and the network time answers from now on. Call it before
    // the first scene loads. False, with the reason, when the file cannot be
    // written.
    bool open(const std::string& path, engine::Engine& engine, const engine::Settings& settings,
              const std::string& scene, std::uint64_t seed, std::string& error);
    void beforeStep(float seconds);
    void afterStep();
    void finish();
    int nextFrame() const { return frame_; }

private:
    class Journal;
    void line(const std::string& text);

    engine::Engine* engine_ = nullptr;
    std::ofstream out_;
    std::shared_ptr<FrameClock> clock_;
    std::shared_ptr<Journal> journal_;
    int frame_ = 1;  // the frame the events now arriving come before
    float dt_ = -1;
    int width_ = 0, height_ = 0;
    std::int64_t clockSeen_ = 0;
    std::uint64_t state_ = 0;
    engine::Vector2 mouse_{0};
    bool finished_ = false;
};

// Where a replay first went another way than the recording.
struct ReplayResult {
    int frames = 0;       // frames stepped
    int firstDiffer = 0;  // the first frame whose saved game differs; 0 when none
    std::uint64_t expected = 0, found = 0;
    bool same() const { return firstDiffer == 0; }
};

// For the programs' --replay: reads the recording at `path` into `recording`,
// puts its settings over `settings` and makes the replay's data folder
// (replayDataFolder). 0, or the exit code after the reasons are printed
// with `program`'s name: 1 for a recording refused, 2 for a script given
// beside it or no data folder.
int startReplay(const std::string& program, const std::string& path, bool scriptGiven, engine::Settings& settings,
                Recording& recording);

// Makes the data folder of a replay (printing why not, with `program`'s
// name, when it cannot): a new one, or the one --data-dir gave when it is
// empty, so a replay never plays over a saved game that is not its own.
bool replayDataFolder(engine::Settings& settings, const std::string& program);

// Plays a recording back in `engine` through `step` (one engine frame of the
// given length, feeding the frame's input first), from the start the
// recording holds: call prepare() before the first scene loads, then run().
class ReplayDriver {
public:
    explicit ReplayDriver(const Recording& recording);
    ~ReplayDriver();
    // The engine's seed, screen and machine clock, the network time answers.
    void prepare(engine::Engine& engine);
    // The recording's files written into `folder` (the data folder of the
    // replay), replacing what is there; false with the reason on failure.
    bool writeStartFiles(const std::string& folder, std::string& error) const;
    // The recording's settings over `settings` (command-line strength); each
    // refused one is a line in the returned list.
    std::vector<std::string> applySettings(engine::Settings& settings) const;

    // Before stepping frame `frame`: its frame time, screen and clock.
    float beforeStep(engine::Engine& engine, int frame);
    // After stepping it: checks the saved game against the recording.
    void afterStep(int frame);
    // After the last input of the recording, fed after its last frame (the
    // pause of a window closed): the saved game as the game left it.
    void afterEnd();
    const ReplayResult& result() const { return result_; }

private:
    class Journal;
    const Recording& recording_;
    std::shared_ptr<FrameClock> clock_;
    std::shared_ptr<Journal> journal_;
    float dt_ = 1.0f / 60.0f;
    std::uint64_t expected_ = 0;
    ReplayResult result_;
};

}  // namespace zarbo
