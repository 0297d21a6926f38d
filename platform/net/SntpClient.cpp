#include "platform/net/SntpClient.h"

#include <atomic>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <random>
#include <system_error>

namespace net {

namespace {

// A socket closed when it goes out of scope, whichever way the fetch ends.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::uint32_t readBigEndian32(const Packet& p, std::size_t at) {
    return (std::uint32_t{p[at]} << 24) | (std::uint32_t{p[at + 1]} << 16) | (std::uint32_t{p[at + 2]} << 8) |
           std::uint32_t{p[at + 3]};
}

std::uint64_t readBigEndian64(const Packet& p, std::size_t at) {
    return (std::uint64_t{readBigEndian32(p, at)} << 32) | readBigEndian32(p, at + 4);
}

// A fresh transmit timestamp for every request. It is no clock reading (the
// server needs none, and the device's clock is no business of the server's):
// what matters is that no one off the path can guess what the reply must echo.
std::uint64_t freshNonce() {
    std::uint64_t nonce = 0;
    try {
        std::random_device device;
        nonce = (std::uint64_t{device()} << 32) | device();
    } catch (const std::exception&) {
        // No entropy source: the steady clock's nanoseconds still differ per request.
        nonce = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
                0x9E3779B97F4A7C15ull;
    }
    return nonce == 0 ? 1 : nonce;
}

// The four characters of a kiss code (bytes 12 to 15), printable or '?'.
std::string kissCode(const Packet& p) {
    std::string code;
    for (std::size_t i = 12; i < 16; ++i) code += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return code;
}

TimeResult failed(TimeFailure failure, std::string reason) {
    TimeResult r;
    r.failure = failure;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

const char* timeFailureName(TimeFailure failure) {
    switch (failure) {
        case TimeFailure::None: return "none";
        case TimeFailure::BadServer: return "bad server";
        case TimeFailure::NotResolved: return "not resolved";
        case TimeFailure::Socket: return "socket error";
        case TimeFailure::NoReply: return "no reply";
        case TimeFailure::ShortReply: return "short reply";
        case TimeFailure::BadReply: return "bad reply";
        case TimeFailure::NotOurs: return "not our reply";
        case TimeFailure::KissOfDeath: return "kiss-of-death";
        case TimeFailure::Unsynchronised: return "server not synchronised";
        case TimeFailure::NoTime: return "no time in reply";
        case TimeFailure::BeforeBuild: return "time before the build";
    }
    return "unknown";
}

namespace {
// Set once, before a replay's first scene, on the main thread.
std::atomic<std::int64_t> replayedBuildTime{0};
}  // namespace

std::int64_t buildTime() {
    const std::int64_t replayed = replayedBuildTime.load(std::memory_order_relaxed);
    return replayed > 0 ? replayed : static_cast<std::int64_t>(ZARBO_BUILD_UNIX_TIME) + kNtpToUnixSeconds;
}

void replayBuildTime(std::int64_t ntpSeconds) { replayedBuildTime.store(ntpSeconds, std::memory_order_relaxed); }

Packet makeRequest(std::uint64_t nonce) {
    Packet p{};
    p[0] = 0x1B;
    for (std::size_t i = 0; i < 8; ++i) p[kTransmitAt + i] = static_cast<std::uint8_t>(nonce >> (56 - 8 * i));
    return p;
}

std::uint64_t transmitStamp(const Packet& packet) { return readBigEndian64(packet, kTransmitAt); }

std::int64_t networkTimeFromReply(const Packet& reply, std::int64_t pivot) {
    const std::uint64_t seconds = readBigEndian32(reply, kTransmitAt);
    const std::uint64_t fraction = readBigEndian32(reply, kTransmitAt + 4);
    const std::uint64_t millis = seconds * 1000 + ((fraction * 1000) >> 32);
    // The seconds field holds the time modulo one era; the era is the one
    // within half an era (68 years) of the pivot.
    std::int64_t t = static_cast<std::int64_t>(millis / 1000) + (pivot / kEraSeconds) * kEraSeconds;
    if (t < pivot - kEraSeconds / 2) t += kEraSeconds;
    else if (t >= pivot + kEraSeconds / 2) t -= kEraSeconds;
    return t;
}

TimeResult readReply(const Packet& reply, const Packet& request, const std::string& where, std::int64_t floor) {
    const int leap = reply[0] >> 6;
    const int version = (reply[0] >> 3) & 7;
    const int mode = reply[0] & 7;
    const int stratum = reply[1];
    const std::string from = "reply from " + where;
    // Whether this is an answer at all, and to this request, comes first: a
    // kiss that does not echo our request may come from anyone.
    if (mode != 4) return failed(TimeFailure::BadReply, from + " is no server reply (mode " + std::to_string(mode) + ")");
    if (version != 3 && version != 4)
        return failed(TimeFailure::BadReply, from + " has NTP version " + std::to_string(version));
    if (readBigEndian64(reply, kOriginateAt) != transmitStamp(request))
        return failed(TimeFailure::NotOurs, from + " does not answer our request");
    if (stratum == 0) return failed(TimeFailure::KissOfDeath, from + " is a kiss-of-death (" + kissCode(reply) + ")");
    if (leap == 3) return failed(TimeFailure::Unsynchronised, from + ": the server is not synchronised");
    if (stratum > 15) return failed(TimeFailure::BadReply, from + " has stratum " + std::to_string(stratum));
    if (transmitStamp(reply) == 0) return failed(TimeFailure::NoTime, from + " carries no time");
    TimeResult result;
    result.networkTime = networkTimeFromReply(reply, floor);
    if (result.networkTime < floor)
        return failed(TimeFailure::BeforeBuild, from + " says " + std::to_string(result.networkTime) +
                                                    ", before this build of the game (" + std::to_string(floor) + ")");
    return result;
}

TimeResult fetchNetworkTime(const TimeServer& server, std::chrono::milliseconds timeout) {
    const std::string where = server.host + ":" + std::to_string(server.port);
    if (server.host.empty() || server.port < 1 || server.port > 65535)
        return failed(TimeFailure::BadServer, "time server '" + where + "' is not a host and port");

    // The host and port go to the name service as plain arguments, nothing else.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(server.port);
    const int gai = ::getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found);
    AddrInfoList addresses(found);
    if (gai != 0) {
        const std::string why = gai == EAI_SYSTEM ? systemReason(errno) : ::gai_strerror(gai);
        return failed(TimeFailure::NotResolved, "time server " + where + " not resolved: " + why);
    }
    if (!addresses) return failed(TimeFailure::NotResolved, "time server " + where + " has no IPv4 address");
    const addrinfo& first = *addresses;

    Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    if (!socket.valid()) return failed(TimeFailure::Socket, "no UDP socket: " + systemReason(errno));
    // Connected: the system drops datagrams from any other address or port.
    if (::connect(socket.fd(), first.ai_addr, first.ai_addrlen) != 0)
        return failed(TimeFailure::Socket, "could not connect to " + where + ": " + systemReason(errno));

    // A zero timeout would mean "wait for ever" to the system.
    const long long ms = timeout.count() < 1 ? 1 : timeout.count();
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    if (::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        return failed(TimeFailure::Socket, "could not set the receive timeout: " + systemReason(errno));

    const Packet request = makeRequest(freshNonce());
    if (::send(socket.fd(), request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return failed(TimeFailure::Socket, "could not send to " + where + ": " + systemReason(errno));

    Packet buffer{};
    ssize_t received;
    do {
        received = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return failed(TimeFailure::NoReply, "no reply from " + where + " within " + std::to_string(ms) + " ms");
        return failed(TimeFailure::NoReply, "no reply from " + where + ": " + systemReason(error));
    }
    // A reply shorter than a whole packet carries no trustworthy timestamp.
    if (static_cast<std::size_t>(received) < kPacketSize)
        return failed(TimeFailure::ShortReply,
                      "reply of " + std::to_string(received) + " bytes from " + where + " is too short");

    return readReply(buffer, request, where);
}

}  // namespace net
