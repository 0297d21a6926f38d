#include "platform/net/SntpClient.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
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
        case TimeFailure::NoTime: return "no time in reply";
    }
    return "unknown";
}

Packet makeRequest() {
    Packet p{};
    p[0] = 0x1B;
    return p;
}

std::int64_t networkTimeFromReply(const Packet& reply) {
    const std::uint64_t seconds = readBigEndian32(reply, 40);
    const std::uint64_t fraction = readBigEndian32(reply, 44);
    const std::uint64_t millis = seconds * 1000 + ((fraction * 1000) >> 32);
    return static_cast<std::int64_t>(millis / 1000);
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

    Packet buffer = makeRequest();
    if (::send(socket.fd(), buffer.data(), buffer.size(), 0) != static_cast<ssize_t>(buffer.size()))
        return failed(TimeFailure::Socket, "could not send to " + where + ": " + systemReason(errno));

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

    TimeResult result;
    result.networkTime = networkTimeFromReply(buffer);
    if (result.networkTime <= 0) return failed(TimeFailure::NoTime, "reply from " + where + " carries no time");
    return result;
}

}  // namespace net
