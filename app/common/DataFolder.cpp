/*
 * Turns one attempt to lock the data folder into a yes or no for a program that is starting. A
 * lock held elsewhere gives false, a lock that could not be taken gives a warning and true, and a
 * lock gained leads on to the clean-up before true.
 */
#include "app/common/DataFolder.h"

#include <iostream>

#include "engine/core/Log.h"

namespace zarbo {

bool claimDataFolder(const std::string& folder, const std::string& program, storage::DataFolderLock& lock,
                     engine::Log& log) {
    using Outcome = storage::DataFolderLock::Outcome;
    switch (lock.acquire(folder, program)) {
        case Outcome::InUse: {
            const storage::LockHolder& h = lock.holder();
            std::string who = "another program";
            // With process number 812 and no name known, this gives "a program (process 812)".
            if (h.pid > 0) who = (h.program.empty() ? "a program" : h.program) + " (process " + std::to_string(h.pid) + ")";
            // One write, so that refusals of programs started together do not mix.
            std::cerr << (program + ": the saved game in " + folder + " is in use by " + who +
                          "; nothing was changed (quit that program first; zarbo-save dump can still read the save)\n")
                      << std::flush;
            return false;
        }
        case Outcome::Failed:
            log.warning(program + ": the data folder is not locked against other programs (" + lock.error() + ")");
            return true;
        case Outcome::Held: break;
    }
    // Reached only with the lock held: in the other two cases a leftover could be the temporary
    // file of a program that is still saving.
    std::vector<std::string> failures;
    for (const std::string& name : lock.removeLeftovers(failures))
        log.log(program + ": removed " + name + ", left by a save that was cut short");
    for (const std::string& failure : failures) log.warning(program + ": " + failure);
    return true;
}

}  // namespace zarbo
