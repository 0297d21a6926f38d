#pragma once
// The machine's own calendar clock, the one the player can set. The game
// times nothing against it while a time server answers; it is what keeps the
// clocks of the economy going when none does. Tests put a clock of their own
// in its place (Application::setSystemClock).

#include <chrono>
#include <cstdint>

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
};

// A clock that shows what it is set to, and moves only when told.
class ManualClock : public SystemClock {
public:
    explicit ManualClock(std::int64_t unixSeconds = 0) : now_(unixSeconds) {}
    std::int64_t unixSeconds() const override { return now_; }
    void set(std::int64_t unixSeconds) { now_ = unixSeconds; }
    void advance(std::int64_t seconds) { now_ += seconds; }

private:
    std::int64_t now_;
};

}  // namespace engine
