/*
 * Writes a running game to a text file while it is played, and later drives an engine from such a
 * file while checking the saved game against it. GameRecorder hooks the engine's input,
 * application events, clock and network time, and its frame_ counter stamps what happens with the
 * frame about to be stepped. For a replay, parseRecording turns the lines into a Recording,
 * startReplay readies settings and data folder, and ReplayDriver hands out the same values frame
 * by frame. Both sides take fingerprints of the whole saved game, so a replay can name the first
 * frame that went another way.
 */
#include "app/common/Recording.h"

#include <fmt/format.h>
#include <nettle/base64.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/Files.h"
#include "state/PlayerPrefs.h"

namespace zarbo {

namespace {

// The marker starts with # so that the script reader takes these lines for comments.
// parseRecording strips it as a fixed three characters, so the two change together.
constexpr const char* kMark = "#@ ";
// Files of the data folder a recording leaves out: the lock, what the game
// only ever appends to (analytics, logs), and anything bigger than a saved
// game could be.
constexpr std::uintmax_t kLargestStartFile = 1 << 20;

// A name with a space is left out because a file line is split at spaces. "analytics-1.txt" and
// "run.log" are skipped too, while a file named just ".log" is kept, since the suffix test wants
// more than four characters.
bool leftOut(const std::string& name) {
    return name == storage::kDataFolderLockName || name.rfind("analytics", 0) == 0 ||
           (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) || name.find(' ') != std::string::npos;
}

// Three bytes become four characters, with = as padding, so 1 byte gives 4 characters and no bytes
// give an empty string. That last case is why a file line may end after the name.
std::string base64(std::string_view bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return out;
}

bool unbase64(std::string_view text, std::string& bytes) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // The macro gives an upper bound: for "QQ==" it reserves 3 bytes, of which 1 is decoded, and
    // the resize cuts the rest. base64_decode_final fails when the text stops inside a group, so a
    // shortened line is refused.
    bytes.assign(BASE64_DECODE_LENGTH(text.size()), '\0');
    std::size_t length = bytes.size();
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<std::uint8_t*>(bytes.data()), text.size(), text.data()) ||
        !base64_decode_final(&ctx))
        return false;
    bytes.resize(length);
    return true;
}

