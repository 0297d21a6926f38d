/*
 * Books reminders in a file of the data folder and has them shown on the desktop over D-Bus. The
 * first call that needs the bus runs connect, which chooses between timers of the user's service
 * manager and a thread of the game. schedule writes the book first and then creates a timer, or
 * puts the reminder in due_ for waitAndPost to show. postBookedNotification does the same showing
 * for one booked id without a DesktopNotifications object, on a connection of its own. The
 * identifier the desktop gives is written back to the book, so that cancelAll can close what is on
 * the screen. mutex_ covers due_, stopping_ and the use of the bus once the thread runs.
 */
#include "platform/services/DesktopNotifications.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"

namespace services {

namespace {

constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kManagerName = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";
// A desktop that does not answer within this holds the game up no longer.
constexpr std::uint64_t kCallTimeoutMicroseconds = 2'000'000;

std::string reasonOf(int negativeErrno) { return std::strerror(-negativeErrno); }

// The D-Bus error says more than the errno, so it goes first; `r` is used only when the call
// failed without one.
std::string reasonOf(const sd_bus_error& error, int r) {
    if (sd_bus_error_is_set(&error)) return std::string(error.name) + ": " + (error.message ? error.message : "");
    return reasonOf(r);
}

// A connection to a bus, closed when it goes.
struct Connection {
    sd_bus* bus = nullptr;
    // Flushing first sends messages that are still queued, which a plain close could lose.
    ~Connection() {
        if (bus) sd_bus_flush_close_unref(bus);
    }
};

// Opens the user's session bus, or the bus at `address`; 0 or a negative errno.
int openBus(const std::string& address, Connection& c) {
    int r;
    if (address.empty()) {
        r = sd_bus_open_user(&c.bus);
    } else {
        r = sd_bus_new(&c.bus);
        if (r >= 0) r = sd_bus_set_address(c.bus, address.c_str());
        // Marks the connection as one to a bus daemon, not to a single peer, so that it registers
        // there before other calls. It has to be set before the start.
        if (r >= 0) r = sd_bus_set_bus_client(c.bus, 1);
        if (r >= 0) r = sd_bus_start(c.bus);
    }
    // This becomes the limit for calls that give no timeout of their own, such as the sd_bus_call
    // with 0 in handToTimer.
    if (r >= 0) r = sd_bus_set_method_call_timeout(c.bus, kCallTimeoutMicroseconds);
    if (r < 0 && c.bus) {
        sd_bus_flush_close_unref(c.bus);
        // The pointer is cleared so that the destructor of Connection does not release the bus a
        // second time.
        c.bus = nullptr;
    }
    // sd-bus may report success with a positive number; callers get plain 0 for it.
    return r < 0 ? r : 0;
}

// Asks the bus daemon whether the name is taken at this moment. A failed call or an unreadable
// answer counts as no.
bool nameHasOwner(sd_bus* bus, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // sd-bus reads a "b" into an int; a bool here would be overwritten past its end.
    int owned = 0;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "NameHasOwner", &error, &reply, "s", name);
    if (r >= 0 && sd_bus_message_read(reply, "b", &owned) < 0) owned = 0;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r >= 0 && owned;
}

// Shows one notification now; the desktop's identifier for it, or 0 with
// the reason in `why`.
std::uint32_t notify(sd_bus* bus, const std::string& appName, const NotificationRequest& n, std::string& why) {
    // In the argument list below, the 0 after the text is the length of an empty action list and
    // the 1 the number of hints, with urgency as the single one. These counts must match the
    // values that follow, as the compiler does not check them against the signature.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Urgency "normal": the channel's high importance asks to be seen, not
    // to stay on the screen until dismissed as a critical one would.
    const int r = sd_bus_call_method(bus, kNotificationsName, kNotificationsPath, kNotificationsName, "Notify", &error,
                                     &reply, "susssasa{sv}i", appName.c_str(), 0u, "", n.title.c_str(),
                                     n.text.c_str(), 0, 1, "urgency", "y", 1, -1);
    // Stays 0 when the answer cannot be read, so the last line returns 0 for that case too. An
    // identifier of 0 from the desktop is treated as a failure, because 0 means "not shown" to the
    // callers and in the book.
    std::uint32_t id = 0;
    if (r < 0)
        why = reasonOf(error, r);
    else if (sd_bus_message_read(reply, "u", &id) < 0 || id == 0)
        why = "no identifier in the desktop's answer";
    // Reached after success and failure alike; unref accepts the null reply of a failed call.
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return r < 0 ? 0 : id;
}

void closeNotification(sd_bus* bus, std::uint32_t id) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // One the player dismissed already is no failure.
    sd_bus_call_method(bus, kNotificationsName, kNotificationsPath, kNotificationsName, "CloseNotification", &error,
                       nullptr, "u", id);
    sd_bus_error_free(&error);
}

