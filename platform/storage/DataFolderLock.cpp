#include "platform/storage/DataFolderLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/storage/Files.h"

namespace storage {

namespace {

constexpr std::size_t kTemporarySuffixLength = 6;  // mkstemp's six letters or digits
constexpr std::size_t kMaxProgramName = 64;

// "." + name + ".tmp-" + six letters or digits, as the crash-safe writes make them.
bool isTemporaryName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const std::string_view mark = kTemporaryMark;
    const auto at = name.rfind(mark);
    if (at == std::string_view::npos || at < 2) return false;
    const std::string_view suffix = name.substr(at + mark.size());
    if (suffix.size() != kTemporarySuffixLength) return false;
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The lock file is written by whichever program held the folder last; what it
// says is printed in a refusal, so only a number and a plain name are taken.
LockHolder parseHolder(const std::string& text) {
    LockHolder h;
    std::size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i < 10)
        h.pid = h.pid * 10 + (text[i++] - '0');
    if (i == 0 || (i < text.size() && text[i] != ' ' && text[i] != '\n')) return {};
    if (i < text.size() && text[i] == ' ') ++i;
    for (; i < text.size() && h.program.size() < kMaxProgramName; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') break;
        h.program += c;
    }
    return h;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > 4096) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// The holder writes its name just after it takes the lock: a program that
// comes in between reads an empty file, so it looks again for a moment.
LockHolder readHolder(int fd) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const std::string text = readAll(fd);
        if (!text.empty()) return parseHolder(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::Outcome DataFolderLock::acquire(const std::string& folder, const std::string& program) {
    release();
    holder_ = {};
    error_.clear();
    if (Result made = exists(folder) ? Result::success() : makeDirectories(folder); !made) {
        error_ = made.message;
        return Outcome::Failed;
    }
    const std::string path = folder + "/" + kDataFolderLockName;
    // Not through a link, and not blocking on a FIFO someone left there.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        error_ = "could not open " + path + ": " +
                 (error == ELOOP ? std::string("it is a symbolic link") : std::strerror(error));
        return Outcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error_ = path + " is not a regular file";
        return Outcome::Failed;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            holder_ = readHolder(fd);
            ::close(fd);
            return Outcome::InUse;
        }
        ::close(fd);
        error_ = "could not lock " + path + ": " + std::strerror(error);
        return Outcome::Failed;
    }
    const std::string text = std::to_string(static_cast<long>(::getpid())) + " " + program + "\n";
    // Should this fail, the lock holds all the same; only the name in a
    // refusal is missing.
    [[maybe_unused]] const bool named =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    fd_ = fd;
    folder_ = folder;
    return Outcome::Held;
}

std::vector<std::string> DataFolderLock::removeLeftovers(std::vector<std::string>& failures) const {
    std::vector<std::string> removed;
    if (!held()) return removed;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) {
        failures.push_back("could not list " + folder_ + ": " + std::strerror(errno));
        return removed;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder_ + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;  // only files the saves made
        if (Result r = removeFile(path); !r) {
            failures.push_back(r.message);
            continue;
        }
        removed.push_back(name);
    }
    return removed;
}

void DataFolderLock::release() {
    if (fd_ < 0) return;
    // Emptied first, so that a stale name is never shown; closing drops the lock.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

}  // namespace storage
