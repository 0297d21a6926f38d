#pragma once
// The network time client: a single SNTP request (NTP version 3 client
// packet) over UDP to a time server, answered with whole seconds since
// 1900-01-01 00:00 UTC. Blocking; the game runs it on a worker thread.
//
// A reply is taken only when it is a server's answer to this very request
// from a synchronised server, carrying a time no earlier than the build of
// the game: the energy and the offers store what it says for good.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace net {

// Size of the request and of the reply the client reads.
inline constexpr std::size_t kPacketSize = 48;
using Packet = std::array<std::uint8_t, kPacketSize>;

// Where the transmit timestamp sits in a packet (seconds, then fraction).
inline constexpr std::size_t kTransmitAt = 40;
// Where a reply echoes the transmit timestamp of the request it answers.
inline constexpr std::size_t kOriginateAt = 24;

// Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01 (the Unix epoch).
inline constexpr std::int64_t kNtpToUnixSeconds = 2208988800;
// Seconds of one NTP era: the 32-bit seconds field wraps in February 2036.
inline constexpr std::int64_t kEraSeconds = std::int64_t{1} << 32;

// When this build of the game was made, in seconds since 1900. No true time
// can be earlier, so no reply saying so is taken.
std::int64_t buildTime();
// A replay of a game recorded on another build plays as that build did: its
// build time in place of this one's (0 puts this build's back).
void replayBuildTime(std::int64_t ntpSeconds);

// The request: leap indicator 0, version 3, mode 3 (client), and a transmit
// timestamp of `nonce` (never zero: the reply must echo it, which is how the
// client tells the answer to its own request from any other datagram).
Packet makeRequest(std::uint64_t nonce);
// The transmit timestamp of a packet, seconds and fraction as one number.
std::uint64_t transmitStamp(const Packet& packet);

// Network time from a reply: the transmit timestamp (bytes 40 to 47, big-endian
// seconds and 2^-32 fractions) as whole seconds (the fraction dropped; no
// round-trip correction), read in the NTP era that puts it nearest to
// `pivot`, so that times after the 2036 wrap of the seconds field come out
// after 2036 and not in 1900.
std::int64_t networkTimeFromReply(const Packet& reply, std::int64_t pivot = buildTime());

enum class TimeFailure {
    None,
    BadServer,       // empty host or port out of range
    NotResolved,     // the name service found no IPv4 address
    Socket,          // socket, connect, option or send failed
    NoReply,         // nothing came back within the timeout, or the receive failed
    ShortReply,      // fewer than 48 bytes came back
    BadReply,        // not a server's reply (mode, version) or a stratum out of range
    NotOurs,         // the reply does not echo our request's transmit timestamp
    KissOfDeath,     // stratum 0: the server tells the client to go away or slow down
    Unsynchronised,  // leap indicator 3: the server itself does not know the time
    NoTime,          // the reply carried a zero transmit timestamp
    BeforeBuild,     // the time lies before this build of the game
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

// Checks a whole 48-byte reply against the request it should answer and
// reads its time (`floor`: no earlier time is taken). `where` names the
// server in the reason.
TimeResult readReply(const Packet& reply, const Packet& request, const std::string& where,
                     std::int64_t floor = buildTime());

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
