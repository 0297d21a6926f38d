#include "game/NetworkTime.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/SystemClock.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {

std::atomic<int> runningWorkers{0};

// Set before the first scene starts and read on the main thread only.
std::shared_ptr<NetworkTimeJournal> journal;

constexpr const char* kFailedLine = "Could not get NTP time";

}  // namespace

// What one fetch leaves for the main thread. The worker writes `result`, then
// raises `done`; the clock reads `result` only after it has seen `done`.
struct NetworkClock::Fetch {
    std::uint64_t number = 0;  // in the journal
    net::TimeResult result;
    std::atomic<bool> done{false};
};

net::TimeServer timeServerFromSettings(const engine::Settings& settings) {
    const engine::HostPortValue value = settings.hostPort(kTimeServerSetting, 123);
    return net::TimeServer{value.host, value.port};
}

void NetworkClock::setJournal(std::shared_ptr<NetworkTimeJournal> j) { journal = std::move(j); }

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
    if (journal) fetch->number = journal->fetchStarted();
    if (journal && journal->replaying()) {
        // The answer comes from the journal.
        fetch_ = std::move(fetch);
        return true;
    }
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
    if (!fetch_) return;
    net::TimeResult result;
    if (journal && journal->replaying()) {
        if (!journal->answer(fetch_->number, result)) return;
    } else {
        if (!fetch_->done.load(std::memory_order_acquire)) return;
        // The worker has finished its work; joining waits only for it to return.
        if (timeThread_.joinable()) timeThread_.join();
        result = std::move(fetch_->result);
        if (journal) journal->answered(fetch_->number, result);
    }
    fetch_.reset();

    if (!result.ok()) {
        // Whatever time was known stays; while it is unknown the next fetch
        // starts when networkTimer comes round.
        log_.log(kFailedLine);
        log_.warning("Network time: " + result.reason);
        if (result.failure == net::TimeFailure::KissOfDeath) {
            // The server asks for fewer requests: wait longer each time it does.
            kissBackoff_ = kissBackoff_ <= 0.0f ? kKissBackoffSeconds
                                                : std::min(kissBackoff_ * 2.0f, kKissBackoffMaxSeconds);
            networkTimer_ = std::max(networkTimer_, lastDueAt_ + kissBackoff_);
            log_.warning("Network time: the time server asks to be left alone; next try in " +
                         std::to_string(static_cast<int>(kissBackoff_)) + " s");
        }
        if (machine_ && (networkTimeMillis_ <= 0 || offline_)) goOffline();
        return;
    }
    kissBackoff_ = 0.0f;
    if (offline_) log_.log("Network time: the time server answers again; the machine's clock is left");
    offline_ = false;
    networkTimeMillis_ = result.networkTime;
    day_ = keys::dayNumber(result.networkTime);
    if (onFetched_) onFetched_(networkTimeMillis_, false);
    log_.log("day = " + std::to_string(day_));
    if (renewal_ && !renewal_(day_)) log_.log(kFailedLine);
}

std::int64_t NetworkClock::machineTime() const {
    std::int64_t t = machine_->unixSeconds();
    // A clock set beyond anything the game can hold counts as no clock.
    t = t > latestTime() - net::kNtpToUnixSeconds || t < -net::kNtpToUnixSeconds ? 0 : t + net::kNtpToUnixSeconds;
    return std::max({t, lastTimeSeen(), net::buildTime(), offline_ ? networkTimeMillis_ : std::int64_t{0}});
}

void NetworkClock::goOffline() {
    const bool was = offline_;
    networkTimeMillis_ = machineTime();
    offline_ = true;
    day_ = keys::dayNumber(networkTimeMillis_);
    if (!was) {
        log_.log("Network time: offline, the machine's clock keeps time");
        if (onFetched_) onFetched_(networkTimeMillis_, true);
    }
}

void NetworkClock::keepTime(float frameTime) {
    if (offline()) {
        networkTimeMillis_ = machineTime();
        return;
    }
    eTime_ += frameTime;
    if (eTime_ >= 1.0f) {
        eTime_ -= 1.0f;
        ++networkTimeMillis_;
    }
}

bool NetworkClock::fetchDue(float now) {
    if (known() && !offline_) return false;
    if (now < networkTimer_) return false;
    networkTimer_ = now + kRetrySeconds;
    lastDueAt_ = now;
    return true;
}

void NetworkClock::update(float frameTime, float now) {
    pickUpFetch();
    if (fetchDue(now)) getNetworkTime();
    if (known()) keepTime(frameTime);
}

std::int64_t latestTime() { return net::buildTime() + net::kEraSeconds / 2; }

std::int64_t lastTimeSeen() {
    const std::int64_t seen = PlayerPrefs::GetLong(keys::lasttime);
    return seen > 0 && seen <= latestTime() ? seen : 0;
}

void rememberTimeSeen(std::int64_t now, std::int64_t saveAfterSeconds) {
    const std::int64_t seen = lastTimeSeen();
    if (now <= seen || now > latestTime()) return;
    PlayerPrefs::SetLong(keys::lasttime, now);
    if (now - seen >= saveAfterSeconds) PlayerPrefs::saveGameOnDevice();
}

bool renewDailyGifts(std::int32_t day) {
    // Only a day later than the last renewal renews; a saved day beyond any
    // time the game can hold is damage and renews like none.
    const std::int32_t last = PlayerPrefs::GetInt(keys::freehint);
    if (day <= last && last <= keys::dayNumber(latestTime())) return true;
    PlayerPrefs::SetInt(keys::freehint, day);
    PlayerPrefs::SetBool(keys::freehintavailable, true);
    PlayerPrefs::SetInt(keys::ctot, 0);
    PlayerPrefs::saveGameOnDevice();
    return PlayerPrefs::lastSaveSucceeded();
}

}  // namespace Quillon
