/*
 * Checks that the quoted includes in a source tree follow a fixed layering of folders, and finds
 * circles among the game folders. The table from allowed() drives everything: its keys are the
 * folders scanned and the only layers folderOf() can return, its values the layers each may
 * include. check() takes the includes gathered by includesOf(), reports those the table forbids,
 * and walks the game-to-game ones as a graph.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace layers {

namespace {

const std::vector<std::string> kPlatformServices = {"platform/storage", "platform/net", "platform/services"};

std::set<std::string> with(std::set<std::string> base, const std::vector<std::string>& more) {
    base.insert(more.begin(), more.end());
    return base;
}

}  // namespace

const std::set<std::string>& gameFolders() {
    static const std::set<std::string> folders = {"game", "frontend", "level", "economy", "story", "services", "motion"};
    return folders;
}

const std::map<std::string, std::set<std::string>>& allowed() {
    // Built once, on the first call, so the references handed out stay valid until the program
    // ends.
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        // The bottom: the engine and the platform's small service layers.
        t["engine"] = {};
        t["platform/storage"] = {};
        t["platform/net"] = {};
        t["platform/services"] = {"engine"};
        // The back ends stand on the engine and the service layers.
        t["platform/headless"] = with({"engine"}, kPlatformServices);
        t["platform/desktop"] = with({"engine", "platform/headless"}, kPlatformServices);
        // Saved state knows files and the engine, nothing of the game.
        t["state"] = {"engine", "platform/storage"};
        // The game: the engine, the saved state, the service layers and each
        // other (without circles), never a back end or the content.
        std::set<std::string> game = with({"engine", "state"}, kPlatformServices);
        for (const std::string& g : gameFolders()) {
            std::set<std::string> mine = game;
            // "game" gets only the shared base, so it may not include "level", while "level" may
            // include "game" and the other game folders.
            if (g == "game") {
                t[g] = mine;
                continue;
            }
            for (const std::string& other : gameFolders())
                if (other != g) mine.insert(other);
            t[g] = mine;
        }
        // Content builds scenes of everything in the game.
        std::set<std::string> content = with(game, {"state"});
        content.insert(gameFolders().begin(), gameFolders().end());
        t["content"] = content;
        return t;
    }();
    return table;
}

// "platform/net/a.h" gives "platform/net" and "level/a.h" gives "level". A bare "a.h" or a folder
// without a table entry gives "", meaning no layer.
std::string folderOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return "";
    std::string top = path.substr(0, slash);
    if (top == "platform") {
        const auto second = path.find('/', slash + 1);
        if (second == std::string::npos) return "";
        top = path.substr(0, second);
    }
    return allowed().count(top) ? top : "";
}

std::vector<Include> includesOf(const fs::path& root) {
    // Anchored at the line start and limited to quotes, so angle-bracket includes and lines
    // beginning with // don't match.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    for (const auto& [folder, _] : allowed()) {
        const fs::path dir = root / folder;
        // A layer absent under the root is skipped, so a partial tree can be checked.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inc") continue;
            // The generic form has forward slashes on every platform, which folderOf() splits on.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = folderOf(m[1].str());
                if (!target.empty()) out.push_back({rel, number, target});
            }
        }
    }
    return out;
}

Report check(const fs::path& root) {
    Report report;
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& inc : includesOf(root)) {
        const std::string from = folderOf(inc.file);
        // Includes within one layer are free. Past this test `from` is a table key, so at() below
        // can't throw.
        if (from.empty() || inc.folder == from) continue;
        if (!allowed().at(from).count(inc.folder))
            report.wrongWay.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + from + " may not include " +
                                      inc.folder);
        // Forbidden includes count as edges too, so a circle through "game" shows up in both
        // lists.
        if (gameFolders().count(from) && gameFolders().count(inc.folder)) edges[from].insert(inc.folder);
    }
    // Circles among the game folders: a depth-first walk, each circle
    // reported once from its smallest folder name.
    std::set<std::string> seen;
    for (const auto& [start, _] : edges) {
        std::vector<std::string> path{start};
        std::function<void(const std::string&)> walk = [&](const std::string& at) {
            // edges[at] may add an empty entry during the outer loop; std::map keeps its iterators
            // valid through that.
            for (const std::string& next : edges[at]) {
                if (next == start) {
                    std::string text;
                    for (const std::string& p : path) text += p + " -> ";
                    text += start;
                    if (seen.insert(text).second) report.cycles.push_back(text);
                    continue;
                }
                // Skipping smaller names leaves level -> motion -> level to the walk from "level"
                // alone. Skipping names already on the path keeps the recursion finite when a
                // circle doesn't pass through `start`.
                if (next < start || std::find(path.begin(), path.end(), next) != path.end()) continue;
                path.push_back(next);
                walk(next);
                // Taken off again so the next branch sees only its own path.
                path.pop_back();
            }
        };
        walk(start);
    }
    return report;
}

}  // namespace layers
