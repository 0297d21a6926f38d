#pragma once
// The game's settings table and the options every executable shares:
// --data-dir DIR, --set NAME=VALUE (repeatable) and --settings.

#include <string>
#include <vector>

#include "engine/core/Settings.h"

namespace CLI {
class App;
}

namespace zarbo {

// Name of the optional settings file inside the data folder.
inline constexpr const char* kSettingsFileName = "settings.conf";

// The user's data folder: $XDG_DATA_HOME/zarbo, else ~/.local/share/zarbo.
std::string defaultDataDir();

// Declares every setting of the game with its built-in default.
void defineGameSettings(engine::Settings& settings);

// Collects the shared options on a CLI11 app, then resolves the settings:
// defaults, then the settings file of the data folder, then the command line.
class CommonOptions {
public:
    void addTo(CLI::App& app);

    // Fills `settings`. Returns false (after printing the reason on standard
    // error) when a name or a value was refused. When --settings was given,
    // prints the table on standard output and sets `printedSettings`.
    bool resolve(engine::Settings& settings);

    bool printedSettings = false;

private:
    std::string dataDir_;
    std::vector<std::string> assignments_;
    bool printSettings_ = false;
};

}  // namespace zarbo
