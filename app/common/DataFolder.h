#pragma once
// Claiming the data folder: every program that may write the saved game
// (zarbo, zarbo-sim, zarbo-save set and delete) holds the folder's lock for
// as long as it runs, so that no two of them undo each other's saves.

#include <string>

#include "platform/storage/DataFolderLock.h"

namespace engine {
class Log;
}

namespace zarbo {

// Exit code of a program that found its data folder in use by another one.
inline constexpr int kExitDataFolderInUse = 4;

// Takes the lock on `folder` for `program` before anything reads the save.
// Returns false when another program holds it, after saying on standard
// error which one and that nothing was changed. When the lock cannot be
// taken at all (a read-only folder, a file system without locks) a warning
// goes to `log` and the program carries on as it did before there was a
// lock. Once held, the temporary files of interrupted saves are removed,
// each with a line in `log`.
bool claimDataFolder(const std::string& folder, const std::string& program, storage::DataFolderLock& lock,
                     engine::Log& log);

}  // namespace zarbo
