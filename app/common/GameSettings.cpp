/*
 * Builds the table of settings and fills it from a file and the command line. defineGameSettings
 * must run first, since resolve() refuses names the table does not know; addTo() must run before
 * the command line is parsed and resolve() after it. The data folder ties the steps together: its
 * default comes from the environment, the command line may move it, and the settings file is
 * looked for inside whichever folder results.
 */
#include "app/common/GameSettings.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/storage/Files.h"

namespace zarbo {

namespace {

// A settings file is a few dozen lines.
constexpr std::size_t kSettingsFileLimit = std::size_t{1} << 20;

// The settings file of the data folder, when there is one. Only a regular
// file of a sensible size is read, so that a pipe or a device put in its
// place neither hangs the start nor fills the memory.
std::vector<std::string> loadSettingsFile(engine::Settings& settings, const std::string& path) {
    std::string text;
    // A data folder that does not exist yet gives ENOENT as well, so a first start passes with the
    // defaults. Other failures, such as a file without read permission, come back as a message,
    // which makes resolve() return false.
    if (const storage::Result read = storage::readFile(path, text, kSettingsFileLimit); !read) {
        if (read.error == ENOENT || read.error == ENOTDIR) return {};  // no file is no error
        return {read.message};
    }
    return settings.loadText(text, path);
}

}  // namespace

// An empty variable counts as unset: with XDG_DATA_HOME empty and HOME=/home/u the result is
// /home/u/.local/share/zarbo. With neither, the folder is relative and depends on the directory
// the program was started in.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zarbo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zarbo";
    return "./zarbo-data";
}

void defineGameSettings(engine::Settings& s) {
    using K = engine::SettingKind;
    s.define("data.dir", K::Text, defaultDataDir(), "folder of the saved game, logs and settings file");
    s.define("save.key", K::Key8, "Rb4Nc2Hw", "key of the saved-game file (8 ASCII characters)", true);
    s.define("time.server", K::HostPort, "pool.ntp.org:123", "network time server, HOST or HOST:PORT");
    s.define("ads.interstitial_unit", K::Text, "house-interstitial", "advert unit shown between levels");
    s.define("ads.rewarded_unit", K::Text, "house-rewarded", "advert unit that pays a reward");
    s.define("ads.keyword", K::Text, "game", "keyword sent with every advert request");
    s.define("ads.reward_amount", K::Float, "20", "coins the house rewarded advert pays (whole coins are paid)");
    s.define("ads.fill_rate", K::Float, "1", "share of house advert loads that bring an advert, 0 to 1");
    s.define("privacy.maker_url", K::Url, "https://zarbo.example/privacy", "the maker's privacy page");
    s.define("privacy.attribution_url", K::Url, "https://zarbo.example/privacy/attribution",
             "privacy page of the attribution service");
    s.define("privacy.analytics_url", K::Url, "https://zarbo.example/privacy/analytics",
             "privacy page of the analytics service");
    s.define("privacy.social_url", K::Url, "https://zarbo.example/privacy/social",
             "privacy page of the social service");
    s.define("store.page_url", K::Url, "https://zarbo.example/store", "the game's store page");
    s.define("notifications.timers", K::Bool, "true",
             "hand the reminders to the user's service manager as timers, shown with the game closed (false: the "
             "game shows them when due while it runs)");
    s.define("build.test", K::Bool, "false", "test build: every level open, no adverts");
    s.define("build.reset_levels", K::Bool, "false", "start from a fresh saved game");
    s.define("frontend.title", K::Bool, "true", "open the front end with its title sequence");
    s.define("record.games", K::Bool, "false",
             "record every game played into the data folder's recordings/ (the last ten), for a bug report");
    s.define("window.size", K::Size, "1280x720", "window size, WIDTHxHEIGHT");
    s.define("window.fullscreen", K::Bool, "false", "start in full screen");
    s.define("ui.font", K::Text, "", "font of the interface's texts: a family or a .ttf file (empty: fontconfig's sans-serif)");
}

// CLI11 keeps references to these members and fills them while parsing, so this object has to stay
// alive and in place until the parse is done.
void CommonOptions::addTo(CLI::App& app) {
    app.add_option("--data-dir", dataDir_, "folder of the saved game (short for --set data.dir=DIR)");
    app.add_option("--set", assignments_, "override a setting, NAME=VALUE (repeatable)")->take_all();
    app.add_flag("--settings", printSettings_, "print every setting with its value and source, then exit");
}

bool CommonOptions::resolve(engine::Settings& settings) {
    using engine::SettingSource;
    bool ok = true;
    // Refusals are collected rather than returned at once, so two bad --set options are both
    // reported in one run.
    auto refuse = [&](const std::string& message) {
        std::cerr << "zarbo: " << message << "\n";
        ok = false;
    };
    if (!dataDir_.empty())
        if (auto err = settings.set("data.dir", dataDir_, SettingSource::CommandLine)) refuse(*err);
    for (const auto& a : assignments_)
        if (auto err = settings.setFromAssignment(a, SettingSource::CommandLine)) refuse(*err);
    if (!ok) return false;
    // The command line went in first because its data.dir decides which folder's file is read. The
    // file is loaded later yet must rank lower, so precedence rests on the source of each value,
    // not on the order of these calls.
    for (const auto& err : loadSettingsFile(settings, settings.text("data.dir") + "/" + kSettingsFileName)) refuse(err);
    if (!ok) return false;
    // Printing the table still counts as success; the caller tells it from a normal start by
    // printedSettings, and the exit is left to it.
    if (printSettings_) {
        std::cout << settings.describe();
        printedSettings = true;
    }
    return true;
}

}  // namespace zarbo
