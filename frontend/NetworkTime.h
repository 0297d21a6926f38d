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
}  // namespace engine

namespace Quillon {

// The setting naming the time server, HOST or HOST:PORT.
inline constexpr const char* kTimeServerSetting = "time.server";
// The time server of the settings table (port 123 when none is given).
net::TimeServer timeServerFromSettings(const engine::Settings& settings);

class NetworkClock {
public:
    // Seconds of frame time between the starts of two fetches while the time
    // is unknown.
    static constexpr float kRetrySeconds = 5.0f;

    // Main thread, when a fetch brought a time: the front end hands the value
    // on to the store's clock here.
    using FetchedHandler = std::function<void(std::int64_t networkTime)>;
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

    // Starts a fetch on a worker thread and returns at once. At most one
    // fetch runs per clock: false (nothing started) while one is in flight.
    bool getNetworkTime();

    // Once a frame, on the main thread: picks up a finished fetch; while the
    // time is unknown and `now` has reached networkTimer, starts a fetch and
    // sets networkTimer 5 seconds ahead; while it is known, keeps it running
    // with the frame time. `now` is the frame clock (scaled seconds).
    void update(float frameTime, float now);

    // Takes over the result of a finished fetch, if there is one (part of
    // update, for callers that need the value earlier in a frame).
    void pickUpFetch();

    // Adds the frame time; a whole second is added to the network time when
    // it has gathered, at most one second a frame.
    void keepTime(float frameTime);

    // The time becomes unknown, which makes the next due frame fetch again
    // (the front end, on focus and pause changes).
    void forget() { networkTimeMillis_ = 0; }

    // Sets the time from elsewhere: the front end's fetch writes the store's copy.
    void setNetworkTime(std::int64_t networkTime) { networkTimeMillis_ = networkTime; }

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

    engine::Log& log_;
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
// differs from `day`) stores `day` under "freehint", makes the free hint
// available again, sets the free coin gifts taken back to 0 and saves. Main
// thread only. False when the save failed.
bool renewDailyGifts(std::int32_t day);

}  // namespace Quillon
