/*
 * Turns the settings into the front end's configuration, fills the build list and readies the
 * saved game for a start straight into a level. Scenes are registered as functions that build them
 * on loading, so anything that must outlast one visit lives in what those functions capture. The
 * place of each addScene call in the sequence sets the build index, on which
 * recordSceneStartedByIndex relies to find a level's number. A run points the preference store at
 * its folder first, then records the level, then loads the scene.
 */
#include "content/GameScenes.h"

#include <vector>

#include "content/EndScene.h"
#include "content/FrontEndScene.h"
#include "content/LevelData.h"
#include "content/LevelFiles.h"
#include "content/LevelScene.h"
#include "content/PurchasePanel.h"
#include "content/PlaceholderScene.h"
#include "engine/core/Settings.h"
#include "game/NetworkTime.h"
#include "game/SceneNames.h"
#include "platform/services/Analytics.h"
#include "platform/services/Social.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::content {

// A setting that is absent leaves the field at the value FrontEndConfig starts with, so the
// defaults live in that type and not here.
FrontEndConfig frontEndConfigFromSettings(const engine::Settings& settings) {
    FrontEndConfig c;
    auto text = [&](const char* name, std::string& into) {
        if (settings.has(name)) into = settings.text(name);
    };
    if (settings.has(kTestBuildSetting)) c.testBuild = settings.boolean(kTestBuildSetting);
    if (settings.has(kResetLevelsSetting)) c.resetLevels = settings.boolean(kResetLevelsSetting);
    if (settings.has(kTitleSetting)) c.title = settings.boolean(kTitleSetting);
    text(kMakerPrivacySetting, c.makerPrivacyUrl);
    text(kAttributionPrivacySetting, c.attributionPrivacyUrl);
    text(kAnalyticsPrivacySetting, c.analyticsPrivacyUrl);
    text(kSocialPrivacySetting, c.socialPrivacyUrl);
    text(kStorePageSetting, c.storePageUrl);
    if (settings.has(kTimeServerSetting)) c.timeServer = timeServerFromSettings(settings);
    text(kInterstitialUnitSetting, c.advertSettings.interstitialUnit);
    text(kRewardedUnitSetting, c.advertSettings.rewardedUnit);
    text(kAdvertKeywordSetting, c.advertSettings.keyword);
    if (settings.has(kRewardAmountSetting)) c.advertSettings.rewardAmount = settings.number(kRewardAmountSetting);
    if (settings.has(kFillRateSetting)) c.advertSettings.fillRate = settings.number(kFillRateSetting);
    return c;
}

bool registerGameScenes(engine::SceneManager& scenes, FrontEndConfig config) {
    if (scenes.sceneCount() != 0) return false;
    // One social network layer and one purchase layer for the whole run,
    // made on the first visit (with that engine) unless the caller brought
    // them. One analytics layer too, shared by every scene, so that the
    // privacy choice the last scene read holds for each event of the run.
    auto analytics = std::make_shared<std::shared_ptr<services::Analytics>>(config.analytics);
    // What is captured is a pointer to a shared slot. The front end and the levels copy the outer
    // pointer and so see the same slot, which the first scene to load fills. Capturing the inner
    // pointer would give each function its own empty one, and each would make its own layer.
    const auto runAnalytics = [analytics](engine::Engine& e) {
        if (!*analytics)
            *analytics = std::make_shared<services::JsonLinesAnalytics>(
                e.log(), services::analyticsFilePath(e.application().persistentDataPath()));
        return *analytics;
    };
    // The function is mutable because it keeps its own config between visits: the social and
    // purchase layers made on the first visit are found there on the next.
    scenes.addScene(names::kFrontEndSceneName, [config, runAnalytics](engine::Engine& e) mutable {
        if (!config.social) config.social = std::make_shared<services::LocalSocialNetwork>(e.log());
        if (!config.purchases) config.purchases = makeLocalPurchases(e);
        config.analytics = runAnalytics(e);
        buildFrontEndScene(e, config);
        // Cleared after the build, so that the first visit still works with the value the caller
        // gave.
        config.restorePurchases = false;  // what is owned comes back once a run
    });
    LevelSceneOptions options;
    options.pictures = config.pictures;
    for (int level = 0; level < names::kLevelCount; ++level) {
        const std::string title = names::levelSceneName(level);
        const EmbeddedFile* file = levelFileOf(level);
        if (!file) {
            // A level without a file still takes its place in the list; skipping it would shift
            // the build index of each scene after it.
            scenes.addScene(title, [title](engine::Engine& e) { buildPlaceholderScene(e, title); });
            continue;
        }
        // The file is read each time the level loads; one that does not read
        // leaves the stand-in in its place.
        scenes.addScene(title, [title, file, options, runAnalytics](engine::Engine& e) mutable {
            // Set when the level loads rather than at registration, because making the analytics
            // layer needs the engine.
            options.analytics = runAnalytics(e);
            buildLevelSceneFromFile(e, file->name, file->text, title, options);
        });
    }
    scenes.addScene(names::kEndSceneName, [](engine::Engine& e) { buildEndScene(e); });
    return true;
}

bool configureSavedGame(engine::Engine& e, const engine::Settings& settings) {
    return PlayerPrefs::configure(settings.text(kDataDirSetting), settings.text(kSaveKeySetting), &e.log());
}

void recordSceneStartedByIndex(engine::Engine& e, int buildIndex, bool testBuild) {
    // With level 0 at build index 1, index 8 gives level 7, and 7 / 5 = 1 is its area. The front
    // end gives -1 and the end scene 30, and both leave without touching the saved game.
    const int level = buildIndex - names::levelBuildIndex(0);
    if (level < 0 || level >= names::kLevelCount) return;
    const std::string area = areaName(level / names::kLevelsPerArea);
    PlayerPrefs::DeleteAll();
    if (!PlayerPrefs::loadGameFromDevice()) {
        // What the front end writes on a first start.
        keys::writeResetEntries(testBuild);
        e.log().log("No saved game: level " + std::to_string(level + 1) + " starts on a new game");
    } else if (PlayerPrefs::HasKey(keys::levelnumber.text()) && PlayerPrefs::GetInt(keys::levelnumber) == level &&
               PlayerPrefs::GetString(keys::levelname) == area) {
        // HasKey is asked before GetInt because 0 is a real level number and must not be confused
        // with an entry that is absent. The area name has to match as well, or both entries are
        // written again.
        return;  // recorded already
    }
    // Both entries go on top of whichever table was set up above, so a loaded game keeps its other
    // entries.
    PlayerPrefs::SetInt(keys::levelnumber, level);
    PlayerPrefs::SetString(keys::levelname, area);
    PlayerPrefs::saveGameOnDevice();
    e.log().log("level chosen to play = " + std::to_string(level));
}

}  // namespace Quillon::content