// Stopping the timer unit is what keeps its service from starting later. "replace" lets this job
// take the place of a conflicting one in the queue.
void stopUnit(sd_bus* bus, const std::string& unit) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // A timer that has fired and gone is no failure.
    sd_bus_call_method(bus, kManagerName, kManagerPath, kManagerInterface, "StopUnit", &error, nullptr, "ss",
                       unit.c_str(), "replace");
    sd_bus_error_free(&error);
}

// "2027-03-10 09:30:00 UTC": a calendar time the service manager reads.
std::string calendarTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // A time whose year does not fit gives an empty text, which handToTimer reports as a reason to
    // fall back on the game's own thread.
    if (!::gmtime_r(&t, &utc)) return {};
    char text[40];
    // The zone is written out, so the timer does not depend on the desktop's local time. The usual
    // text is 23 characters long; one that did not fit would give a length of 0 and so an empty
    // string.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return std::string(text, n);
}

// A short name for the data folder, so that two saved games on one desktop
// keep their timers apart.
std::string folderTag(const std::string& folder) {
    std::uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps, so the same folder text gives the same tag in every run. The text
    // itself counts, not the folder it leads to: "/a" and "/a/" get different tags.
    for (unsigned char c : folder) h = (h ^ c) * 16777619u;
    // Eight hexadecimal digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Takes its closing from Connection, so releasing bus_ also closes the session bus.
struct DesktopNotifications::Bus : Connection {};

// Opens no bus and starts no thread; that waits for connect.
DesktopNotifications::DesktopNotifications(engine::Log& log, const std::string& dataFolder,
                                           DesktopNotificationOptions options)
    : log_(log),
      options_(std::move(options)),
      file_(log, notificationFilePath(dataFolder)),
      unitPrefix_("zarbo-notification-" + folderTag(dataFolder) + "-") {
}

DesktopNotifications::~DesktopNotifications() {
    std::size_t left = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the poster cannot test the flag, miss the wake-up and then go to
        // sleep.
        stopping_ = true;
        left = due_.size();
    }
    wake_.notify_all();
    // The thread uses bus_, file_ and log_, so it must have ended before the members are
    // destroyed.
    if (poster_.joinable()) poster_.join();
    if (left > 0)
        log_.log("Notification service: " + std::to_string(left) +
                 " not shown, the game closed before their time (kept in " + file_.path() + ")");
}

void DesktopNotifications::connect() {
    if (connected_) return;
    // Set before the attempt, so a missing bus is tried and logged once. bus_ then stays null, and
    // the other methods go on with the book alone.
    connected_ = true;
    auto bus = std::make_unique<Bus>();
    const int r = openBus(options_.busAddress, *bus);
    if (r < 0) {
        log_.warning("Notification service: no D-Bus session bus (" + reasonOf(r) + "); reminders are kept in " +
                     file_.path() + " and none is shown");
        return;
    }
    // A timer needs a program to start, so an empty postCommand leads to in-game delivery even
    // where a service manager runs.
    if (!options_.postCommand.empty() && nameHasOwner(bus->bus, kManagerName)) {
        delivery_ = Delivery::Timers;
        log_.log("Notification service: handed to the user's service manager as timers, shown at their time with the game "
                 "closed or not");
    } else {
        delivery_ = Delivery::InGame;
        log_.log("Notification service: no user service manager; the game shows them when due while it runs");
    }
    // bus_ has to be in place before the thread starts, as waitAndPost uses it without a null
    // test. The thread runs in Timers mode too, for reminders whose timer was refused.
    bus_ = std::move(bus);
    poster_ = std::thread([this] { waitAndPost(); });
}

DesktopNotifications::Delivery DesktopNotifications::delivery() {
    // delivery_ is settled in connect, so asking for it may open the bus.
    connect();
    return delivery_;
}

std::string DesktopNotifications::timerUnitName(std::int32_t id) const {
    return unitPrefix_ + std::to_string(id) + ".timer";
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
    connect();
    // The desktop has no channels of its own; the game's stay with the layer.
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    // Registering an id again replaces the earlier channel instead of adding a second one.
    channels_.erase(std::remove_if(channels_.begin(), channels_.end(), same), channels_.end());
    channels_.push_back(channel);
}

