#pragma once
// The network time client: a single SNTP request (NTP version 3 client
// packet) over UDP to a time server, answered with whole seconds since
// 1900-01-01 00:00 UTC. Blocking; the game runs it on a worker thread.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace net {

// Size of the request and of the reply the client reads.
inline constexpr std::size_t kPacketSize = 48;
using Packet = std::array<std::uint8_t, kPacketSize>;

// The request: leap indicator 0, version 3, mode 3 (client); the rest zero.
Packet makeRequest();

// Network time from a reply: the transmit timestamp (bytes 40 to 47, big-endian
// seconds and 2^-32 fractions), in unsigned 64-bit arithmetic, as milliseconds
// seconds * 1000 + ((fraction * 1000) >> 32), then whole seconds. No epoch
// conversion, no round-trip correction. 0 when the timestamp bytes are zero.
std::int64_t networkTimeFromReply(const Packet& reply);

enum class TimeFailure {
    None,
    BadServer,      // empty host or port out of range
    NotResolved,    // the name service found no IPv4 address
    Socket,         // socket, connect, option or send failed
    NoReply,        // nothing came back within the timeout, or the receive failed
    ShortReply,     // fewer than 48 bytes came back
    NoTime,         // the reply carried a zero transmit timestamp
};

const char* timeFailureName(TimeFailure failure);

struct TimeResult {
    // Seconds since 1900-01-01 00:00 UTC; 0 when unknown.
    std::int64_t networkTime = 0;
    TimeFailure failure = TimeFailure::None;
    // What went wrong, with the server and the system's reason.
    std::string reason;

    bool ok() const { return failure == TimeFailure::None && networkTime > 0; }
};

struct TimeServer {
    std::string host = "pool.ntp.org";
    int port = 123;
};

// Resolves `server.host` (IPv4, the first address), connects a UDP socket to
// it so that only that address and port can answer, sends the request and
// waits at most `timeout` for the reply. The socket is closed in every case.
TimeResult fetchNetworkTime(const TimeServer& server,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

}  // namespace net
