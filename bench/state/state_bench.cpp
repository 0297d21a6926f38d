// The saved game's costs with a table of 300 typical entries: serialising
// and encrypting it (what every save does before touching the disk), loading
// it back, and the crash-safe file write on its own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/Files.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace {

using Quillon::PlayerPrefs;
namespace keys = Quillon::keys;

// A bench key of the same length class as the game's; only the bench uses it.
constexpr const char* kBenchKey = "Bench8ky";

// A late-game table: 72 stickers, 60 level flags, the results records, the
// sticker-set and glass flags, currencies, times and settings: 300 entries
// of about 36 bytes each.
void fillTypicalTable() {
    PlayerPrefs::DeleteAll();
    keys::writeResetEntries(false);
    for (int area = 0; area < 6; ++area)
        for (int s = 0; s < 12; ++s) PlayerPrefs::SetInt(keys::sticker(area, s), 1);
    for (int level = 0; level < 30; ++level) {
        PlayerPrefs::SetBool(keys::played(level), true);
        PlayerPrefs::SetBool(keys::first(level), level % 3 == 0);
        PlayerPrefs::SetInt(keys::stickers(level), level % 12);
        if (level < 20) PlayerPrefs::SetInt(keys::secrets(level), 0);
        PlayerPrefs::SetInt(keys::minutesplayed(level), 3 + level % 5);
        PlayerPrefs::SetInt(keys::secondsplayed(level), 17 + level);
    }
    for (int set = 0; set < 18; ++set) PlayerPrefs::SetBool(keys::setClaimed(set), set % 2 == 0);
    for (int glass = 1; glass < 7; ++glass) {
        PlayerPrefs::SetBool(keys::magGlassesBought(glass), true);
        PlayerPrefs::SetBool(keys::magGlassPending(glass), true);
    }
    for (int slot = 0; slot < 3; ++slot) PlayerPrefs::SetLong(keys::nid(slot), 638400000000000000LL + slot);
    PlayerPrefs::SetLong(keys::gametime, 3900000123LL);
    PlayerPrefs::SetLong(keys::starter, 3900086523LL);
    PlayerPrefs::SetLong(keys::rateust, 3900000000LL);
    PlayerPrefs::SetFloat(keys::etime, 612.25f);
    PlayerPrefs::SetInt(keys::freehint, 45138);
    PlayerPrefs::SetInt(keys::levelreached, 27);
    PlayerPrefs::SetInt(keys::levelnumber, 26);
    PlayerPrefs::SetInt(keys::magglass, 3);
    PlayerPrefs::SetInt(keys::ctot, 1);
    PlayerPrefs::SetInt(keys::alldone, 0);
    PlayerPrefs::SetInt(keys::levelcoins, 140);
    PlayerPrefs::SetBool(keys::starterfirst, true);
    PlayerPrefs::SetBool(keys::freehintavailable, false);
    PlayerPrefs::SetBool(keys::Tut1Complete, true);
    PlayerPrefs::SetBool(keys::Tut2Complete, true);
    PlayerPrefs::SetBool(keys::Tut3Complete, true);
    PlayerPrefs::SetBool(keys::PP, true);
    PlayerPrefs::SetString("levelname", "Harbour");
}

bool tableIsTypical() { return PlayerPrefs::entries().size() == 300; }

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarbo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void BM_SerializeAndEncrypt300(benchmark::State& state) {
    PlayerPrefs::configure(".", kBenchKey, nullptr);
    fillTypicalTable();
    if (!tableIsTypical()) state.SkipWithError("the table does not hold 300 entries");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = PlayerPrefs::Encrypt(PlayerPrefs::Serialize());
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeAndEncrypt300)->Unit(benchmark::kMicrosecond);

void BM_Serialize300(benchmark::State& state) {
    PlayerPrefs::configure(".", kBenchKey, nullptr);
    fillTypicalTable();
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::Serialize().data());
}
BENCHMARK(BM_Serialize300)->Unit(benchmark::kMicrosecond);

// Decrypt and parse what the file holds, as a scene start does after the read.
void BM_DecryptAndParse300(benchmark::State& state) {
    PlayerPrefs::configure(".", kBenchKey, nullptr);
    fillTypicalTable();
    const std::string file = PlayerPrefs::Encrypt(PlayerPrefs::Serialize());
    for (auto _ : state) {
        PlayerPrefs::DeleteAll();
        benchmark::DoNotOptimize(PlayerPrefs::loadFromContent(file, true));
    }
    if (!tableIsTypical()) state.SkipWithError("the table did not load whole");
}
BENCHMARK(BM_DecryptAndParse300)->Unit(benchmark::kMicrosecond);

// The whole load from the disk: read, decrypt, parse.
void BM_LoadFromDevice300(benchmark::State& state) {
    Folder folder;
    PlayerPrefs::configure(folder.path, kBenchKey, nullptr);
    fillTypicalTable();
    PlayerPrefs::saveGameOnDevice();
    for (auto _ : state) {
        PlayerPrefs::DeleteAll();
        benchmark::DoNotOptimize(PlayerPrefs::loadGameFromDevice());
    }
}
BENCHMARK(BM_LoadFromDevice300)->Unit(benchmark::kMicrosecond);

// The write on its own: temporary file, flushed to the disk, renamed over.
void BM_WriteFileAtomic(benchmark::State& state) {
    Folder folder;
    PlayerPrefs::configure(".", kBenchKey, nullptr);
    fillTypicalTable();
    const std::string file = PlayerPrefs::Encrypt(PlayerPrefs::Serialize());
    const std::string path = folder.path + "/hr2x.txt";
    for (auto _ : state)
        if (!storage::writeFileAtomic(path, file)) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteFileAtomic)->Unit(benchmark::kMicrosecond);

// A whole save as the game calls it.
void BM_SaveGameOnDevice300(benchmark::State& state) {
    Folder folder;
    PlayerPrefs::configure(folder.path, kBenchKey, nullptr);
    fillTypicalTable();
    for (auto _ : state) PlayerPrefs::saveGameOnDevice();
    if (!PlayerPrefs::lastSaveSucceeded()) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveGameOnDevice300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