void DesktopNotifications::requestPermission(const std::string& name) {
    log_.log("Notification service: " + name + " needs no asking on the desktop");
}

// Returns the booked id whichever way the reminder is delivered, also when there is no bus and it
// only stays in the file.
std::int32_t DesktopNotifications::schedule(const NotificationRequest& request) {
    connect();
    // Held to the end, so the poster thread uses neither the bus nor the book while this reminder
    // is set up.
    std::lock_guard<std::mutex> lock(mutex_);
    std::int32_t id = 0;
    // Booked before a timer exists, so that a timer which fires at once finds its entry. The entry
    // starts without a timer name and with `shown` at 0.
    file_.update([&](NotificationBook& book) {
        id = book.next;
        // After 2147483647 the numbering starts again at 1, so the increment cannot overflow.
        book.next = book.next < std::numeric_limits<std::int32_t>::max() ? book.next + 1 : 1;
        book.notifications.push_back({id, request, {}, 0});
    });
    if (!bus_) return id;
    if (delivery_ == Delivery::Timers) {
        BookedNotification n{id, request, timerUnitName(id), 0};
        std::string why;
        if (handToTimer(n, why)) {
            // The timer's name enters the book only once the manager has accepted it, so cancelAll
            // does not try to stop a timer that was refused.
            file_.update([&](NotificationBook& book) {
                if (BookedNotification* b = book.find(id)) b->timer = n.timer;
            });
            return id;
        }
        log_.warning("Notification service: the service manager took no timer for notification " + std::to_string(id) +
                     " (" + why + "); the game shows it when due while it runs");
    }
    // Reached for in-game delivery and for a refused timer; the wake-up makes the poster work out
    // its wait again, as this one may be due first.
    due_.push_back({id, request.fireTime});
    wake_.notify_all();
    return id;
}

bool DesktopNotifications::handToTimer(const BookedNotification& n, std::string& why) {
    const std::string calendar = calendarTime(n.request.fireTime);
    if (calendar.empty()) {
        why = "no calendar time for " + std::to_string(n.request.fireTime);
        return false;
    }
    // A timer starts the service with the same name before the suffix, so the two may differ only
    // there: "...-7.timer" starts "...-7.service".
    const std::string service = unitPrefix_ + std::to_string(n.id) + ".service";
    std::vector<std::string> argv = options_.postCommand;
    // The id goes last: a postCommand of two words and notification 7 make three arguments, the
    // last one "7".
    argv.push_back(std::to_string(n.id));

    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // From here each step runs only while `r` is not negative, so the first failure skips the rest
    // and is the one that reaches `why`.
    int r = sd_bus_message_new_method_call(bus_->bus, &m, kManagerName, kManagerPath, kManagerInterface,
                                           "StartTransientUnit");
    // The timer: once, at the fire time, then gone.
    if (r >= 0) r = sd_bus_message_append(m, "ss", n.timer.c_str(), "fail");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sv)");
    if (r >= 0) r = sd_bus_message_append(m, "(sv)", "Description", "s", "Where's Zarbo: a reminder");
    if (r >= 0) r = sd_bus_message_append(m, "(sv)", "RemainAfterElapse", "b", 0);
    if (r >= 0) r = sd_bus_message_append(m, "(sv)", "TimersCalendar", "a(ss)", 1, "OnCalendar", calendar.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);
    // The service it starts: the poster program, its arguments each on
    // their own (no shell reads them).
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(sv))");
    // Auxiliary units travel in the same call as the timer, so the service does not have to be
    // created separately.
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa(sv)");
    if (r >= 0) r = sd_bus_message_append(m, "s", service.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sv)");
    if (r >= 0) r = sd_bus_message_append(m, "(sv)", "Description", "s", "Where's Zarbo: show a reminder");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", "ExecStart");
    // The containers are opened by hand because the number of arguments is known only at run time,
    // which a fixed append call cannot express.
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sasb");
    // ExecStart takes the program's path first and then the full argument list, so the program
    // appears twice. front() relies on a postCommand that is not empty, which connect requires for
    // Timers.
    if (r >= 0) r = sd_bus_message_append(m, "s", argv.front().c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "s");
    for (const std::string& a : argv)
        if (r >= 0) r = sd_bus_message_append(m, "s", a.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m);  // as
    if (r >= 0) r = sd_bus_message_append(m, "b", 0);  // the poster's failure fails the unit
    // (sasb), a(sasb), the variant, (sv), the service's a(sv), (sa(sv)), a(sa(sv))
    for (int close = 0; close < 7 && r >= 0; ++close) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_call(bus_->bus, m, 0, &error, &reply);
    if (r < 0) why = reasonOf(error, r);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    sd_bus_error_free(&error);
    return r >= 0;
}

