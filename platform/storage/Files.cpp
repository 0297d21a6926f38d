#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace storage {

namespace {

std::string reason(int error) { return std::strerror(error); }

Result fail(int error, const std::string& what, const std::string& path) {
    return Result::failure(error, what + " " + path + ": " + reason(error));
}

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
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `content` to a new temporary file beside `path`, flushed to the
// disk; returns its name in `tempPath`.
Result writeTemporary(const std::string& path, std::string_view content, std::string& tempPath) {
    std::string name = folderOf(path) + "/." + baseNameOf(path) + kTemporaryMark + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail(errno, "could not create a temporary file for", path);
    ::fchmod(fd, 0644);
    if (!writeAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        return fail(error, "could not write", name);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return fail(error, "could not write", name);
    }
    tempPath = std::move(name);
    return Result::success();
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

Result readFile(const std::string& path, std::string& content) {
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno, "could not open", path);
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

Result writeFileNew(const std::string& path, std::string_view content) {
    std::string temp;
    if (Result r = writeTemporary(path, content, temp); !r) return r;
    // link() refuses an existing name, where rename() would replace it.
    const int linked = ::link(temp.c_str(), path.c_str());
    const int error = errno;
    ::unlink(temp.c_str());
    if (linked != 0) return fail(error, "could not create", path);
    syncFolder(folderOf(path));
    return Result::success();
}

Result copyFile(const std::string& from, const std::string& to) {
    std::string content;
    if (Result r = readFile(from, content); !r) return r;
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
