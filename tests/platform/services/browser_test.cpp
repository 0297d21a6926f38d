// The browser layer opens web addresses only, and hands them to the opener
// as one argument, with no shell in between.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/services/Browser.h"
#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char* const kRefused[] = {
    "file:///etc/passwd",
    "javascript:alert(document.cookie)",
    "; rm -rf ~",
    "",
    "http://",
    "https:///privacy",
    "ftp://example.org/",
    "example.org/privacy",
    "https://exa mple.org/",
    "https://example.org/\nprivacy",
    "https://user@example.org/",
    "https://example.org:0/",
    "https://example.org:99999/",
    "https://-rf/",
};

// These cover the less usual forms that must still pass: an explicit port with query and fragment,
// an upper-case scheme without a path, and an IPv6 host in brackets.
const char* const kAccepted[] = {
    "https://example.org/privacy",
    "http://localhost:8080/a?b=c#d",
    "HTTPS://Example.org",
    "https://[::1]/x",
    "https://zarbo.example/privacy/attribution",
};

}  // namespace

TEST(Browser, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    services::RecordingBrowser browser(log);
    for (const char* address : kRefused) {
        EXPECT_FALSE(services::isWebAddress(address)) << address;
        EXPECT_FALSE(browser.openUrl(address)) << address;
    }
    EXPECT_TRUE(browser.opened().empty());
    // One log line per refused address, so an entry that is refused silently, or reported twice,
    // fails here.
    EXPECT_EQ(lines->count("Browser: refused to open"), std::size(kRefused));
    EXPECT_FALSE(lines->contains("\nprivacy"));  // no raw control characters reach the log

    for (const char* address : kAccepted) EXPECT_TRUE(browser.openUrl(address)) << address;
    EXPECT_EQ(browser.opened(), std::vector<std::string>(std::begin(kAccepted), std::end(kAccepted)));
}

TEST(Browser, DesktopOpenerGetsTheAddressAsItsOnlyArgument) {
    const zarbotest::TempFolder temp{"zarbo-browser"};
    // A stand-in for xdg-open that writes down the arguments it was given.
    const fs::path opener = temp.file("opener");
    const fs::path out = temp.file("arguments");
    // The script writes the argument count, then each argument on its own line. It writes to a
    // ".part" file and renames it, so once the final name exists its content is complete and the
    // polling loops below can't read half of it.
    std::ofstream(opener) << "#!/bin/sh\n"
                          << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << out.string()
                          << ".part' && mv '" << out.string() << ".part' '" << out.string() << "'\n";
    ::chmod(opener.c_str(), 0755);

    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    engine::Application app;
    services::installUrlOpener(app, std::make_shared<services::DesktopBrowser>(log, opener.string()));

    // A refused address starts nothing.
    EXPECT_FALSE(app.openURL("; rm -rf ~"));
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    // An opener started by mistake would run in its own process, so its file could appear a little
    // later; the pause gives it time to show up.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(out));

    // Characters a shell would act on arrive untouched, in one argument.
    const std::string address =
        "https://example.org/privacy?a=1&b=$(touch${IFS}" + temp.file("pwned") + ");c='`x`'|d";
    ASSERT_TRUE(app.openURL(address));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(zarbotest::readText(out), "1\n" + address + "\n");
    // A shell expanding the address would have run the touch and created this file. ${IFS} would
    // become the separating space there, which keeps a literal space out of the address.
    EXPECT_FALSE(fs::exists(temp.file("pwned")));

    // Without this the next loop would end at once on the first run's file and read the old
    // address.
    fs::remove(out);
    ASSERT_TRUE(app.openURL("https://example.org/privacy"));
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline + 10s) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(zarbotest::readText(out), "1\nhttps://example.org/privacy\n");
}

// The address itself is acceptable, so the false result comes from the failed start and not from
// the address check.
TEST(Browser, AMissingOpenerIsReportedNotFatal) {
    engine::Log log;
    auto lines = std::make_shared<engine::MemoryLogSink>();
    log.addSink(lines);
    services::DesktopBrowser browser(log, "/nonexistent/zarbo-opener");
    EXPECT_FALSE(browser.openUrl("https://example.org/privacy"));
    EXPECT_TRUE(lines->contains(engine::LogLevel::Warning, "Browser: could not start /nonexistent/zarbo-opener"));
}
