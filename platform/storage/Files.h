#pragma once
// Whole-file access for the saved game: the one place of the game that talks
// to the file system. Every function reports failure by its return value and
// never throws.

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

// Reads the whole file into `content` (left empty on failure).
Result readFile(const std::string& path, std::string& content);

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
// instead of replacing it.
Result writeFileNew(const std::string& path, std::string_view content);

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
