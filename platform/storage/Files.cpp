/*
 * Turns POSIX file calls into Results whose message carries the path and the system's reason. Both
 * writers go through writeTemporary, which leaves a flushed and closed temporary file beside the
 * target, and they differ in the last step: writeFileAtomic renames it over the target,
 * writeFileNew links it to a name that must still be free. The folder is flushed after that step,
 * because the name lives in the folder and not in the file. copyFile is a readFile followed by a
 * writeFileNew, so it holds the whole content in memory and passes on the refusals of both.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace storage {

namespace {

std::string reason(int error) { return std::strerror(error); }

// The error number is an argument, not read from errno here, because callers often close and
// unlink before they report, and those calls may overwrite errno.
Result fail(int error, const std::string& what, const std::string& path) {
    return Result::failure(error, what + " " + path + ": " + reason(error));
}

// "saves/a.json" gives "saves", "a.json" gives "." and "/a.json" gives "/"; without the middle
// case the last would give an empty folder name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write() may take fewer bytes than asked: of 10 bytes with 4 taken, `p` moves on by 4 and 6 are
// left for the next round. On false, errno still tells the caller why. Empty content succeeds
// without a write.
bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename or link inside `folder` durable. Some file systems refuse
// to flush a folder (EINVAL); the file itself is already on the disk then.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename or link has already happened by now, so a folder that cannot be opened does not
    // turn the write into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `content` to a new temporary file beside `path`, flushed to the
// disk; returns its name in `tempPath`.
Result writeTemporary(const std::string& path, std::string_view content, std::string& tempPath,
                      unsigned permissions = 0644) {
    // "saves/a.json" gives "saves/.a.json.tmp-XXXXXX". It must be the same folder, since rename()
    // and link() do not cross file systems. isTemporaryName in the folder lock recognises this
    // pattern, so the two have to change together.
    std::string name = folderOf(path) + "/." + baseNameOf(path) + kTemporaryMark + "XXXXXX";
    // mkstemp replaces the six X in place and creates the file readable by its owner alone, hence
    // the fchmod after it.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(errno, "could not create a temporary file for", path);
    ::fchmod(fd, static_cast<mode_t>(permissions));
    // The flush must come before the caller's rename or link; otherwise a crash could leave the
    // final name on a file whose content never reached the disk.
    if (!writeAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        return fail(error, "could not write", name);
    }
    // close() can be the first to report a failed write on some file systems, so its result counts
    // too.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return fail(error, "could not write", name);
    }
    // Set on success only. From here the caller owns the temporary file and has to rename or
    // unlink it.
    tempPath = std::move(name);
    return Result::success();
}

// What a file that is not a regular one is, for the message.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "neither a file nor a folder";
}

}  // namespace

bool Result::alreadyExists() const { return !ok && error == EEXIST; }

Result Result::failure(int errorNumber, std::string text) {
    Result r;
    r.ok = false;
    r.error = errorNumber;
    r.message = std::move(text);
    return r;
}

Result readFile(const std::string& path, std::string& content, std::size_t limit, unsigned* permissions) {
    content.clear();
    // Non-blocking, so that opening a pipe that nobody writes returns at
    // once; the type check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno, "could not open", path);
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error, "could not read", path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result::failure(EINVAL, "could not read " + path + ": it is " + kindOf(info.st_mode) +
                                           ", not a regular file");
    }
    // Closes `fd`, so its result has to be returned at once.
    auto tooLarge = [&] {
        ::close(fd);
        content.clear();
        return Result::failure(EFBIG, "could not read " + path + ": it is larger than the limit of " +
                                          std::to_string(limit) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge();
    if (permissions) *permissions = static_cast<unsigned>(info.st_mode & 07777);
    content.reserve(static_cast<std::size_t>(info.st_size));
    // The size is checked again while reading: a file may grow meanwhile,
    // and some report a size of 0.
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            content.clear();
            return fail(error, "could not read", path);
        }
        if (n == 0) break;
        // Checked before appending, so `content` never grows past the limit: with a limit of
        // 20000, 16384 bytes held and 5000 more read, 21384 is refused. Exactly `limit` bytes
        // still pass.
        if (content.size() + static_cast<std::size_t>(n) > limit) return tooLarge();
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Result::success();
}

Result writeFileAtomic(const std::string& path, std::string_view content) {
    std::string temp;
    if (Result r = writeTemporary(path, content, temp); !r) return r;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(error, "could not replace", path);
    }
    syncFolder(folderOf(path));
    return Result::success();
}

Result writeFileNew(const std::string& path, std::string_view content, unsigned permissions) {
    std::string temp;
    if (Result r = writeTemporary(path, content, temp, permissions); !r) return r;
    // link() refuses an existing name, where rename() would replace it.
    const int linked = ::link(temp.c_str(), path.c_str());
    // Kept before the unlink can change it. The temporary name goes either way: after a successful
    // link the file lives on under `path`, otherwise it is gone.
    const int error = errno;
    ::unlink(temp.c_str());
    if (linked != 0) return fail(error, "could not create", path);
    syncFolder(folderOf(path));
    return Result::success();
}

Result copyFile(const std::string& from, const std::string& to) {
    std::string content;
    if (Result r = readFile(from, content); !r) return r;
    // The copy gets the default 0644, not the permission bits of `from`.
    return writeFileNew(to, content);
}

Result renameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(errno, "could not rename " + from + " to", to);
    syncFolder(folderOf(to));
    return Result::success();
}

Result removeFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(errno, "could not remove", path);
    return Result::success();
}

// stat() follows links, so a link whose target is gone counts as not existing, and so does a path
// that cannot be looked up.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

Result makeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return Result::failure(ec.value(), "could not create the folder " + path + ": " + ec.message());
    return Result::success();
}

}  // namespace storage
