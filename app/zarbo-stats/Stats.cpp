/*
 * Turns the lines of analytics files into a funnel and prints it as text. Each line is parsed as
 * JSON and gathered into a record of one player first; only when all of that player's parts are
 * read is the record merged into the shared Funnel, so that repeated starts or completions still
 * count as one player. Lines that are refused become problems with their place and reason, and
 * reading goes on. Add every player before asking for the table, which only reads the funnel.
 */
#include "app/zarbo-stats/Stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/Levels.h"
#include "platform/services/Analytics.h"

namespace zarboStats {

namespace {

namespace file = services::analyticsfile;

// What one player's files say, before it joins the funnel.
struct PlayerEvents {
    // Start events by level, repeats included: three starts of level 5 are stored as 5 -> 3.
    std::map<int, int> starts;
    // A set, so finishing a level twice is still one completion.
    std::set<int> completed;
    // Only the events and the value sum are filled in here; the player count is raised when the
    // record is merged.
    std::map<std::string, DesignRow> design;
};

// A missing field and one that is not a string both give an empty string, so callers need only one
// check for either.
std::string textField(const nlohmann::json& j, const char* field) {
    const auto it = j.find(field);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads one line into `player`; the reason when it is not an event.
std::string readLine(const std::string& line, PlayerEvents& player) {
    // With exceptions turned off, a broken line gives a discarded value instead of ending the
    // whole read.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not a JSON object";
    const std::string kind = textField(j, file::kEvent);
    if (kind == file::kInitialise) return {};
    if (kind == file::kProgression) {
        const std::string status = textField(j, file::kStatus);
        const std::string name = textField(j, file::kLevel);
        const std::optional<int> level = Quillon::levels::levelOfAnalyticsName(name);
        if (!level) return "a progression of no level of the game (\"" + name + "\")";
        if (status == services::progressionStatusName(services::ProgressionStatus::Start)) {
            // The bound is checked for starts only: a completion carries the name of the next
            // level, so finishing the last level gives a number one past the end.
            if (*level >= Quillon::names::kLevelCount) return "a start of no level of the game (\"" + name + "\")";
            ++player.starts[*level];
            return {};
        }
        if (status == services::progressionStatusName(services::ProgressionStatus::Complete)) {
            // The completion names the level it opens: "Level 01" when level
            // 0 is done.
            if (*level == 0) return "a completion of no level of the game (\"" + name + "\")";
            player.completed.insert(*level - 1);
            return {};
        }
        // A failure is a valid event and is counted as one, but it adds nothing to the funnel.
        if (status == services::progressionStatusName(services::ProgressionStatus::Fail)) return {};
        return "a progression of no known status (\"" + status + "\")";
    }
    if (kind == file::kDesign) {
        const std::string id = textField(j, file::kName);
        if (id.empty()) return "a design event without its id";
        const auto value = j.find(file::kValue);
        // Checked before the row is looked up, since looking it up creates it: a refused line must
        // not leave an empty design row behind.
        if (value != j.end() && !value->is_number()) return "a design event whose value is no number";
        DesignRow& row = player.design[id];
        ++row.events;
        if (value != j.end()) row.totalValue += value->get<double>();
        return {};
    }
    return "no event of the file's kinds (\"" + kind + "\")";
}

// Up to six significant digits without trailing zeros: 3.0 gives "3" and 2.5 gives "2.5".
std::string valueText(double v) { return fmt::format("{:g}", v); }

// One player's parts, each as its name and its text, oldest first.
void addPlayerParts(Funnel& funnel, const std::vector<std::pair<std::string, std::string>>& parts) {
    PlayerEvents player;
    for (const auto& [name, text] : parts) {
        std::istringstream in(text);
        // Starts again with each part, and blank lines are counted too, so the number in a problem
        // matches the line in that file.
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.empty()) continue;
            const std::string why = readLine(line, player);
            if (why.empty())
                ++funnel.events;
            else
                funnel.problems.push_back(fmt::format("{}:{}: {}", name, number, why));
        }
    }
    // The player counts even when no line of theirs could be read.
    ++funnel.players;
    std::set<int> levels;
    for (const auto& [level, n] : player.starts) {
        funnel.levels[level].starts += n;
        levels.insert(level);
    }
    // A completion counts as a start too: the start may lie in a part of the
    // file that has gone.
    levels.insert(player.completed.begin(), player.completed.end());
    // Take two starts of level 3 and a completion of level 4 with no start: level 3 gets 2 starts
    // and 1 player started, level 4 gets 0 starts but 1 started and 1 completed. Completed
    // therefore never exceeds started.
    for (int level : levels) ++funnel.levels[level].playersStarted;
    for (int level : player.completed) ++funnel.levels[level].playersCompleted;
    for (const auto& [id, row] : player.design) {
        DesignRow& total = funnel.design[id];
        total.events += row.events;
        total.totalValue += row.totalValue;
        ++total.players;
    }
}

}  // namespace