void DesktopNotifications::cancelAll() {
    connect();
    std::lock_guard<std::mutex> lock(mutex_);
    NotificationBook taken;
    file_.update([&](NotificationBook& book) {
        // The entries leave the book before the bus is used. A postBookedNotification that
        // finishes afterwards finds its entry gone and closes the notification itself. book.next
        // is left alone, so numbering goes on from where it was.
        taken.notifications = std::move(book.notifications);
        book.notifications.clear();
    });
    // No wake-up is needed: the poster looks at the list again after its wait and finds it empty.
    due_.clear();
    if (!bus_) return;
    for (const BookedNotification& n : taken.notifications) {
        // Both steps can apply to one entry, as the timer's name stays in the book after the
        // notification was shown.
        if (!n.timer.empty()) stopUnit(bus_->bus, n.timer);
        if (n.shown != 0) closeNotification(bus_->bus, n.shown);
    }
}

// Holds the lock except while waiting, so a schedule or cancelAll made during a post waits until
// it is over. Every wait ends in `continue`, because the list, the clock or stopping_ may have
// changed in the meantime.
void DesktopNotifications::waitAndPost() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = std::min_element(due_.begin(), due_.end(),
                                            [](const Due& a, const Due& b) { return a.fireTime < b.fireTime; });
        // Zero or less means the time has come or passed, and the reminder is shown at once.
        const std::int64_t wait = first->fireTime - unixNow();
        if (wait > 0) {
            // Woken early by a new notification, a cancel or the game's end.
            wake_.wait_for(lock, std::chrono::seconds(std::min<std::int64_t>(wait, 3600)));
            continue;
        }
        // Copied first, because the erase makes `first` invalid.
        const std::int32_t id = first->id;
        due_.erase(first);
        // The text comes from the file, since due_ holds only the id and the time.
        const NotificationBook book = file_.read();
        const BookedNotification* n = book.find(id);
        if (!n) continue;  // cancelled meanwhile
        std::string why;
        const std::uint32_t shown = notify(bus_->bus, options_.appName, n->request, why);
        if (shown == 0) {
            log_.warning("Notification service: the desktop did not show notification " + std::to_string(id) + " (" + why +
                         ")");
            // Already taken out of due_, so it is not tried again in this run; its entry stays in
            // the book.
            continue;
        }
        file_.update([&](NotificationBook& b) {
            if (BookedNotification* kept = b.find(id)) kept->shown = shown;
        });
    }
}

// Needs only the data folder and the id, and reads the text from the book. The result is true once
// the desktop has accepted the notification, even if a cancel came in between and it was closed
// again.
bool postBookedNotification(engine::Log& log, const std::string& dataFolder, std::int32_t id,
                            const std::string& busAddress, const std::string& appName) {
    NotificationFile file(log, notificationFilePath(dataFolder));
    const NotificationBook book = file.read();
    const BookedNotification* n = book.find(id);
    if (!n) {
        log.log("Notification service: notification " + std::to_string(id) + " is no longer booked; nothing to show");
        return false;
    }
    Connection bus;
    const int r = openBus(busAddress, bus);
    if (r < 0) {
        log.warning("Notification service: no D-Bus session bus (" + reasonOf(r) + "); notification " + std::to_string(id) +
                    " is not shown");
        return false;
    }
    std::string why;
    const std::uint32_t shown = notify(bus.bus, appName, n->request, why);
    if (shown == 0) {
        log.warning("Notification service: the desktop did not show notification " + std::to_string(id) + " (" + why + ")");
        return false;
    }
    // A cancel that came meanwhile finds it in the book and closes it.
    bool booked = false;
    // The book is looked up a second time because the entry may have been removed since the first
    // read, while the desktop was being asked.
    file.update([&](NotificationBook& b) {
        if (BookedNotification* kept = b.find(id)) {
            kept->shown = shown;
            booked = true;
        }
    });
    // With the entry gone, no other place holds this identifier, so the notification has to be
    // closed here.
    if (!booked) closeNotification(bus.bus, shown);
    log.log("Notification service: showed notification " + std::to_string(id));
    return true;
}

}  // namespace services
