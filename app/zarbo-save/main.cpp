// zarbo-save: looks into and changes a saved game without the game.
//
//   zarbo-save [--data-dir DIR] dump [--json]
//   zarbo-save [--data-dir DIR] set KEY TYPE VALUE     TYPE: string int long float bool
//   zarbo-save [--data-dir DIR] delete KEY
//
// It reads the same settings as the game (--set NAME=VALUE, the settings file
// of the data folder, --settings), the file key among them, and works
// through the game's own store, so what it writes the game reads.
//
// Exit codes: 0 when done, 1 for a missing entry or a failed save, 2 for bad
// options, settings or values, 4 when set or delete found the data folder in
// use by another program (the game); dump reads a folder in use all the same.

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/common/DataFolder.h"
#include "app/common/GameSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "platform/storage/Files.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace {

using Quillon::PlayerPrefs;
using Quillon::SavedType;
using Quillon::StoredValue;

// The store's warnings and errors (and with --verbose every line) go to
// standard error, so that standard output holds only what was asked for.
class StderrSink : public engine::LogSink {
public:
    explicit StderrSink(bool verbose) : verbose_(verbose) {}
    void write(engine::LogLevel level, std::string_view line) override {
        if (level == engine::LogLevel::Log && !verbose_) return;
        const char* prefix = level == engine::LogLevel::Warning ? "warning: "
                             : level == engine::LogLevel::Error ? "error: "
                                                                : "";
        std::cerr << "zarbo-save: " << prefix << line << "\n";
    }

private:
    bool verbose_;
};

template <class T>
std::optional<T> parseWhole(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> parseFloatValue(std::string text) {
    if (const auto comma = text.find(','); comma != std::string::npos && text.find('.') == std::string::npos)
        text[comma] = '.';
    return parseWhole<float>(text);
}

std::optional<bool> parseBoolValue(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return std::nullopt;
}

// The type name and the tag the file records.
std::string typeLabel(const StoredValue& value) {
    if (value.index() == 5) return "unsupported(" + PlayerPrefs::typeTagOf(value) + ")";
    return Quillon::typeName(static_cast<SavedType>(value.index()));
}

nlohmann::json jsonValue(const StoredValue& value) {
    switch (value.index()) {
        case 0: return std::get<std::string>(value);
        case 1: return std::get<std::int32_t>(value);
        case 2: return std::get<std::int64_t>(value);
        case 3: {
            const float f = std::get<float>(value);
            if (!std::isfinite(f)) return PlayerPrefs::valueText(value);  // JSON has no infinity or NaN
            return f;
        }
        case 4: return std::get<bool>(value);
        default: return PlayerPrefs::valueText(value);
    }
}

// Which file a load read: the encrypted one wins when both exist.
std::string loadedFile(bool encrypted) {
    if (encrypted) return PlayerPrefs::secureFilePath();
    if (storage::exists(PlayerPrefs::plainFilePath())) return PlayerPrefs::plainFilePath();
    return {};
}

int dump(bool json, const std::string& folder) {
    PlayerPrefs::DeleteAll();
    const bool encrypted = PlayerPrefs::loadGameFromDevice();
    const std::string file = loadedFile(encrypted);
    const auto entries = PlayerPrefs::entries();
    if (json) {
        nlohmann::json out;
        out["folder"] = folder;
        out["file"] = file.empty() ? nlohmann::json(nullptr) : nlohmann::json(file);
        out["encrypted"] = encrypted;
        out["entries"] = nlohmann::json::array();
        for (const auto& [key, value] : entries) {
            nlohmann::json e{{"key", key}, {"type", typeLabel(value)}, {"value", jsonValue(value)}};
            out["entries"].push_back(std::move(e));
        }
        std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        if (file.empty()) std::cerr << "zarbo-save: no saved game in " << folder << "\n";
        for (const auto& [key, value] : entries)
            std::cout << key << '\t' << typeLabel(value) << '\t' << PlayerPrefs::valueText(value) << '\n';
    }
    if (PlayerPrefs::lastLoadWasDamaged()) {
        std::cerr << "zarbo-save: the saved game " << file << " could not be read whole; shown is what could be read\n";
        return 1;
    }
    return 0;
}

// Loads the saved game to change it, as a scene start of the game does: a
// damaged file gives what can be read of it and a new game's values for the
// rest, so that the file written is never less than a new game.
void loadToChange(bool testBuild, engine::Log& log) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    Quillon::keys::mendDamagedLoad(testBuild, log);
}