// Call it once a player with all the parts together; a call for each part would count the same
// player several times. An unreadable part is noted and the others still count.
void addPlayer(Funnel& funnel, const std::vector<std::string>& parts) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& path : parts) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            funnel.problems.push_back(path + ": cannot be read");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();  // an empty part adds nothing, which is no fault
        texts.emplace_back(path, text.str());
    }
    addPlayerParts(funnel, texts);
}

std::string percent(int part, int whole) {
    if (whole <= 0) return "-";
    // Multiplying by 100.0 keeps the division out of whole numbers, and halves round up: 1 of 8 is
    // 12.5 and shows as "13%".
    return fmt::format("{}%", static_cast<int>(std::lround(100.0 * part / whole)));
}

void addPlayerText(Funnel& funnel, const std::string& name, const std::string& text) {
    addPlayerParts(funnel, {{name, text}});
}

std::string funnelTable(const Funnel& funnel) {
    std::string out = fmt::format("Progression funnel of {} player{} ({} event{})\n", funnel.players,
                                  funnel.players == 1 ? "" : "s", funnel.events, funnel.events == 1 ? "" : "s");
    out += fmt::format("{:<10}{:>8}{:>10}{:>11}{:>12}\n", "level", "starts", "started", "completed", "completing");
    // Sums over the levels, so a player who started three levels adds 3 to the total of players
    // started.
    LevelRow total;
    for (const auto& [level, row] : funnel.levels) {
        out += fmt::format("{:<10}{:>8}{:>10}{:>11}{:>12}\n", Quillon::levels::analyticsLevelName(level), row.starts,
                           row.playersStarted, row.playersCompleted, percent(row.playersCompleted, row.playersStarted));
        total.starts += row.starts;
        total.playersStarted += row.playersStarted;
        total.playersCompleted += row.playersCompleted;
    }
    out += fmt::format("{:<10}{:>8}{:>10}{:>11}{:>12}\n", "total", total.starts, total.playersStarted,
                       total.playersCompleted, percent(total.playersCompleted, total.playersStarted));
    out += "(starts: every start sent, picks on the level map included; started, completed: players)\n";

    out += "\nDesign events\n";
    // At least as wide as the heading "id"; two more columns are added as a gap, so a longest id
    // of 9 characters makes a column of 11.
    std::size_t width = 2;
    for (const auto& [id, row] : funnel.design) width = std::max(width, id.size());
    out += fmt::format("{:<{}}{:>8}{:>9}{:>13}\n", "id", width + 2, "events", "players", "total value");
    for (const auto& [id, row] : funnel.design)
        out += fmt::format("{:<{}}{:>8}{:>9}{:>13}\n", id, width + 2, row.events, row.players, valueText(row.totalValue));
    if (funnel.design.empty()) out += "(none)\n";
    return out;
}

}  // namespace zarboStats
