#pragma once
// The machine's own calendar clock, the one the player can set. The game
// times nothing against it while a time server answers; it is what keeps the
// clocks of the economy going when none does. Tests put a clock of their own
// in its place (Application::setSystemClock).

#include <chrono>
#include <cstdint>
#include <ctime>

namespace engine {

class SystemClock {
public:
    virtual ~SystemClock() = default;
    // Whole seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t unixSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // How far the machine's local time is ahead of UTC at that moment: its
    // time zone and summer time, as the player's clock shows them.
    virtual std::int32_t utcOffsetSeconds(std::int64_t unixSeconds) const {
        const std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm local{};
        if (!::localtime_r(&t, &local)) return 0;
        return static_cast<std::int32_t>(local.tm_gmtoff);
    }
};

// A clock that shows what it is set to, and moves only when told.
class ManualClock : public SystemClock {
public:
    explicit ManualClock(std::int64_t unixSeconds = 0) : now_(unixSeconds) {}
    std::int64_t unixSeconds() const override { return now_; }
    std::int32_t utcOffsetSeconds(std::int64_t) const override { return utcOffset_; }
    void set(std::int64_t unixSeconds) { now_ = unixSeconds; }
    void advance(std::int64_t seconds) { now_ += seconds; }
    // The clock's time zone, fixed: UTC unless set.
    void setUtcOffset(std::int32_t seconds) { utcOffset_ = seconds; }

private:
    std::int64_t now_;
    std::int32_t utcOffset_ = 0;
};

}  // namespace engine