// Without a precision std::to_chars writes the shortest text that reads back as the same float, so
// a replay steps with exactly the frame times of the game. 0.1f is written as 0.1.
std::string number(float v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Succeeds only when the number uses the whole text: "12" passes, "12x" and an empty word do not.
// After a failure v may still have changed, as "12x" leaves 12 in it.
template <typename T>
bool parse(std::string_view s, T& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The rest of `line` after its first `n` words.
std::string_view after(std::string_view line, std::size_t n) {
    // For "set ui.font Some Family" and n = 2 the result is "Some Family", inner spaces kept. With
    // nothing left it is an empty view, so a setting recorded with an empty value reads back as
    // empty.
    std::size_t i = 0;
    for (std::size_t w = 0; w < n; ++w) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

std::int64_t machineSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The end line names a frame that was not stepped, so end 120 means 119 frames. Without it the
// highest frame mentioned anywhere counts; the maps are sorted by frame, so their last key is
// enough, while the answers are searched one by one.
int Recording::frames() const {
    if (end > 0) return end - 1;
    int last = input.lastFrame();
    const auto lastKey = [&](const auto& map) {
        if (!map.empty()) last = std::max(last, map.rbegin()->first);
    };
    lastKey(frameTimes);
    lastKey(sizes);
    lastKey(clock);
    lastKey(states);
    for (const auto& a : answers) last = std::max(last, a.frame);
    return last;
}

Recording parseRecording(std::string_view text) {
    Recording r;
    // The text is read twice: the script parser takes the input events, then the loop below takes
    // the marked lines, which are comments to that parser. A bad line adds an error and the loop
    // goes on, so one run reports every refused line.
    r.input = headless::parseScript(text);
    for (const std::string& e : r.input.errors) r.errors.push_back(e);
    bool marked = false;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.rfind(kMark, 0) != 0) continue;
        line.remove_prefix(3);
        const auto w = words(line);
        const auto refuse = [&](const std::string& why) {
            r.errors.push_back(fmt::format("line {}: {}", lineNumber, why));
        };
        if (w.empty()) continue;
        if (w[0] == "zarbo-recording") {
            int version = 0;
            if (w.size() != 2 || !parse(w[1], version) || version != kRecordingVersion)
                refuse(fmt::format("a recording of version {} is read here, not \"{}\"", kRecordingVersion, line));
            // Set even for a wrong version, so that only the version is reported and not a missing
            // header as well.
            marked = true;
        } else if (w[0] == "seed") {
            if (w.size() != 2 || !parse(w[1], r.seed)) refuse("seed needs one whole number");
        } else if (w[0] == "build") {
            if (w.size() != 2 || !parse(w[1], r.build) || r.build <= 0) refuse("build needs the build's time");
        } else if (w[0] == "start") {
            if (w.size() != 2 || std::from_chars(w[1].data(), w[1].data() + w[1].size(), r.start, 16).ec != std::errc())
                refuse("start needs the fingerprint in hexadecimal");
        } else if (w[0] == "scene") {
            if (w.size() != 2) refuse("scene needs one build index or name");
            else r.scene = std::string(w[1]);
        } else if (w[0] == "screen") {
            if (w.size() != 4 || !parse(w[1], r.width) || !parse(w[2], r.height) || !parse(w[3], r.dpi) ||
                r.width < 1 || r.height < 1)
                refuse("screen needs WIDTH HEIGHT DPI");
        } else if (w[0] == "set") {
            if (w.size() < 2) refuse("set needs a setting's name");
            else r.settings.emplace_back(std::string(w[1]), std::string(after(line, 2)));
        } else if (w[0] == "file") {
            std::string bytes;
            // An empty file has no Base64 after its name.
            const std::string name = w.size() == 2 || w.size() == 3 ? std::string(w[1]) : std::string();
            // writeStartFiles joins the name to the data folder, so it has to be a single path
            // component: "a/b", "." and ".." are refused.
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == ".." ||
                (w.size() == 3 && !unbase64(w[2], bytes)))
                refuse("file needs a plain file name and its Base64 bytes");
            else r.files.emplace_back(name, std::move(bytes));
        } else {
            int frame = 0;
            if (w.size() < 2 || !parse(w[0], frame) || frame < 1 || frame > headless::kMaxScriptFrame) {
                refuse("unknown line \"" + std::string(line.substr(0, 40)) + "\"");
                continue;
            }
            const std::string_view what = w[1];
            bool good = true;
            if (what == "dt") {
                float dt = 0;
                // A frame time of zero, below zero or NaN fails the comparison with 0, and one
                // over ten seconds is refused.
                good = w.size() == 3 && parse(w[2], dt) && dt > 0 && dt <= 10;
                if (good) r.frameTimes[frame] = dt;
            } else if (what == "size") {
                int width = 0, height = 0;
                good = w.size() == 4 && parse(w[2], width) && parse(w[3], height) && width > 0 && height > 0;
                if (good) r.sizes[frame] = {width, height};
            } else if (what == "clock") {
                std::int64_t t = 0;
                good = w.size() == 3 && parse(w[2], t);
                if (good) r.clock[frame] = t;
            } else if (what == "time") {
                TimeAnswer a;
                a.frame = frame;
                good = w.size() >= 4 && parse(w[2], a.fetch);
                if (good && w[3] == "ok") {
                    good = w.size() == 5 && parse(w[4], a.result.networkTime) && a.result.networkTime > 0;
                } else if (good && w[3] == "fail") {
                    int kind = 0;
                    good = w.size() >= 5 && parse(w[4], kind) && kind > 0 &&
                           kind <= static_cast<int>(net::TimeFailure::BeforeBuild);
                    a.result.failure = static_cast<net::TimeFailure>(kind);
                    a.result.reason = std::string(after(line, 5));
                } else {
                    good = false;
                }
                if (good) r.answers.push_back(std::move(a));
            } else if (what == "state") {
                std::uint64_t h = 0;
                good = w.size() == 3 && std::from_chars(w[2].data(), w[2].data() + w[2].size(), h, 16).ec == std::errc();
                if (good) r.states[frame] = h;
            } else if (what == "end") {
                good = w.size() == 2;
                if (good) r.end = frame;
            } else {
                good = false;
            }
            if (!good) refuse("cannot read \"" + std::string(line.substr(0, 60)) + "\"");
        }
    }
    if (!marked) r.errors.insert(r.errors.begin(), "this is no recording of the game (its first line is missing)");
    return r;
}