int save() {
    PlayerPrefs::saveGameOnDevice();
    if (!PlayerPrefs::lastSaveSucceeded()) {
        std::cerr << "zarbo-save: the save failed\n";
        return 1;
    }
    return 0;
}

int setEntry(const std::string& key, const std::string& typeText, const std::string& valueText, bool force,
             bool testBuild, engine::Log& log) {
    const auto type = Quillon::savedTypeFromName(typeText);
    if (!type) {
        std::cerr << "zarbo-save: unknown type \"" << typeText << "\" (string, int, long, float or bool)\n";
        return 2;
    }
    if (const auto gameType = Quillon::keys::typeOf(key); gameType && *gameType != *type && !force) {
        std::cerr << "zarbo-save: the game reads \"" << key << "\" as " << Quillon::typeName(*gameType)
                  << "; use --force to write it as " << typeText << " all the same\n";
        return 2;
    }
    loadToChange(testBuild, log);
    auto refuse = [&] {
        std::cerr << "zarbo-save: \"" << valueText << "\" is not a valid " << typeText << "\n";
        return 2;
    };
    switch (*type) {
        case SavedType::String:
            if (valueText.find(' ') != std::string::npos)
                std::cerr << "zarbo-save: text values end at the first blank; storing \""
                          << valueText.substr(0, valueText.find(' ')) << "\"\n";
            PlayerPrefs::SetString(key, valueText);
            break;
        case SavedType::Int:
            if (auto v = parseWhole<std::int32_t>(valueText)) PlayerPrefs::SetInt(key, *v);
            else return refuse();
            break;
        case SavedType::Long:
            if (auto v = parseWhole<std::int64_t>(valueText)) PlayerPrefs::SetLong(key, *v);
            else return refuse();
            break;
        case SavedType::Float:
            if (auto v = parseFloatValue(valueText)) PlayerPrefs::SetFloat(key, *v);
            else return refuse();
            break;
        case SavedType::Bool:
            if (auto v = parseBoolValue(valueText)) PlayerPrefs::SetBool(key, *v);
            else return refuse();
            break;
    }
    return save();
}

int deleteEntry(const std::string& key, bool testBuild, engine::Log& log) {
    loadToChange(testBuild, log);
    if (!PlayerPrefs::HasKey(key)) {
        std::cerr << "zarbo-save: the saved game has no entry \"" << key << "\"\n";
        return 1;
    }
    PlayerPrefs::DeleteKey(key);
    PlayerPrefs::markChanged();  // a deletion alone does not mark the store changed
    return save();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zarbo-save: look into and change the saved game of Where's Zarbo"};
    app.fallthrough();
    zarbo::CommonOptions common;
    common.addTo(app);
    bool verbose = false;
    app.add_flag("-v,--verbose", verbose, "also show the store's trace lines on standard error");

    auto* dumpCommand = app.add_subcommand("dump", "print every entry: key, type and value, tab-separated");
    bool json = false;
    dumpCommand->add_flag("--json", json, "print JSON instead");

    auto* setCommand = app.add_subcommand("set", "set one entry and save");
    std::string setKey, setType, setValue;
    bool force = false;
    setCommand->add_option("KEY", setKey, "the key")->required();
    setCommand->add_option("TYPE", setType, "string, int, long, float or bool")->required();
    setCommand->add_option("VALUE", setValue, "the value (text ends at the first blank)")->required();
    setCommand->add_flag("--force", force, "write a key of the game with another type than the game's");

    auto* deleteCommand = app.add_subcommand("delete", "delete one entry and save");
    std::string deleteKey;
    deleteCommand->add_option("KEY", deleteKey, "the key")->required();

    app.require_subcommand(0, 1);
    CLI11_PARSE(app, argc, argv);

    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    if (!common.resolve(settings)) return 2;
    if (common.printedSettings) return 0;
    if (app.get_subcommands().empty()) {
        std::cerr << app.help();
        return 2;
    }

    engine::Log log;
    log.addSink(std::make_shared<StderrSink>(verbose));
    const std::string folder = settings.text("data.dir");
    if (!PlayerPrefs::configure(folder, settings.text("save.key"), &log)) return 2;

    if (dumpCommand->parsed()) return dump(json, folder);
    // A change is a whole read and write of the save: not while another
    // program has the folder, or one of the two would lose its change.
    storage::DataFolderLock lock;
    if (!zarbo::claimDataFolder(folder, "zarbo-save", lock, log)) return zarbo::kExitDataFolderInUse;
    const bool testBuild = settings.boolean("build.test");
    if (setCommand->parsed()) return setEntry(setKey, setType, setValue, force, testBuild, log);
    return deleteEntry(deleteKey, testBuild, log);
}
