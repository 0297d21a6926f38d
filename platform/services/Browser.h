#pragma once
// The system browser, for the privacy pages and the store page. Only web
// addresses are opened: http:// or https:// with a host. Anything else is
// refused with a log line, so a setting or a button can never make the game
// open a local file or run a command.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace services {

// True for an http:// or https:// address with a host (letters, digits, ".",
// "-", an optional ":port", or a bracketed IPv6 address), and no blanks or
// control characters anywhere.
bool isWebAddress(std::string_view address);

class Browser {
public:
    virtual ~Browser() = default;
    // Opens a web address; false (with a log line) when it is refused or the
    // browser could not be started.
    virtual bool openUrl(const std::string& address) = 0;
};

// Hands the address to the desktop's opener (`xdg-open` by default) as its
// single argument, started directly, never through a shell. The opener runs
// on its own; it is reaped in the background.
class DesktopBrowser : public Browser {
public:
    explicit DesktopBrowser(engine::Log& log, std::string opener = "xdg-open");
    bool openUrl(const std::string& address) override;

private:
    engine::Log& log_;
    std::string opener_;
};

// Keeps the addresses it was asked to open, for tests and headless runs.
class RecordingBrowser : public Browser {
public:
    explicit RecordingBrowser(engine::Log& log) : log_(log) {}
    bool openUrl(const std::string& address) override;
    // Every address that was accepted, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    engine::Log& log_;
    std::vector<std::string> opened_;
};

// Makes `browser` the handler of engine::Application::openURL.
void installUrlOpener(engine::Application& application, std::shared_ptr<Browser> browser);

}  // namespace services
