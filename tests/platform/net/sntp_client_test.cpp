// The time client against a time server of the test's own and against a
// real NTP server (chrony on the loopback address).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/net/SntpClient.h"
#include "tests/platform/net/FakeTimeServer.h"
#include "tests/support/TestSupport.h"

// Asks for the time over real UDP sockets on the loopback address and checks the time returned, or
// the kind of failure and its reason. Most tests set a timestamp, mode or edit on a
// FakeTimeServer, call net::fetchNetworkTime() and compare the result; the choice of era is tested
// directly on a packet. The last test starts chronyd through Chrony, asks until it answers and
// compares the result with the system clock. Network times here are 64-bit counts of seconds from
// 1900, since 32 bits run out in 2036.
extern char** environ;

using namespace std::chrono_literals;
using nettest::FakeTimeServer;

namespace {

net::TimeServer loopback(int port) { return net::TimeServer{"127.0.0.1", port}; }

}  // namespace

TEST(SntpClient, SendsOneClientRequestAndReadsTheTransmitTimestamp) {
    FakeTimeServer server;
    // Two days past the build, so the client's check against the build time lets it through.
    const std::int64_t t = nettest::testTime();
    server.setTimestamp(static_cast<std::uint32_t>(t), 1u << 31);  // and a half second, which is dropped
    // The server stores the request before it sends the reply, so after a successful fetch
    // lastRequest() holds this very request.
    const net::TimeResult r = net::fetchNetworkTime(loopback(server.port()), 2000ms);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(r.networkTime, t);

    // Leap indicator 0, version 3, client; nothing but a transmit timestamp
    // for the reply to echo, fresh for every request.
    const auto request = server.lastRequest();
    ASSERT_EQ(request.size(), 48u);
    // 0x1B is 00 011 011 in binary: two bits of leap indicator, three of version, three of mode.
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 1; i < 40; ++i) EXPECT_EQ(request[i], 0) << "byte " << i;
    const std::vector<std::uint8_t> stamp(request.begin() + 40, request.end());
    // A zero stamp would be matched by any reply that leaves its originate field empty.
    EXPECT_NE(stamp, std::vector<std::uint8_t>(8, 0));
    ASSERT_TRUE(net::fetchNetworkTime(loopback(server.port()), 2000ms).ok());
    const auto second = server.lastRequest();
    EXPECT_NE(std::vector<std::uint8_t>(second.begin() + 40, second.end()), stamp);
}

TEST(SntpClient, TimestampIsReadInTheEraNearestTheBuild) {
    // pivot is the moment the era is chosen around, and expected is the full count from 1900.
    struct Case {
        std::uint32_t seconds, fraction;
        std::int64_t pivot, expected;
    };
    // 4294967296 seconds, one full turn of the 32-bit field. For 100000000 near 4200000000, era 0
    // is 4100000000 s away but era 1, at 4394967296, only 194967296 s, so era 1 is right.
    constexpr std::int64_t kEra = std::int64_t{1} << 32;
    const Case cases[] = {
        {3900000000u, 1u << 31, 3900000000, 3900000000},  // the half second is dropped
        {3900000000u, 1u << 31, 4000000000, 3900000000},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 4000000000, 4294967295},  // the last second of era 0, 999 ms dropped
        // After the seconds field wraps in February 2036 the time goes on in era 1.
        {0u, 0u, 4000000000, kEra},
        {1u, 0u, 4000000000, kEra + 1},
        {100000000u, 0u, 4200000000, kEra + 100000000},
        // A build made after the wrap still reads a late era-0 time as such.
        {4200000000u, 0u, kEra + 10, 4200000000},
    };
    for (const auto& c : cases) {
        // Only the transmit timestamp is filled in and the rest stays zero, so the result can
        // depend on nothing but that field and the pivot.
        net::Packet reply{};
        for (int i = 0; i < 4; ++i) {
            // Both halves go out with the high byte first: 100000000 is 0x05F5E100 and becomes 05
            // F5 E1 00 in bytes 40 to 43.
            reply[static_cast<std::size_t>(40 + i)] = static_cast<std::uint8_t>(c.seconds >> (24 - 8 * i));
            reply[static_cast<std::size_t>(44 + i)] = static_cast<std::uint8_t>(c.fraction >> (24 - 8 * i));
        }
        EXPECT_EQ(net::networkTimeFromReply(reply, c.pivot), c.expected)
            << c.seconds << " s + " << c.fraction << " near " << c.pivot;
    }
}