Recording loadRecording(const std::string& path) {
    std::string text;
    if (const storage::Result read = storage::readFile(path, text, std::size_t{1} << 30); !read) {
        Recording r;
        r.errors.push_back("cannot read the recording: " + read.message);
        return r;
    }
    return parseRecording(text);
}

// Each byte of the serialized entries is mixed in by xor and then a multiplication that wraps at
// 64 bits, so order matters as well as content. The cast to unsigned char keeps a byte such as
// 0xE9 from being sign-extended and flipping the upper 56 bits. Recorder and replay both use this
// function, so a change to it makes existing recordings differ.
std::uint64_t savedGameFingerprint() {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : Quillon::PlayerPrefs::Serialize()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// ---- Recording ------------------------------------------------------------

class GameRecorder::Journal : public Quillon::NetworkTimeJournal {
public:
    explicit Journal(GameRecorder& recorder) : recorder_(recorder) {}
    // Numbers the time fetches from 1 in the order they start. The replay's Journal counts in the
    // same way, so fetch 3 here is fetch 3 there as long as the game asks in the same order.
    std::uint64_t fetchStarted() override { return ++fetches_; }
    void answered(std::uint64_t fetch, const net::TimeResult& r) override {
        if (r.ok())
            recorder_.line(fmt::format("{} time {} ok {}", recorder_.frame_, fetch, r.networkTime));
        else
            recorder_.line(fmt::format("{} time {} fail {} {}", recorder_.frame_, fetch, static_cast<int>(r.failure),
                                       r.reason));
    }
    bool replaying() const override { return false; }
    bool answer(std::uint64_t, net::TimeResult&) override { return false; }

private:
    GameRecorder& recorder_;
    std::uint64_t fetches_ = 0;
};

GameRecorder::~GameRecorder() { finish(); }

void GameRecorder::line(const std::string& text) {
    // A line break inside a value would start a line of its own.
    std::string clean = text;
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    out_ << kMark << clean << '\n';
}

bool GameRecorder::open(const std::string& path, engine::Engine& engine, const engine::Settings& settings,
                        const std::string& scene, std::uint64_t seed, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + path;
        return false;
    }
    // Set only once the file is open: finish(), which the destructor calls, does nothing while
    // engine_ is null.
    engine_ = &engine;
    engine.random().seed(seed);
    const engine::Screen& screen = engine.screen();
    width_ = screen.width();
    height_ = screen.height();
    out_ << "# A game of Where's Zarbo, recorded to be played again: zarbo-sim --replay FILE\n";
    line(fmt::format("zarbo-recording {}", kRecordingVersion));
    line(fmt::format("seed {}", seed));
    line(fmt::format("build {}", net::buildTime()));
    line("scene " + scene);
    line(fmt::format("screen {} {} {}", width_, height_, number(screen.dpi())));
    for (const engine::SettingInfo& s : settings.all()) {
        // The data folder is the replay's own, and a secret stays out of a
        // file that is made to be handed round.
        if (s.name == "data.dir" || s.secret) continue;
        line("set " + s.name + " " + s.value);
    }
    const std::string folder = engine.application().persistentDataPath();
    std::error_code ec;
    std::vector<std::string> names;
    // If the folder cannot be read, the iterator made with ec is already at its end and no files
    // are recorded.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(fileEc) || leftOut(name) || entry.file_size(fileEc) > kLargestStartFile) continue;
        // The recording may lie in the data folder itself, and it already exists by now; without
        // this test it would take in a part of itself.
        if (std::filesystem::equivalent(entry.path(), path, fileEc)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes;
        if (storage::readFile(folder + "/" + name, bytes)) line("file " + name + " " + base64(bytes));
    }

    clock_ = std::make_shared<FrameClock>();
    clockSeen_ = machineSeconds();
    // The clock gets its first second before the engine is given it, so the initial 0 is not seen.
    clock_->set(clockSeen_);
    line(fmt::format("1 clock {}", clockSeen_));
    engine.application().setSystemClock(clock_);
    journal_ = std::make_shared<Journal>(*this);
    Quillon::NetworkClock::setJournal(journal_);
    state_ = savedGameFingerprint();
    line(fmt::format("start {:016x}", state_));

    // This callback, the one for application events and the journal all refer to this recorder,
    // which is why finish() takes them back before it goes away.
    engine.input().watchQueue([this](const engine::Input::Event& e) {
        using K = engine::Input::EventKind;
        headless::ScriptEvent s;
        s.frame = frame_;
        s.position = e.position;
        s.hasPosition = true;
        // The id is a finger, a mouse button or a key code depending on the kind of event, so the
        // finger limit further down leaves buttons and keys out.
        s.finger = e.id;
        switch (e.kind) {
            case K::TouchDown:
                s.action = headless::ScriptAction::TouchDown;
                s.source = e.source;
                break;
            case K::TouchMove: s.action = headless::ScriptAction::TouchMove; break;
            case K::TouchUp: s.action = headless::ScriptAction::TouchUp; break;
            case K::TouchCancel: s.action = headless::ScriptAction::TouchCancel; break;
            case K::MouseMove: s.action = headless::ScriptAction::MouseMove; break;
            case K::MouseButton:
                s.action = e.down ? headless::ScriptAction::MouseDown : headless::ScriptAction::MouseUp;
                s.button = e.id;
                // A button line takes its position from the last mouse move, which mouse_ keeps.
                s.position = mouse_;
                break;
            case K::Wheel:
                s.action = headless::ScriptAction::Scroll;
                s.amount = e.amount;
                break;
            case K::Key:
                s.action = e.down ? headless::ScriptAction::KeyDown : headless::ScriptAction::KeyUp;
                s.key = static_cast<engine::KeyCode>(e.id);
                break;
        }
        if (e.kind == K::MouseMove) mouse_ = e.position;
        // Fingers beyond the tenth are not in the script's reach.
        if (s.finger > 9 && e.kind != K::MouseButton && e.kind != K::Key) return;
        out_ << headless::formatScriptEvent(s) << '\n';
    });
    engine.watchApplicationEvents([this](bool pause, bool value) {
        headless::ScriptEvent s;
        s.frame = frame_;
        s.action = pause ? (value ? headless::ScriptAction::Pause : headless::ScriptAction::Resume)
                         : (value ? headless::ScriptAction::Focus : headless::ScriptAction::Unfocus);
        out_ << headless::formatScriptEvent(s) << '\n';
        out_.flush();
    });
    out_.flush();
    return true;
}

