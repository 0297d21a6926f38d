/*
 * Turns an address into a page in the system browser, or into a recorded entry, after checking
 * that it is a web address. Both openUrl methods go through refuse first, so the opener program
 * and the recorded list get only addresses that isWebAddress accepts. That check looks at the
 * characters, takes off the scheme, cuts the rest at the path, query or fragment, and leaves host
 * and port to isAuthority. installUrlOpener then connects a Browser to the application's handler.
 */
#include "platform/services/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

extern char** environ;

namespace services {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isHostChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-'; }

bool isPort(std::string_view digits) {
    // Five digits at most keep the value below 100000, so the sum cannot overflow. "65536" gets
    // through here and fails the range test at the end.
    if (digits.empty() || digits.size() > 5) return false;
    long value = 0;
    for (char c : digits) {
        if (!isDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// host[:port], the host a name or a bracketed IPv6 address.
bool isAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        // In "[]" the closing bracket is at position 1, so a value below 2 means that there is
        // nothing between the brackets.
        if (close == std::string_view::npos || close < 2) return false;
        for (char c : authority.substr(1, close - 1))
            if (!isHexDigit(c) && c != ':' && c != '.') return false;
        rest = authority.substr(close + 1);
        host = {};
    } else {
        const auto colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            // The colon stays in `rest`, so one test at the end serves both forms:
            // "example.com:8080" leaves ":8080", and so does "[::1]:8080".
            rest = authority.substr(colon);
        }
        if (host.empty()) return false;
        for (char c : host)
            if (!isHostChar(c)) return false;
        if (host.front() == '.' || host.front() == '-') return false;
    }
    if (rest.empty()) return true;
    return rest.front() == ':' && isPort(rest.substr(1));
}

// The address as it may appear in a log line: control characters shown as "?".
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (text.size() > 200) out += "...";
    return out;
}

// Returns true when the address is turned down, so the caller stops on true.
bool refuse(engine::Log& log, const std::string& address) {
    if (isWebAddress(address)) return false;
    log.warning("Browser: refused to open '" + printable(address) + "': not an http or https address");
    return true;
}

}  // namespace

bool isWebAddress(std::string_view address) {
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) return false;
    }
    std::string_view rest;
    if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else
        return false;
    const auto end = rest.find_first_of("/?#");
    return isAuthority(rest.substr(0, end));
}

DesktopBrowser::DesktopBrowser(engine::Log& log, std::string opener) : log_(log), opener_(std::move(opener)) {}

bool DesktopBrowser::openUrl(const std::string& address) {
    if (refuse(log_, address)) return false;
    // The opener gets the address as its one argument; no shell sees it.
    std::string program = opener_;
    // argv needs writable char pointers, so both strings are copied; the copies have to live until
    // the spawn call returns.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value here, not errno. The program is looked up in PATH.
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_.warning("Browser: could not start " + opener_ + ": " +
                     std::error_code(error, std::generic_category()).message());
        return false;
    }
    // Reaped in the background so that no finished opener lingers.
    try {
        std::thread([pid] {
            int status = 0;
            // A signal can interrupt the wait before the child has ended, so EINTR asks again.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child is waited for here, which holds the caller until the opener
        // exits.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    log_.log("Browser: opening " + address);
    return true;
}

bool RecordingBrowser::openUrl(const std::string& address) {
    if (refuse(log_, address)) return false;
    opened_.push_back(address);
    return true;
}

void installUrlOpener(engine::Application& application, std::shared_ptr<Browser> browser) {
    application.setUrlOpener([browser = std::move(browser)](const std::string& address) {
        // The handler shares ownership of the browser. With a null one it answers false.
        return browser && browser->openUrl(address);
    });
}

}  // namespace services