// Every reply a server of our own can send, and what the client makes of
// it. Only a synchronised server's answer to this very request, with a time
// after the build, gives a time.
TEST(SntpClient, RepliesAreCheckedBeforeTheirTimeIsTaken) {
    using Bytes = std::vector<std::uint8_t>;
    // Also the timestamp a new FakeTimeServer sends by default, so an edit that leaves bytes 40 to
    // 43 alone still carries a good time.
    const std::int64_t good = nettest::testTime();
    auto setSeconds = [](Bytes& r, std::uint32_t s) {
        for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(40 + i)] = static_cast<std::uint8_t>(s >> (24 - 8 * i));
    };
    struct Case {
        const char* name;
        // Called on the server's thread once the header, timestamps and echo are in place, so each
        // case needs to spoil or change only what it is about.
        std::function<void(Bytes&, const Bytes&)> edit;
        net::TimeFailure expected;
        // Stays 0 for the failures, which must not hand out a time.
        std::int64_t time = 0;
    };
    // The first byte packs leap, version and mode. 0x64 is 01 100 100, leap 1, version 4, server
    // mode; 0x3C is 00 111 100, version 7; 0xDC is 11 011 100, leap 3, which means the clock is
    // not synchronised. The kiss-of-death case has that leap value too, so its stratum of 0 must
    // decide the result.
    const Case cases[] = {
        {"a proper reply", [](Bytes&, const Bytes&) {}, net::TimeFailure::None, good},
        {"version 4, stratum 15, leap second announced",
         [](Bytes& r, const Bytes&) { r[0] = 0x64, r[1] = 15; }, net::TimeFailure::None, good},
        {"48 random bytes",
         [](Bytes& r, const Bytes&) {
             // A fixed seed makes the same bytes on every run, as the standard fixes this
             // generator's output.
             std::mt19937 random(7);
             for (auto& b : r) b = static_cast<std::uint8_t>(random());
             // Keeps the leap and version bits and forces the mode to 5, so the outcome does not
             // hang on the random low bits.
             r[0] = (r[0] & 0xF8) | 5;  // not even a server's mode
         },
         net::TimeFailure::BadReply},
        {"48 random bytes shaped like a reply",
         [](Bytes& r, const Bytes&) {
             // With a valid first byte and stratum set afterwards, the random bytes 24 to 31 are
             // what gives the reply away: they don't echo the request.
             std::mt19937 random(11);
             for (auto& b : r) b = static_cast<std::uint8_t>(random());
             r[0] = 0x1C, r[1] = 3;
         },
         net::TimeFailure::NotOurs},
        {"client mode", [](Bytes& r, const Bytes&) { r[0] = 0x1B; }, net::TimeFailure::BadReply},
        {"broadcast mode", [](Bytes& r, const Bytes&) { r[0] = 0x1D; }, net::TimeFailure::BadReply},
        {"version 0", [](Bytes& r, const Bytes&) { r[0] = 0x04; }, net::TimeFailure::BadReply},
        {"version 7", [](Bytes& r, const Bytes&) { r[0] = 0x3C; }, net::TimeFailure::BadReply},
        {"originate not echoed", [](Bytes& r, const Bytes&) { std::fill(r.begin() + 24, r.begin() + 32, 0); },
         net::TimeFailure::NotOurs},
        {"originate off by one fraction", [](Bytes& r, const Bytes&) { r[31] ^= 1; }, net::TimeFailure::NotOurs},
        {"kiss-of-death",
         [](Bytes& r, const Bytes&) {
             r[0] = 0xDC, r[1] = 0;
             r[12] = 'R', r[13] = 'A', r[14] = 'T', r[15] = 'E';
         },
         net::TimeFailure::KissOfDeath},
        {"not synchronised", [](Bytes& r, const Bytes&) { r[0] = 0xDC; }, net::TimeFailure::Unsynchronised},
        {"stratum 16", [](Bytes& r, const Bytes&) { r[1] = 16; }, net::TimeFailure::BadReply},
        {"stratum 255", [](Bytes& r, const Bytes&) { r[1] = 255; }, net::TimeFailure::BadReply},
        {"zero transmit timestamp", [](Bytes& r, const Bytes&) { std::fill(r.begin() + 40, r.end(), 0); },
         net::TimeFailure::NoTime},
        // Half an era before the build, which lies well after 1968.
        {"a time in 1970",
         [&](Bytes& r, const Bytes&) { setSeconds(r, static_cast<std::uint32_t>(net::kNtpToUnixSeconds + 5)); },
         net::TimeFailure::BeforeBuild},
        {"a day before the build",
         [&](Bytes& r, const Bytes&) { setSeconds(r, static_cast<std::uint32_t>(net::buildTime() - 86400)); },
         net::TimeFailure::BeforeBuild},
        // One second after 1900 in era 0 is one second after the 2036 wrap: a
        // time in the future, read in its own era, not a time in 1900.
        {"1 s into the next era", [&](Bytes& r, const Bytes&) { setSeconds(r, 1); }, net::TimeFailure::None,
         net::kEraSeconds + 1},
    };
    // Declared after setSeconds, which some edits hold by reference, so the server's thread is
    // joined before that lambda goes.
    FakeTimeServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setEdit(c.edit);
        const net::TimeResult r = net::fetchNetworkTime(loopback(server.port()), 1000ms);
        EXPECT_EQ(r.failure, c.expected) << net::timeFailureName(r.failure) << ": " << r.reason;
        EXPECT_EQ(r.networkTime, c.time);
        // ok() and the failure code must agree in both directions.
        EXPECT_EQ(r.ok(), c.expected == net::TimeFailure::None);
        if (!r.ok()) {
            EXPECT_FALSE(r.reason.empty());
        }
    }
}

