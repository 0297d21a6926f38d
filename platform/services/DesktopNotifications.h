#pragma once
// Local notifications on a Linux desktop: shown by the desktop's
// notification service (org.freedesktop.Notifications on the user's session
// bus), kept in the book of the data folder until their time.
//
// Where a notification waits for its time:
// - with the user's service manager (systemd --user on the same bus), each
//   one becomes a timer that starts the game's poster program at the fire
//   time, so it shows with the game closed;
// - otherwise the game shows it when due while it still runs, in the
//   background or not.
// The log says which, once. Cancelling takes every notification back from
// wherever it was put: the book, the timers, and the desktop for one already
// shown. Without a session bus the layer keeps the book, shows nothing and
// says so in one log line; the game plays on.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/Notifications.h"

namespace services {

struct DesktopNotificationOptions {
    // The bus to talk to; empty: the user's session bus.
    std::string busAddress;
    // The program and its first arguments that show booked notification
    // ID at its time when the game is closed (ID is added as the last
    // argument), e.g. {"/usr/games/zarbo", "--data-dir", DIR,
    // "--post-notification"}. Empty: no timers.
    std::vector<std::string> postCommand;
    // The application name the desktop shows with each notification.
    std::string appName = "Where's Zarbo";
};

class DesktopNotifications : public Notifications {
public:
    // Where scheduled notifications wait for their time.
    enum class Delivery { Nowhere, Timers, InGame };

    DesktopNotifications(engine::Log& log, const std::string& dataFolder, DesktopNotificationOptions options = {});
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void registerChannel(const NotificationChannel& channel) override;
    // The desktop asks no permission to show notifications.
    NotificationPermission permission() const override { return NotificationPermission::Allowed; }
    void requestPermission(const std::string& name) override;
    std::int32_t schedule(const NotificationRequest& request) override;
    void cancelAll() override;

    // Where they wait; the bus is reached at the first use, so that a game
    // that never opens its window says nothing of notifications.
    Delivery delivery();
    // The timer unit of booked notification `id` in this data folder.
    std::string timerUnitName(std::int32_t id) const;

private:
    struct Bus;
    void connect();
    void waitAndPost();
    bool handToTimer(const BookedNotification& n, std::string& error);

    engine::Log& log_;
    DesktopNotificationOptions options_;
    NotificationFile file_;
    std::string unitPrefix_;
    Delivery delivery_ = Delivery::Nowhere;
    bool connected_ = false;
    std::vector<NotificationChannel> channels_;

    // The bus and the notifications the game itself shows when due; the
    // poster thread and the main thread take turns under the lock.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<Bus> bus_;
    struct Due {
        std::int32_t id;
        std::int64_t fireTime;
    };
    std::vector<Due> due_;
    bool stopping_ = false;
    std::thread poster_;
};

// Shows booked notification `id` of the data folder now and records it in
// the book as shown (the timer's run, with the game closed). False, with a
// log line, when it is no longer booked (it was cancelled) or the desktop
// could not be reached.
bool postBookedNotification(engine::Log& log, const std::string& dataFolder, std::int32_t id,
                            const std::string& busAddress = {}, const std::string& appName = "Where's Zarbo");

}  // namespace services
