#pragma once
// One program at a time in a data folder. Every program reads the whole saved
// game, changes it and writes it back whole, so two writers on one folder
// would silently undo each other's changes. A program that may write the
// folder (the game, zarbo-sim, zarbo-save set and delete) takes this lock
// first and keeps it until it ends; a second one is told who holds it.
//
// The lock is the kernel's (flock) on the file "zarbo.lock" in the folder: it
// goes away with the process however that ends, killed or crashed included.
// The holder's process id and program name are written into the file only so
// that the refusal can name them; the file itself stays in the folder.

#include <string>
#include <vector>

namespace storage {

// Name of the lock file inside the data folder.
inline constexpr const char* kDataFolderLockName = "zarbo.lock";

// The program holding a folder, as its lock file names it.
struct LockHolder {
    long pid = 0;         // 0 when the file did not say
    std::string program;  // empty when the file did not say
};

class DataFolderLock {
public:
    enum class Outcome {
        Held,    // this program holds the folder now
        InUse,   // another program holds it; see holder()
        Failed,  // the lock could not be taken at all; see error()
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder when it is missing, then tries the lock once,
    // without waiting. `program` is written into the lock file for others.
    Outcome acquire(const std::string& folder, const std::string& program);

    bool held() const { return fd_ >= 0; }
    const LockHolder& holder() const { return holder_; }
    const std::string& error() const { return error_; }

    // Removes the temporary files that saves interrupted by a crash or a kill
    // left in the folder. Only the holder may: another program's save in
    // flight has the same kind of file. Does nothing unless held(). Returns
    // the names removed; a file that could not be removed is reported in
    // `failures` with the reason.
    std::vector<std::string> removeLeftovers(std::vector<std::string>& failures) const;

    void release();

private:
    int fd_ = -1;
    std::string folder_;
    LockHolder holder_;
    std::string error_;
};

}  // namespace storage
