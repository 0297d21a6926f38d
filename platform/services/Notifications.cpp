/*
 * Keeps scheduled notifications in a JSON file and implements two layers that show nothing on a
 * desktop. A change goes through NotificationFile::update, which locks the folder, reads and
 * parses the book, runs the caller's function on it and writes the result beside the old file
 * before renaming it into place. KeptNotifications schedules and cancels along that path, while
 * ScriptedNotifications keeps its lists in memory and touches no file. One bad entry makes the
 * parser refuse the whole book, and the reader then goes on with an empty one.
 */
#include "platform/services/Notifications.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace services {

namespace {

std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

// A book is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kBookLimit = std::size_t{1} << 20;

// Holds an exclusive lock on the folder of the book while it lives: the
// book itself is replaced whole at each write, and a lock file of its own
// would be one more file in the saved game's folder.
class BookLock {
public:
    explicit BookLock(const std::string& path) {
        // The folder is the path up to its last slash: "data/notifications.json" locks "data",
        // "/notifications.json" locks "/", and a bare file name locks the working folder.
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        // A signal can interrupt the wait for another holder, so that case alone tries again.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~BookLock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

private:
    // -1 means no folder was opened, and the destructor then has nothing to close.
    int fd_ = -1;
};

// The whole file, or nothing with the reason (ENOENT for a missing one).
bool readWhole(const std::string& path, std::string& out, int& error) {
    out.clear();
    // O_NONBLOCK keeps the open from hanging when the path names a pipe with no writer; the
    // regular-file check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kBookLimit) {
        error = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // The size is checked again while reading, since the file may have grown after fstat.
        if (out.size() > kBookLimit) {
            error = EFBIG;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// Writes a temporary file beside `path` and renames it over `path`, so a
// crash leaves the old book or the new one.
int writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    std::size_t done = 0;
    int error = 0;
    // write may take fewer bytes than it was offered, so `done` counts what has gone out and the
    // next round starts from there.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data is forced to disk before the rename, so that the book's name does not come to stand
    // for contents that a power cut could still lose.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A failing close counts as a failed write too, but an earlier error is kept because it is the
    // first cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // After a failure the old book is still in place, and only the temporary file is removed.
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

const BookedNotification* NotificationBook::find(std::int32_t id) const {
    for (const BookedNotification& n : notifications)
        if (n.id == id) return &n;
    return nullptr;
}

// The pointer leads into the vector, so adding or removing entries can leave it dangling; use it
// before the list changes.
BookedNotification* NotificationBook::find(std::int32_t id) {
    for (BookedNotification& n : notifications)
        if (n.id == id) return &n;
    return nullptr;
}

std::string notificationFilePath(const std::string& dataFolder) {
    // No folder is the working folder, never the root.
    return (dataFolder.empty() ? std::string(".") : dataFolder) + "/" + kNotificationFileName;
}

std::string notificationBookText(const NotificationBook& book) {
    nlohmann::json list = nlohmann::json::array();
    for (const BookedNotification& n : book.notifications) {
        nlohmann::json j;
        j["id"] = n.id;
        j["channel"] = n.request.channel;
        j["title"] = n.request.title;
        j["text"] = n.request.text;
        j["fire"] = n.request.fireTime;
        // An empty timer and a zero `shown` are left out of the text, and the parser gives the
        // same values back for missing fields.
        if (!n.timer.empty()) j["timer"] = n.timer;
        if (n.shown != 0) j["shown"] = n.shown;
        list.push_back(std::move(j));
    }
    nlohmann::json root;
    root["next"] = book.next;
    root["notifications"] = std::move(list);
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw on them.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<NotificationBook> parseNotificationBook(std::string_view text, std::string& error) {
    // Exceptions are turned off here, so broken JSON comes back as a discarded value, which the
    // next check catches.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Reads a whole number within [low, high]. A missing field, a text or a fraction such as 5.0
    // gives false, as does a number out of range.
    auto integer = [](const nlohmann::json& j, const char* name, std::int64_t low, std::int64_t high,
                      std::int64_t& out) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return false;
        // An unsigned number above the signed range reads as negative: refuse it.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
        out = it->get<std::int64_t>();
        return out >= low && out <= high;
    };
    auto textOf = [](const nlohmann::json& j, const char* name, std::string& out) {
        const auto it = j.find(name);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    constexpr std::int64_t kIdMax = std::numeric_limits<std::int32_t>::max();
    NotificationBook book;
    std::int64_t next = 0;
    if (!integer(root, "next", 1, kIdMax, next)) {
        error = "\"next\" is not an identifier";
        return std::nullopt;
    }
    book.next = static_cast<std::int32_t>(next);
    const auto list = root.find("notifications");
    if (list == root.end() || !list->is_array()) {
        error = "\"notifications\" is not a list";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& j = (*list)[i];
        const std::string where = "notification " + std::to_string(i) + ": ";
        BookedNotification n;
        std::int64_t id = 0, fire = 0, shown = 0;
        if (!j.is_object() || !integer(j, "id", 1, kIdMax, id)) {
            error = where + "no identifier";
            return std::nullopt;
        }
        // Any signed 64-bit time is accepted, so a fire time in the past, or even before 1970,
        // does not make the book damaged.
        if (!integer(j, "fire", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                     fire)) {
            error = where + "no fire time";
            return std::nullopt;
        }
        if (!textOf(j, "channel", n.request.channel) || !textOf(j, "title", n.request.title) ||
            !textOf(j, "text", n.request.text)) {
            error = where + "channel, title or text missing";
            return std::nullopt;
        }
        if (j.contains("timer") && !textOf(j, "timer", n.timer)) {
            error = where + "\"timer\" is not a text";
            return std::nullopt;
        }
        // The lower bound is 1 because 0 means not shown yet, which the book expresses by having
        // no such field.
        if (j.contains("shown") && !integer(j, "shown", 1, std::numeric_limits<std::uint32_t>::max(), shown)) {
            error = where + "\"shown\" is not a desktop identifier";
            return std::nullopt;
        }
        n.id = static_cast<std::int32_t>(id);
        n.request.fireTime = fire;
        n.shown = static_cast<std::uint32_t>(shown);
        // Identifiers must be unique, since find returns the first match and a second entry with
        // the same one could not be reached.
        if (book.find(n.id)) {
            error = where + "identifier " + std::to_string(id) + " twice";
            return std::nullopt;
        }
        // Raises a `next` that lags behind the entries: with "next" 3 and an entry 7, it becomes
        // 8, so the next notification does not get a number already in use.
        if (n.id >= book.next) book.next = n.id < kIdMax ? n.id + 1 : n.id;
        book.notifications.push_back(std::move(n));
    }
    return book;
}

NotificationFile::NotificationFile(engine::Log& log, std::string path) : log_(log), path_(std::move(path)) {}

// The caller must hold the BookLock. A missing file is the normal first run and stays out of the
// log; other read errors are logged and also give an empty book.
NotificationBook NotificationFile::readUnlocked() {
    std::string text;
    int error = 0;
    if (!readWhole(path_, text, error)) {
        if (error != ENOENT) log_.warning("Notification service: could not read " + path_ + ": " + reasonOf(error));
        return {};
    }
    std::string why;
    std::optional<NotificationBook> book = parseNotificationBook(text, why);
    if (!book) {
        log_.warning("Notification service: " + path_ + " is damaged (" + why + "); it is read as empty");
        return {};
    }
    return *book;
}

bool NotificationFile::writeUnlocked(const NotificationBook& book) {
    const int error = writeWhole(path_, notificationBookText(book));
    if (error == 0) {
        failing_ = false;
        return true;
    }
    // Only the first failure of a row is logged; a successful write clears the flag, so a later
    // failure is reported again.
    if (!failing_) log_.warning("Notification service: could not write " + path_ + ": " + reasonOf(error));
    failing_ = true;
    return false;
}

NotificationBook NotificationFile::read() {
    BookLock lock(path_);
    return readUnlocked();
}

bool NotificationFile::update(const std::function<void(NotificationBook&)>& change) {
    // The lock spans the read, the change and the write, or another process could write in between
    // and have its entry overwritten. `change` must not call read or update for the same book:
    // each opens the folder anew, and flock would make the second wait for the first without end.
    BookLock lock(path_);
    NotificationBook book = readUnlocked();
    change(book);
    return writeUnlocked(book);
}

// ---- KeptNotifications ----

KeptNotifications::KeptNotifications(engine::Log& log, std::string path) : log_(log), file_(log, std::move(path)) {}

// Nothing is shown here, so a channel's settings have no use.
void KeptNotifications::registerChannel(const NotificationChannel&) {}

void KeptNotifications::requestPermission(const std::string& name) {
    log_.log("Notification service: " + name + " needs no asking here");
}

std::int32_t KeptNotifications::schedule(const NotificationRequest& request) {
    if (!said_) log_.log("Notification service: kept in " + file_.path() + "; this run shows none");
    said_ = true;
    std::int32_t id = 0;
    // update runs the function before it returns, so `id` is already set when it is handed back.
    file_.update([&](NotificationBook& book) {
        id = book.next;
        book.next = book.next < std::numeric_limits<std::int32_t>::max() ? book.next + 1 : 1;
        book.notifications.push_back({id, request, {}, 0});
    });
    return id;
}

void KeptNotifications::cancelAll() {
    // Only the list is emptied. `next` stays, so after cancelling 1 and 2 the following
    // notification is 3.
    file_.update([](NotificationBook& book) { book.notifications.clear(); });
}

// ---- ScriptedNotifications ----

void ScriptedNotifications::requestPermission(const std::string& name) {
    requests.push_back(name);
    // The status stays pending until the test calls answer().
    status = NotificationPermission::RequestPending;
}

std::int32_t ScriptedNotifications::schedule(const NotificationRequest& request) {
    const std::int32_t id = nextId++;
    scheduled.push_back({id, request});
    // cancelAll empties `scheduled` but leaves this list, so a test can still see what was asked
    // for before a cancel.
    everScheduled.push_back({id, request});
    return id;
}

void ScriptedNotifications::cancelAll() {
    ++cancels;
    scheduled.clear();
}

}  // namespace services
