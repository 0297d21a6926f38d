// zarbo-stats: the report a designer reads from the analytics file the game
// keeps in its data folder: the progression funnel (per level, the players
// who started it and who completed it, the share completing) and the design
// events by id, as a table, and on request as a PNG chart.
//
//   zarbo-stats [--data-dir DIR] [--file FILE]... [--png FILE]
//
// Without --file it reads the data folder's analytics.jsonl; each --file is
// one more player's file. A file is read with its older parts
// (analytics.1.jsonl ...), oldest first. Lines that are not events are
// reported on standard error and skipped.
//
// Exit codes: 0 when the report was made, 1 when no analytics file was found
// or the chart could not be written, 2 for bad options or settings.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/common/GameSettings.h"
#include "app/zarbo-stats/Stats.h"
#include "engine/core/Settings.h"
#include "platform/services/Analytics.h"

namespace {

// Enough of the skipped lines to see what is wrong with a file.
constexpr std::size_t kProblemsShown = 10;

int run(int argc, char** argv) {
    CLI::App app{"zarbo-stats: the progression funnel and design events of Where's Zarbo's analytics file"};
    zarbo::CommonOptions common;
    common.addTo(app);
    std::vector<std::string> files;
    std::string png;
    app.add_option("--file", files, "an analytics file to read instead of the data folder's (repeatable: one a player)")
        ->type_name("FILE");
    app.add_option("--png", png, "also draw the funnel as a PNG chart into FILE")->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    engine::Settings settings;
    zarbo::defineGameSettings(settings);
    if (!common.resolve(settings)) return 2;
    if (common.printedSettings) return 0;
    if (files.empty()) files.push_back(services::analyticsFilePath(settings.text("data.dir")));

    zarboStats::Funnel funnel;
    for (const std::string& file : files) {
        const std::vector<std::string> parts = services::analyticsFileParts(file);
        if (parts.empty()) {
            std::cerr << "zarbo-stats: no analytics file at " << file << "\n";
            return 1;
        }
        zarboStats::addPlayer(funnel, parts);
    }
    for (std::size_t i = 0; i < funnel.problems.size() && i < kProblemsShown; ++i)
        std::cerr << "zarbo-stats: skipped " << funnel.problems[i] << "\n";
    if (funnel.problems.size() > kProblemsShown)
        std::cerr << "zarbo-stats: skipped " << funnel.problems.size() - kProblemsShown << " more lines\n";

    std::cout << zarboStats::funnelTable(funnel);
    if (!png.empty()) {
        if (!zarboStats::writeFunnelChart(funnel, png)) {
            std::cerr << "zarbo-stats: could not write the chart to " << png << "\n";
            return 1;
        }
        std::cout << "\nChart written to " << png << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "zarbo-stats: " << e.what() << "\n";
        return 1;
    }
}
