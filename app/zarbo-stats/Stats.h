#pragma once
// What zarbo-stats makes of the analytics files: the progression funnel (per
// level, how many players started it and how many completed it) and the
// design events by id. Each file read is one player's (with its older,
// rotated parts), so a designer can put several players' files side by side.

#include <map>
#include <string>
#include <vector>

namespace zarboStats {

struct LevelRow {
    int starts = 0;            // every start event, picks on the map included
    int playersStarted = 0;    // players with a start of it (or its completion)
    int playersCompleted = 0;  // players who completed it
};

struct DesignRow {
    int events = 0;
    int players = 0;
    double totalValue = 0;  // of the events that carry a value
};

struct Funnel {
    int players = 0;  // analytics files read
    int events = 0;   // lines read as events
    std::map<int, LevelRow> levels;  // by level number (0 to 29)
    std::map<std::string, DesignRow> design;
    // Lines that are not events of the file's shape: "FILE:LINE: why".
    std::vector<std::string> problems;
};

// Adds one player's events: `parts` are their files, oldest first (see
// services::analyticsFileParts). A file that cannot be read is a problem too.
void addPlayer(Funnel& funnel, const std::vector<std::string>& parts);

// The same for one player's events in memory; `name` stands for the file
// in the problems.
void addPlayerText(Funnel& funnel, const std::string& name, const std::string& text);

// The share of `whole` that `part` is, as the table and the chart show it:
// "50%", "-" when `whole` is 0.
std::string percent(int part, int whole);

// The table: the funnel, a total row, then the design events.
std::string funnelTable(const Funnel& funnel);

// The funnel as a bar chart: per level, players started and completed, with
// the share completing. False when the file cannot be written.
bool writeFunnelChart(const Funnel& funnel, const std::string& pngPath);

}  // namespace zarboStats