TEST(SntpClient, FailuresLeaveTheTimeUnknown) {
    struct Case {
        const char* name;
        FakeTimeServer::Mode mode;
        std::uint32_t seconds;
        net::TimeFailure expected;
    };
    const Case cases[] = {
        {"short reply", FakeTimeServer::Mode::Short, 3900000000u, net::TimeFailure::ShortReply},
        {"silence", FakeTimeServer::Mode::Silent, 3900000000u, net::TimeFailure::NoReply},
        // The connected socket never reads what another port sends.
        {"reply from another port", FakeTimeServer::Mode::FromOtherPort, 3900000000u, net::TimeFailure::NoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts the request and reply counts at 0.
        FakeTimeServer server;
        server.setMode(c.mode);
        server.setTimestamp(c.seconds, 0);
        const auto started = std::chrono::steady_clock::now();
        const net::TimeResult r = net::fetchNetworkTime(loopback(server.port()), 300ms);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.networkTime, 0);
        EXPECT_EQ(r.failure, c.expected) << r.reason;
        EXPECT_FALSE(r.reason.empty());
        // One fetch sends one request, with no second try after a failure.
        EXPECT_EQ(server.requests(), 1);
        if (c.mode == FakeTimeServer::Mode::FromOtherPort) {
            EXPECT_EQ(server.replies(), 1);  // it was sent, and not taken
            // The client must wait out its 300 ms rather than give up when the stray reply
            // arrives; 50 ms are left as slack.
            EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
        }
    }
}

TEST(SntpClient, UnresolvableHostsAndBadServersFailAtOnce) {
    // The .invalid ending is reserved and never resolves, so this holds on any network.
    EXPECT_EQ(net::fetchNetworkTime({"nonexistent.invalid", 123}, 300ms).failure, net::TimeFailure::NotResolved);
    EXPECT_EQ(net::fetchNetworkTime({"", 123}, 300ms).failure, net::TimeFailure::BadServer);
    EXPECT_EQ(net::fetchNetworkTime({"127.0.0.1", 0}, 300ms).failure, net::TimeFailure::BadServer);
    // Cut to 16 bits, 70000 would become the valid port 4464, so the range has to be checked on
    // the full number.
    EXPECT_EQ(net::fetchNetworkTime({"127.0.0.1", 70000}, 300ms).failure, net::TimeFailure::BadServer);
    // Only IPv4 addresses are taken.
    EXPECT_EQ(net::fetchNetworkTime({"::1", 123}, 300ms).failure, net::TimeFailure::NotResolved);
}

TEST(SntpClient, EverySocketIsClosed) {
    // The folder iterator holds a descriptor of its own and counts it, but it does so in both
    // counts, so the comparison still holds.
    auto openDescriptors = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    FakeTimeServer server;
    // Taken once the server has opened its two sockets, which stay open until the end of the test.
    const int before = openDescriptors();
    // Covers a good reply, a refused one and a timeout; the results don't matter here, only that
    // each way out closes its socket.
    for (auto mode : {FakeTimeServer::Mode::Answer, FakeTimeServer::Mode::Short, FakeTimeServer::Mode::Silent}) {
        server.setMode(mode);
        net::fetchNetworkTime(loopback(server.port()), 100ms);
    }
    net::fetchNetworkTime({"nonexistent.invalid", 123}, 100ms);
    EXPECT_EQ(openDescriptors(), before);
}

