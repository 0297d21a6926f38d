#include "frontend/NetworkTime.h"

#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

std::atomic<int> runningWorkers{0};

constexpr const char* kFailedLine = "Could not get NTP time";

}  // namespace

// What one fetch leaves for the main thread. The worker writes `result`, then
// raises `done`; the clock reads `result` only after it has seen `done`.
struct NetworkClock::Fetch {
    net::TimeResult result;
    std::atomic<bool> done{false};
};

net::TimeServer timeServerFromSettings(const engine::Settings& settings) {
    const engine::HostPortValue value = settings.hostPort(kTimeServerSetting, 123);
    return net::TimeServer{value.host, value.port};
}

int NetworkClock::workersRunning() { return runningWorkers.load(std::memory_order_acquire); }

NetworkClock::NetworkClock(engine::Log& log, net::TimeServer server, std::chrono::milliseconds timeout)
    : log_(log), server_(std::move(server)), timeout_(timeout) {}

NetworkClock::~NetworkClock() {
    // The worker holds its own share of the fetch state and touches nothing
    // else, so it may outlive the clock.
    if (timeThread_.joinable()) timeThread_.detach();
}

bool NetworkClock::getNetworkTime() {
    if (fetch_) return false;
    auto fetch = std::make_shared<Fetch>();
    runningWorkers.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::thread worker(&NetworkClock::NtpTime, fetch, server_, timeout_);
        if (timeThread_.joinable()) timeThread_.detach();
        timeThread_ = std::move(worker);
    } catch (const std::system_error& e) {
        runningWorkers.fetch_sub(1, std::memory_order_acq_rel);
        log_.log(kFailedLine);
        log_.warning(std::string("Network time: no worker thread: ") + e.what());
        return false;
    }
    fetch_ = std::move(fetch);
    return true;
}

void NetworkClock::NtpTime(std::shared_ptr<Fetch> fetch, net::TimeServer server, std::chrono::milliseconds timeout) {
    fetch->result = net::fetchNetworkTime(server, timeout);
    fetch->done.store(true, std::memory_order_release);
    fetch.reset();
    // The last thing the worker does; it touches nothing of the game after it.
    runningWorkers.fetch_sub(1, std::memory_order_acq_rel);
}

void NetworkClock::pickUpFetch() {
    if (!fetch_ || !fetch_->done.load(std::memory_order_acquire)) return;
    // The worker has finished its work; joining waits only for it to return.
    if (timeThread_.joinable()) timeThread_.join();
    const net::TimeResult result = std::move(fetch_->result);
    fetch_.reset();

    if (!result.ok()) {
        // Whatever time was known stays; while it is unknown the next fetch
        // starts when networkTimer comes round.
        log_.log(kFailedLine);
        log_.warning("Network time: " + result.reason);
        return;
    }
    networkTimeMillis_ = result.networkTime;
    day_ = keys::dayNumber(result.networkTime);
    if (onFetched_) onFetched_(networkTimeMillis_);
    log_.log("day = " + std::to_string(day_));
    if (renewal_ && !renewal_(day_)) log_.log(kFailedLine);
}

void NetworkClock::keepTime(float frameTime) {
    eTime_ += frameTime;
    if (eTime_ >= 1.0f) {
        eTime_ -= 1.0f;
        ++networkTimeMillis_;
    }
}

void NetworkClock::update(float frameTime, float now) {
    pickUpFetch();
    if (networkTimeMillis_ <= 0) {
        if (now >= networkTimer_) {
            getNetworkTime();
            networkTimer_ = now + kRetrySeconds;
        }
    } else {
        keepTime(frameTime);
    }
}

bool renewDailyGifts(std::int32_t day) {
    if (PlayerPrefs::GetInt(keys::freehint) == day) return true;
    PlayerPrefs::SetInt(keys::freehint, day);
    PlayerPrefs::SetBool(keys::freehintavailable, true);
    PlayerPrefs::SetInt(keys::ctot, 0);
    PlayerPrefs::saveGameOnDevice();
    return PlayerPrefs::lastSaveSucceeded();
}

}  // namespace Quillon