void GameRecorder::beforeStep(float seconds) {
    if (!engine_ || finished_) return;
    // dt_ starts at -1, so the first step writes its length. After that a line appears only on a
    // change and holds until the next one.
    if (seconds != dt_) {
        dt_ = seconds;
        line(fmt::format("{} dt {}", frame_, number(seconds)));
    }
    const engine::Screen& screen = engine_->screen();
    if (screen.width() != width_ || screen.height() != height_) {
        width_ = screen.width();
        height_ = screen.height();
        line(fmt::format("{} size {} {}", frame_, width_, height_));
    }
    // The first frame keeps the clock the scene started with.
    if (frame_ > 1) {
        // One reading serves the whole frame. At 60 frames a second the second changes in about
        // one frame of 60, so few clock lines are written.
        const std::int64_t now = machineSeconds();
        if (now != clockSeen_) {
            clockSeen_ = now;
            clock_->set(now);
            line(fmt::format("{} clock {}", frame_, now));
        }
    }
}

void GameRecorder::afterStep() {
    if (!engine_ || finished_) return;
    const std::uint64_t now = savedGameFingerprint();
    if (now != state_) {
        state_ = now;
        line(fmt::format("{} state {:016x}", frame_, now));
    }
    // Counted up only after the state line is written: that line belongs to the frame just
    // stepped, while events from here on belong to the next.
    ++frame_;
    out_.flush();
}

