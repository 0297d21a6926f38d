#pragma once
// Network time: the clock that energy regeneration, the offer countdowns, the
// daily gifts and the rating prompt run on, so that moving the device clock
// gains nothing. One SNTP request on a worker thread brings whole seconds since
// 1900-01-01 00:00 UTC; between fetches the frame clock keeps it running.
//
// The front-end controller and the store controller each own a NetworkClock
// and call update() once a frame. The worker of a fetch writes only into a
// state object it shares with the clock; the clock picks the result up on the
// main thread. A clock destroyed with its scene while a fetch waits on a
// silent server is therefore never written by the late worker, which finishes
// on its own.
//
// The front end's clock falls back on the machine's clock while the time
// server cannot be reached, so that a desktop game stays playable offline:
// never earlier than the last time the save has seen, and only until a fetch
// answers again, which wins at once. The offline time renews no daily gifts.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/SntpClient.h"

namespace engine {
class Log;
class Settings;
class SystemClock;
}  // namespace engine

namespace Quillon {

// The setting naming the time server, HOST or HOST:PORT.
inline constexpr const char* kTimeServerSetting = "time.server";
// The time server of the settings table (port 123 when none is given).
net::TimeServer timeServerFromSettings(const engine::Settings& settings);

// The network time answers of a run, kept so that the run can be played
// again: a recording journals each answer as a clock takes it up, with the
// fetch it answers; a replay starts no fetch at all and gives each fetch its
// journaled answer on the frame the recording took it up. Fetches are
// numbered in the order they start, which a replay repeats.
class NetworkTimeJournal {
public:
    virtual ~NetworkTimeJournal() = default;
    // The number of a fetch that starts now.
    virtual std::uint64_t fetchStarted() = 0;
    // Recording: fetch `fetch` was answered with `result` on this frame.
    virtual void answered(std::uint64_t fetch, const net::TimeResult& result) = 0;
    // Replaying: fetches are not sent; answer() gives fetch `fetch` its
    // answer when this is the frame it came on.
    virtual bool replaying() const = 0;
    virtual bool answer(std::uint64_t fetch, net::TimeResult& result) = 0;
};

class NetworkClock {
public:
    // The journal every clock of the run uses; none (the default) for a run
    // neither recorded nor replayed.
    static void setJournal(std::shared_ptr<NetworkTimeJournal> journal);

    // Seconds of frame time between the starts of two fetches while the time
    // is unknown.
    static constexpr float kRetrySeconds = 5.0f;
    // After a kiss-of-death the next fetch waits this long, doubling with
    // every further kiss up to kKissBackoffMaxSeconds.
    static constexpr float kKissBackoffSeconds = 60.0f;
    static constexpr float kKissBackoffMaxSeconds = 3600.0f;

    // Main thread, when a fetch brought a time: the front end hands the value
    // on to the store's clock here.
    // `offline` when the time is the machine's.
    using FetchedHandler = std::function<void(std::int64_t networkTime, bool offline)>;
    // Main thread, after the fetched time is stored and logged: the front
    // end's daily renewal. False when the saved state failed, which is logged
    // as a failed fetch (the time stays).
    using RenewalHandler = std::function<bool(std::int32_t day)>;