// ---- A real NTP server ----

namespace {

// Looks in fixed folders because the sbin ones are often not on a user's PATH. The first
// executable match wins, and an empty string tells the caller to skip the test.
std::string findChronyd() {
    for (const char* dir : {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/bin"}) {
        const std::string path = std::string(dir) + "/chronyd";
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// A UDP port on the loopback address that nothing holds right now.
int freeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // sin_port stays 0, which makes bind() pick a free port; getsockname() then writes that port
    // back into the same variable.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// chronyd serving time on 127.0.0.1:port, run in the foreground and stopped
// by its process id.
class Chrony {
public:
    Chrony(const std::string& program, int port) {
        const auto config = dir_ / "chrony.conf";
        // "local stratum 10" lets chronyd serve its own clock with no source above it; otherwise
        // the client would get an unsynchronised reply. The command ports are turned off and the
        // pid file kept in this folder, so a chronyd already running on the machine doesn't get in
        // the way.
        std::ofstream(config) << "port " << port << "\n"
                              << "bindaddress 127.0.0.1\n"
                              << "allow 127.0.0.1\n"
                              << "local stratum 10\n"
                              << "cmdport 0\n"
                              << "bindcmdaddress /\n"
                              << "pidfile " << (dir_ / "chronyd.pid").string() << "\n";
        const std::string output = (dir_ / "chronyd.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must follow the open above, as it copies descriptor 1 to 2 as it is at that moment,
        // sending both outputs to the log.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // -x leaves the system clock alone, -d keeps the process in the foreground so that pid_ is
        // the server itself, and -t 60 ends it after a minute even if the destructor never runs.
        std::vector<std::string> args = {program, "-x", "-d", "-t", "60", "-f", config.string()};
        // As root it would drop to its own user, which cannot write here.
        if (::geteuid() == 0) args.insert(args.begin() + 1, {"-u", "root"});
        // Holds pointers into the strings of args, so args must not change from here on. The list
        // has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn() returns an error number, and pid_ is not reliable after a failure, so it
        // is set back to -1.
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Chrony() {
        // The test matters: kill() with -1 would signal every process the user may signal. Waiting
        // afterwards leaves no zombie and lets chronyd finish before the folder is removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    // Says only that the process was created, not that it accepted its configuration or answers
    // yet.
    bool started() const { return pid_ > 0; }
    bool running() {
        int status = 0;
        // With WNOHANG, waitpid() returns 0 while the child runs; its pid after it has ended, or
        // -1 on an error, both count as not running.
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    std::string output() const { return zarbotest::readText(dir_ / "chronyd.log"); }

private:
    // Declared ahead of dir_, which is initialised from it.
    zarbotest::TempFolder temp_{"zarbo-chrony"};
    const std::filesystem::path dir_ = temp_.path();
    pid_t pid_ = -1;
};

}  // namespace

TEST(SntpClient, RealNtpServerGivesTheTimeOfTheSystemClock) {
    const std::string program = findChronyd();
    if (program.empty()) GTEST_SKIP() << "chronyd is not installed (scripts/install-deps installs chrony)";
    const int port = freeUdpPort();
    Chrony chrony(program, port);
    ASSERT_TRUE(chrony.started());

    // It answers within a few tens of milliseconds of starting.
    net::TimeResult r;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        r = net::fetchNetworkTime(loopback(port), 200ms);
        // A chronyd that has died ends the loop at once instead of using up the 10 seconds.
        if (r.ok() || !chrony.running()) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(r.ok()) << r.reason << "\nchronyd said:\n" << chrony.output();

    constexpr std::int64_t kNtpToUnix = 2208988800;  // seconds from 1900 to 1970
    const std::int64_t unixNow = static_cast<std::int64_t>(std::time(nullptr));
    // The 3 seconds allow for both clocks being cut to whole seconds and for the time between the
    // two readings.
    EXPECT_NEAR(static_cast<double>(r.networkTime - kNtpToUnix), static_cast<double>(unixNow), 3.0);
}