// Does its work once, whether called directly or by the destructor. After 119 steps frame_ is 120,
// so a late change is written as "120 state" and then "120 end", the pair that
// ReplayDriver::afterEnd() looks at.
void GameRecorder::finish() {
    if (!engine_ || finished_) return;
    finished_ = true;
    // What the last events (the pause of a closing window) left.
    if (const std::uint64_t now = savedGameFingerprint(); now != state_) {
        state_ = now;
        line(fmt::format("{} state {:016x}", frame_, now));
    }
    line(fmt::format("{} end", frame_));
    out_.flush();
    engine_->input().watchQueue(nullptr);
    engine_->watchApplicationEvents(nullptr);
    Quillon::NetworkClock::setJournal(nullptr);
}

// ---- Replaying ------------------------------------------------------------

// A replay never plays on a saved game that is not its own: it gets a new
// folder, or the one --data-dir names when that holds no files.
bool replayDataFolder(engine::Settings& settings, const std::string& program) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (settings.source("data.dir") == engine::SettingSource::CommandLine) {
        const std::string folder = settings.text("data.dir");
        // A missing folder is accepted. is_empty gives false when it fails, so a folder that
        // cannot be listed counts as holding files and is refused.
        if (fs::exists(folder, ec) && !fs::is_empty(folder, ec)) {
            std::cerr << program << ": the data folder " << folder
                      << " holds files; this run starts from a saved game of its own, in an empty folder\n";
            return false;
        }
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zarbo-replay-XXXXXX";
    // On success mkdtemp has made the folder and replaced the X's inside pattern itself, so
    // pattern is the real path from here on.
    if (!mkdtemp(pattern.data())) {
        std::cerr << program << ": cannot make a data folder for the replay in " << pattern << "\n";
        return false;
    }
    settings.set("data.dir", pattern, engine::SettingSource::CommandLine);
    std::cout << program << ": playing in the new data folder " << pattern << "\n";
    return true;
}


int startReplay(const std::string& program, const std::string& path, bool scriptGiven, engine::Settings& settings,
                Recording& recording) {
    recording = loadRecording(path);
    if (!recording.ok()) {
        for (const std::string& err : recording.errors) std::cerr << program << ": " << path << ": " << err << "\n";
        std::cerr << program << ": the recording was refused\n";
        return 1;
    }
    if (scriptGiven) {
        std::cerr << program << ": --replay plays the recording's own input; --script goes without it\n";
        return 2;
    }
    // This driver is a temporary used for its settings alone; as prepare() is not called on it,
    // its destructor changes nothing. A refused setting is only reported, and the replay goes on.
    for (const std::string& err : ReplayDriver(recording).applySettings(settings))
        std::cerr << program << ": a setting of the recording is left at its value here: " << err << "\n";
    // This looks at where data.dir came from. applySettings passes over that setting, so a
    // --data-dir given by the user can still be told from the default.
    return replayDataFolder(settings, program) ? 0 : 2;
}

class ReplayDriver::Journal : public Quillon::NetworkTimeJournal {
public:
    explicit Journal(const Recording& r) : recording_(r) {}
    std::uint64_t fetchStarted() override { return ++fetches_; }
    void answered(std::uint64_t, const net::TimeResult&) override {}
    bool replaying() const override { return true; }
    bool answer(std::uint64_t fetch, net::TimeResult& result) override {
        // The answer is given only in the frame that recorded it: one for fetch 2 taken up in
        // frame 300 is withheld in frame 299, so the game learns the time at the same point.
        for (const TimeAnswer& a : recording_.answers)
            if (a.fetch == fetch && a.frame == frame) {
                result = a.result;
                return true;
            }
        return false;
    }
    // beforeStep() moves this on. It starts at 1 because what happens while the first scene loads
    // counts as frame 1.
    int frame = 1;

private:
    const Recording& recording_;
    std::uint64_t fetches_ = 0;
};

