#pragma once
// System libraries print their own complaints on standard error while SDL
// probes for a display or a sound device (ALSA's missing card, Wayland's
// missing runtime folder); the game says what matters in one log line
// instead. Standard error goes to /dev/null while one of these lives.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace desktop {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) ::close(devNull);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace desktop
