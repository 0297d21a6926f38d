#pragma once
// A small time server of the test's own: a thread with a UDP socket on the
// loopback address that answers each request the way the test asks. Its
// replies are proper ones (mode 4, stratum 2, the request's transmit
// timestamp echoed) unless the test edits them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/net/SntpClient.h"

namespace nettest {

// A time the game believes: noon UTC of the second day after this build.
inline std::int64_t testTime() { return (net::buildTime() / 86400 + 2) * 86400 + 43200; }

class FakeTimeServer {
public:
    enum class Mode {
        Answer,         // a 48-byte reply with the set transmit timestamp
        Short,          // a 20-byte reply
        Silent,         // no reply at all
        FromOtherPort,  // the proper reply, sent from a second socket
    };

    FakeTimeServer() {
        socket_ = openSocket();
        other_ = openSocket();
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FakeTimeServer() {
        stop_ = true;
        thread_.join();
        ::close(socket_);
        ::close(other_);
    }
    FakeTimeServer(const FakeTimeServer&) = delete;
    FakeTimeServer& operator=(const FakeTimeServer&) = delete;

    int port() const { return port_; }
    void setMode(Mode mode) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
    }
    void setTimestamp(std::uint32_t seconds, std::uint32_t fraction) {
        std::lock_guard lock(mutex_);
        seconds_ = seconds;
        fraction_ = fraction;
    }
    // Changes each reply after it is made (the request is at hand to echo).
    using Edit = std::function<void(std::vector<std::uint8_t>& reply, const std::vector<std::uint8_t>& request)>;
    void setEdit(Edit edit) {
        std::lock_guard lock(mutex_);
        edit_ = std::move(edit);
    }
    // Requests received so far.
    int requests() const { return requests_.load(); }
    // Replies sent so far (from either socket).
    int replies() const { return replies_.load(); }
    std::vector<std::uint8_t> lastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    static int openSocket() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("fake time server: no socket");
        return fd;
    }

    void run() {
        while (!stop_) {
            pollfd p{socket_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            std::uint8_t buffer[512];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) continue;
            Mode mode;
            std::vector<std::uint8_t> reply(48, 0);
            {
                std::lock_guard lock(mutex_);
                lastRequest_.assign(buffer, buffer + n);
                mode = mode_;
                reply[0] = 0x1C;  // version 3, mode 4 (server)
                reply[1] = 2;
                for (int i = 0; i < 4; ++i) {
                    reply[static_cast<std::size_t>(40 + i)] = static_cast<std::uint8_t>(seconds_ >> (24 - 8 * i));
                    reply[static_cast<std::size_t>(44 + i)] = static_cast<std::uint8_t>(fraction_ >> (24 - 8 * i));
                }
                // The originate timestamp: the request's transmit timestamp.
                for (std::size_t i = 0; i < 8 && 40 + i < lastRequest_.size(); ++i) reply[24 + i] = lastRequest_[40 + i];
                if (edit_) edit_(reply, lastRequest_);
            }
            ++requests_;
            if (mode == Mode::Silent) continue;
            if (mode == Mode::Short) reply.resize(20);
            const int via = mode == Mode::FromOtherPort ? other_ : socket_;
            if (::sendto(via, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length) > 0)
                ++replies_;
        }
    }

    int socket_ = -1;
    int other_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> replies_{0};
    mutable std::mutex mutex_;
    Mode mode_ = Mode::Answer;
    std::uint32_t seconds_ = static_cast<std::uint32_t>(testTime());
    std::uint32_t fraction_ = 1u << 31;
    std::vector<std::uint8_t> lastRequest_;
    Edit edit_;
    std::thread thread_;
};

}  // namespace nettest
