#pragma once
// Whole-file access for the saved game: the one place of the game that talks
// to the file system. Every function reports failure by its return value and
// never throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace storage {

struct Result {
    bool ok = true;
    int error = 0;        // errno of the failing call, 0 when ok
    std::string message;  // what failed, with the path and the system's reason

    explicit operator bool() const { return ok; }
    bool alreadyExists() const;
    static Result success() { return {}; }
    static Result failure(int error, std::string message);
};

// The most readFile reads unless told otherwise: far more than any saved
// game needs (a few hundred entries are some kilobytes; a million entries
// still fit), and little enough that a wrong file cannot use up the memory.
inline constexpr std::size_t kReadLimit = std::size_t{128} << 20;

// Reads the whole file into `content` (left empty on failure). Only a
// regular file (or a link to one) is read: a pipe, a device, a folder or a
// socket at `path` is refused at once, without waiting for a writer, and so
// is a file of more than `limit` bytes. `permissions`, when given, receives
// the file's permission bits.
Result readFile(const std::string& path, std::string& content, std::size_t limit = kReadLimit,
                unsigned* permissions = nullptr);

// Temporary files of the writes below are named "." + the file's name +
// kTemporaryMark + 6 letters or digits, in the folder of the file.
inline constexpr const char* kTemporaryMark = ".tmp-";

// Replaces `path` with `content` so that a crash at any moment leaves either
// the old or the new file, never a partial one: the content goes to a fresh
// temporary file in the same folder, is flushed to the disk, renamed over
// `path`, and the folder is flushed too. On failure `path` is untouched and
// the temporary file is removed.
Result writeFileAtomic(const std::string& path, std::string_view content);

// Like writeFileAtomic, but fails (alreadyExists()) when `path` exists
// instead of replacing it. The new file gets the permission bits
// `permissions`.
Result writeFileNew(const std::string& path, std::string_view content, unsigned permissions = 0644);

// Copies `from` to the new file `to`; fails (alreadyExists()) when `to` exists.
Result copyFile(const std::string& from, const std::string& to);

// Renames `from` to `to`, replacing `to`.
Result renameFile(const std::string& from, const std::string& to);

// Removes the file; a file that is not there is no failure.
Result removeFile(const std::string& path);

// True when something exists at `path`.
bool exists(const std::string& path);

// Creates the folder and its missing parents.
Result makeDirectories(const std::string& path);

}  // namespace storage
