#pragma once
// The platform's local notifications: reminders the game leaves with the
// device when it goes into the background, shown at their fire time whether
// the game still runs or not. One channel carries them; the player's
// permission to post them can be read and asked for.
//
// Here: the interface, the book of scheduled notifications that every
// implementation keeps in the data folder (so that a later run, or a timer
// that fires with the game closed, finds them), the local implementation
// that only keeps that book, and a scripted one for tests. The desktop's own
// notification service is reached by DesktopNotifications (D-Bus).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace services {

// The player's permission to post notifications.
enum class NotificationPermission { NotRequested, Allowed, Denied, DeniedForGood, RequestPending };

// What the player sees of one kind of notification, and how much it may
// intrude.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;            // none 0, low 2, default 3, high 4
    int lockScreenVisibility = 0;  // secret -1, private 0, public 1
    bool bypassDoNotDisturb = false;
    bool badge = false;
    bool lights = false;
    bool vibration = false;
};

// One notification to show at `fireTime`.
struct NotificationRequest {
    std::string channel;
    std::string title;
    std::string text;
    std::int64_t fireTime = 0;  // seconds since 1970-01-01 00:00 UTC
};

class Notifications {
public:
    virtual ~Notifications() = default;
    // Registers (or updates) a channel; notifications name it.
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual NotificationPermission permission() const = 0;
    // Asks the player for a platform permission; permission() tells the
    // answer once it comes.
    virtual void requestPermission(const std::string& name) = 0;
    // Schedules one notification; returns its identifier.
    virtual std::int32_t schedule(const NotificationRequest& request) = 0;
    // Takes every notification of the game away, scheduled or shown.
    virtual void cancelAll() = 0;
};

// ---- The book of scheduled notifications, in the data folder ----

// One notification as the book keeps it: what to show and when, and where
// it was put, so that a cancel can take it back from there.
struct BookedNotification {
    std::int32_t id = 0;
    NotificationRequest request;
    std::string timer;       // the service manager's timer unit that posts it, if any
    std::uint32_t shown = 0;  // the desktop's identifier once it was posted, if it was
};

struct NotificationBook {
    std::int32_t next = 1;  // the identifier of the next notification
    std::vector<BookedNotification> notifications;

    const BookedNotification* find(std::int32_t id) const;
    BookedNotification* find(std::int32_t id);
};

inline constexpr const char* kNotificationFileName = "notifications.json";
// dataFolder + "/notifications.json".
std::string notificationFilePath(const std::string& dataFolder);

// The book's text (JSON) and back. A text that is not a book gives nothing
// and says why in `error`.
std::string notificationBookText(const NotificationBook& book);
std::optional<NotificationBook> parseNotificationBook(std::string_view text, std::string& error);

// The book in its file, shared by the game and the short runs that post a
// notification at its time: each change reads the file, changes it and
// writes it back whole, under a lock that the other processes respect. A
// missing file is an empty book; a damaged one is logged and read as empty
// (a reminder is nothing the player earned).
class NotificationFile {
public:
    NotificationFile(engine::Log& log, std::string path);

    NotificationBook read();
    // False when the book could not be written back (logged).
    bool update(const std::function<void(NotificationBook&)>& change);

    const std::string& path() const { return path_; }

private:
    NotificationBook readUnlocked();
    bool writeUnlocked(const NotificationBook& book);

    engine::Log& log_;
    std::string path_;
    bool failing_ = false;
};

// ---- The local implementation: the book only ----

// Keeps every scheduled notification in the book and shows none: the layer
// of headless runs, which must never post to a real desktop.
class KeptNotifications : public Notifications {
public:
    KeptNotifications(engine::Log& log, std::string path);

    void registerChannel(const NotificationChannel& channel) override;
    NotificationPermission permission() const override { return NotificationPermission::Allowed; }
    void requestPermission(const std::string& name) override;
    std::int32_t schedule(const NotificationRequest& request) override;
    void cancelAll() override;

    NotificationFile& file() { return file_; }

private:
    engine::Log& log_;
    NotificationFile file_;
    bool said_ = false;
};

// ---- Scripted, for tests ----

// Records what the game asks and holds the scheduled notifications in
// memory; the test sets the permission and answers a request.
class ScriptedNotifications : public Notifications {
public:
    struct Scheduled {
        std::int32_t id;
        NotificationRequest request;
    };

    void registerChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    NotificationPermission permission() const override { return status; }
    void requestPermission(const std::string& name) override;
    std::int32_t schedule(const NotificationRequest& request) override;
    void cancelAll() override;

    // The player answers the request that is pending.
    void answer(NotificationPermission answer) { status = answer; }

    NotificationPermission status = NotificationPermission::Allowed;
    std::vector<NotificationChannel> channels;
    std::vector<std::string> requests;  // the permissions asked for
    std::vector<Scheduled> scheduled;   // pending now
    std::vector<Scheduled> everScheduled;
    int cancels = 0;
    std::int32_t nextId = 1;
};

}  // namespace services
