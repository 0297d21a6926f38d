#pragma once
// What the game benchmarks share: a saved game at a given level in a data
// folder of their own (removed with the folder), and the game's scenes with
// network time sent to a port where nothing answers, so that a run plays
// offline on the machine's clock.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/FrontEndConfig.h"
#include "content/GameScenes.h"
#include "engine/core/SceneManager.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace benchgame {

class SavedGame {
public:
    // `tag` names the folder, so that two benchmarks never share one.
    SavedGame(const std::string& tag, int level)
        : folder_((std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))).string()) {
        namespace keys = Quillon::keys;
        using Quillon::PlayerPrefs;
        std::filesystem::create_directories(folder_);
        PlayerPrefs::configure(folder_, "Rb4Nc2Hw", nullptr);
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(false);
        PlayerPrefs::SetBool(keys::PP, true);
        PlayerPrefs::SetInt(keys::levelnumber, level);
        PlayerPrefs::SetInt(keys::levelreached, level);
        PlayerPrefs::saveGameOnDevice();
    }
    ~SavedGame() { std::filesystem::remove_all(folder_); }
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

inline void registerOfflineScenes(engine::SceneManager& scenes) {
    Quillon::content::FrontEndConfig config;
    config.timeServer = {"127.0.0.1", 9};
    Quillon::content::registerGameScenes(scenes, config);
}

}  // namespace benchgame