    explicit NetworkClock(engine::Log& log, net::TimeServer server = {},
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
    // A fetch still running is left to finish into its own state.
    ~NetworkClock();
    NetworkClock(const NetworkClock&) = delete;
    NetworkClock& operator=(const NetworkClock&) = delete;

    void setOnFetched(FetchedHandler handler) { onFetched_ = std::move(handler); }
    void setRenewal(RenewalHandler handler) { renewal_ = std::move(handler); }
    // From now on a failed fetch, while no network time is known, puts the
    // clock on `machine`.
    void useMachineClockWhenOffline(std::shared_ptr<const engine::SystemClock> machine) {
        machine_ = std::move(machine);
    }

    // Starts a fetch on a worker thread and returns at once. At most one
    // fetch runs per clock: false (nothing started) while one is in flight.
    bool getNetworkTime();

    // Once a frame, on the main thread: picks up a finished fetch; while no
    // network time is known and `now` has reached networkTimer, starts a
    // fetch; while a time is known, keeps it running. `now` is the frame
    // clock (scaled seconds).
    void update(float frameTime, float now);

    // Whether a fetch is due in this frame: no network time is known (the
    // time is unknown, or the machine's while offline) and `now` has reached
    // networkTimer, which then moves 5 seconds ahead.
    bool fetchDue(float now);

    // Takes over the result of a finished fetch, if there is one (part of
    // update, for callers that need the value earlier in a frame).
    void pickUpFetch();

    // Adds the frame time; a whole second is added to the network time when
    // it has gathered, at most one second a frame. Offline, the time follows
    // the machine's clock instead (never backwards).
    void keepTime(float frameTime);

    // The time becomes unknown, which makes the next due frame fetch again
    // (the front end, on focus and pause changes).
    void forget() {
        networkTimeMillis_ = 0;
        offline_ = false;
    }

    // Sets the time from elsewhere: the front end's fetch writes the store's
    // copy (`offline` when it is the machine's).
    void setNetworkTime(std::int64_t networkTime, bool offline = false) {
        networkTimeMillis_ = networkTime;
        offline_ = offline && networkTime > 0;
    }

    // The time is the machine's, because the time server cannot be reached.
    bool offline() const { return offline_ && known(); }

    // Seconds since 1900-01-01 00:00 UTC; 0 or less when not known.
    std::int64_t networkTimeMillis() const { return networkTimeMillis_; }
    bool known() const { return networkTimeMillis_ > 0; }
    // Day number of the last fetch (network time / 86400).
    std::int32_t day() const { return day_; }
    // Frame-clock time before which no new fetch starts.
    float networkTimer() const { return networkTimer_; }
    void setNetworkTimer(float at) { networkTimer_ = at; }
    // Frame time not yet added to the network time (0 to below 1 second).
    float eTime() const { return eTime_; }
    void setETime(float seconds) { eTime_ = seconds; }

    // A fetch of this clock has started and its result is not picked up yet.
    bool fetching() const { return fetch_ != nullptr; }

    const net::TimeServer& server() const { return server_; }

    // Fetch workers of every clock still running (a worker counts itself out
    // as the very last thing it does).
    static int workersRunning();

private:
    struct Fetch;
    // The fetch itself, on the worker thread: it writes only into `fetch`.
    static void NtpTime(std::shared_ptr<Fetch> fetch, net::TimeServer server, std::chrono::milliseconds timeout);

    // The machine's time as the offline clock reads it: never before the
    // last time seen (in the save and in this run) nor before the build.
    std::int64_t machineTime() const;
    void goOffline();

    engine::Log& log_;
    std::shared_ptr<const engine::SystemClock> machine_;
    bool offline_ = false;
    float lastDueAt_ = 0.0f;
    float kissBackoff_ = 0.0f;
    net::TimeServer server_;
    std::chrono::milliseconds timeout_;
    FetchedHandler onFetched_;
    RenewalHandler renewal_;

    std::thread timeThread_;
    std::shared_ptr<Fetch> fetch_;

    std::int64_t networkTimeMillis_ = 0;
    std::int32_t day_ = 0;
    float networkTimer_ = 0.0f;
    float eTime_ = 0.0f;
};

// The front end's daily renewal: on the first fetch of a new day ("freehint"
// is an earlier day than `day`) stores `day` under "freehint", makes the free
// hint available again, sets the free coin gifts taken back to 0 and saves.
// A day that goes backwards (a server that is wrong, or two that disagree)
// renews nothing. Main thread only. False when the save failed.
bool renewDailyGifts(std::int32_t day);

// The latest time seen in any run (saved under "lasttime"); 0 when none, or
// when what is saved cannot be a time.
std::int64_t lastTimeSeen();
// Remembers `now` as the latest time seen when it is later. The store keeps
// it at once; the file gets it with the next save, or now when the saved
// value is a minute or more behind (`saveAfterSeconds`).
void rememberTimeSeen(std::int64_t now, std::int64_t saveAfterSeconds = 60);

// The latest time the game can hold: the client reads no time more than half
// an NTP era (68 years) after the build, so a saved time beyond it is damage.
std::int64_t latestTime();

}  // namespace Quillon
