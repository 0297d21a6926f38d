// Fuzzes zarbo-stats' reading of an analytics file with arbitrary content.
// Besides no crash and no sanitizer report, it checks that every line is
// either an event or a named problem, and that no level completes more
// players than started it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/zarbo-stats/Stats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zarboStats::Funnel funnel;
    zarboStats::addPlayerText(funnel, "fuzz", text);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if ((end == std::string::npos ? text.size() : end) > at) ++lines;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    if (static_cast<std::size_t>(funnel.events) + funnel.problems.size() != lines) {
        std::fprintf(stderr, "fuzz_analytics_file: %d events and %zu problems for %zu lines\n", funnel.events,
                     funnel.problems.size(), lines);
        std::abort();
    }
    for (const auto& [level, row] : funnel.levels)
        if (row.playersCompleted > row.playersStarted || level < 0 || level > 29) std::abort();
    (void)zarboStats::funnelTable(funnel);
    return 0;
}