// Only a reference is kept, so the recording must outlive the driver.
ReplayDriver::ReplayDriver(const Recording& recording) : recording_(recording) {}

ReplayDriver::~ReplayDriver() {
    if (!journal_) return;
    Quillon::NetworkClock::setJournal(nullptr);
    net::replayBuildTime(0);
}

void ReplayDriver::prepare(engine::Engine& engine) {
    engine.random().seed(recording_.seed);
    // The times the game believes reach no earlier than the build's.
    if (recording_.build > 0) net::replayBuildTime(recording_.build);
    engine.screen().setSize(recording_.width, recording_.height);
    engine.screen().setDpi(recording_.dpi);
    clock_ = std::make_shared<FrameClock>();
    // The clock of frame 1 is set here and not in beforeStep(), because the first scene loads
    // before any step and may read the time.
    if (const auto it = recording_.clock.find(1); it != recording_.clock.end()) clock_->set(it->second);
    engine.application().setSystemClock(clock_);
    journal_ = std::make_shared<Journal>(recording_);
    Quillon::NetworkClock::setJournal(journal_);
}

bool ReplayDriver::writeStartFiles(const std::string& folder, std::string& error) const {
    for (const auto& [name, bytes] : recording_.files) {
        // The first failure ends the loop, with the files before it already written.
        if (const storage::Result w = storage::writeFileAtomic(folder + "/" + name, bytes); !w) {
            error = w.message;
            return false;
        }
    }
    return true;
}

std::vector<std::string> ReplayDriver::applySettings(engine::Settings& settings) const {
    std::vector<std::string> refused;
    for (const auto& [name, value] : recording_.settings) {
        if (name == "data.dir") continue;
        if (auto err = settings.set(name, value, engine::SettingSource::CommandLine)) refused.push_back(*err);
    }
    return refused;
}

float ReplayDriver::beforeStep(engine::Engine& engine, int frame) {
    if (frame == 1) expected_ = recording_.start != 0 ? recording_.start : savedGameFingerprint();
    // A frame without an entry keeps the last value: with frame times at 1 and 40, frames 1 to 39
    // use the first.
    if (const auto it = recording_.frameTimes.find(frame); it != recording_.frameTimes.end()) dt_ = it->second;
    if (const auto it = recording_.sizes.find(frame); it != recording_.sizes.end())
        engine.screen().setSize(it->second.first, it->second.second);
    if (const auto it = recording_.clock.find(frame); it != recording_.clock.end() && frame > 1) clock_->set(it->second);
    journal_->frame = frame;
    return dt_;
}

void ReplayDriver::afterStep(int frame) {
    result_.frames = frame;
    // States are recorded only on a change, so expected_ carries over: with entries at 10 and 50,
    // frame 30 is held against the entry of 10.
    if (const auto it = recording_.states.find(frame); it != recording_.states.end()) expected_ = it->second;
    if (result_.firstDiffer != 0) return;
    const std::uint64_t found = savedGameFingerprint();
    if (found != expected_) {
        result_.firstDiffer = frame;
        result_.expected = expected_;
        result_.found = found;
    }
}

void ReplayDriver::afterEnd() {
    // With end 120 the saved game is compared as if frame 120 had been stepped, and the count is
    // then put back to 119. A recording that stops without an end line is checked here only when
    // it has a state for the frame after the last one stepped.
    const int end = recording_.end > 0 ? recording_.end : result_.frames + 1;
    if (recording_.states.count(end) == 0 && recording_.end == 0) return;
    afterStep(end);
    result_.frames = end - 1;
}

}  // namespace zarbo
