/*
 * Lists the saved keys with their value types and writes the starting values of a new game. typeOf
 * finds a key's type by exact text among the fixed keys, then by pattern for the numbered ones.
 * writeResetEntries overwrites the store with the presets, while fillMissingResetEntries adds only
 * those whose key is absent; mendDamagedLoad uses the latter after a damaged load. These writes
 * change only the table in memory, so the caller has to save.
 */
#include "state/SavedKeys.h"

#include <array>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "state/PlayerPrefs.h"

namespace Quillon {

namespace {

struct TypeNames {
    SavedType type;
    const char* tag;
    const char* name;
};

// typeTag and typeName use the SavedType value as the index into this table, so the rows must stay
// in the order of the enum, and a new type needs its row at the same position.
constexpr std::array<TypeNames, 5> kTypes{{
    {SavedType::String, "System.String", "string"},
    {SavedType::Int, "System.Int32", "int"},
    {SavedType::Long, "System.Int64", "long"},
    {SavedType::Float, "System.Single", "float"},
    {SavedType::Bool, "System.Boolean", "bool"},
}};

}  // namespace

const char* typeTag(SavedType type) { return kTypes[static_cast<std::size_t>(type)].tag; }

const char* typeName(SavedType type) { return kTypes[static_cast<std::size_t>(type)].name; }

// The comparison is exact, including case; an unknown tag gives nothing, not a fallback type.
std::optional<SavedType> savedTypeFromTag(std::string_view tag) {
    for (const auto& t : kTypes)
        if (tag == t.tag) return t.type;
    return std::nullopt;
}

std::optional<SavedType> savedTypeFromName(std::string_view name) {
    for (const auto& t : kTypes)
        if (name == t.name) return t.type;
    return std::nullopt;
}

namespace keys {

namespace {

template <class K>
constexpr KeyInfo info(const K& key) {
    return {key.text(), K::type};
}

// A KeyPattern argument fits both overloads, and this one wins as the more specialised. It stores
// the raw pattern text, "#" included.
template <class T, std::size_t N>
constexpr KeyInfo info(const KeyPattern<T, N>& pattern) {
    return {pattern.pattern, KeyPattern<T, N>::type};
}

// Made from the constants themselves, so the list cannot drift from them.
constexpr KeyInfo kFixed[] = {
    info(levelreached), info(levelnumber), info(replay), info(replaylevelnumber), info(levelcomplete),
    info(returnToFrontEnd), info(restartlevel), info(alllevelscomplete), info(alldone), info(areanumber),
    info(coins), info(hints), info(energy), info(gametime), info(infiniteenergy), info(etime), info(lasttime),
    info(firsttimeenergyloss), info(starter), info(starterfirst), info(starterofferbought),
    info(mightyofferbought), info(noads), info(freehint), info(freehintavailable), info(ctot),
    info(doublerewards), info(soundon), info(vibrationon), info(notificationson), info(privacy), info(statson),
    info(textsize), info(reducedmotion), info(highcontrast), info(quality),
    info(PP), info(testbuild), info(levelcoins), info(minutesplayed), info(secondsplayed), info(levelname),
    info(newstickersavailable), info(stickerupdate), info(stickerbooktutorial), info(magglass),
    info(Tut1Complete), info(Tut2Complete), info(Tut3Complete), info(RateUsComplete), info(rateust),
};

// These texts are patterns and not keys, so they must be compared through matches, never with ==.
constexpr KeyInfo kPatterns[] = {
    info(played), info(first), info(sticker), info(setClaimed), info(magGlassesBought), info(magGlassPending),
    info(stickers), info(secrets), info(minutesplayed.numbered), info(secondsplayed.numbered), info(nid),
};

// Whether `key` is `pattern` with each "#" a decimal number without
// leading zeros.
bool matches(std::string_view pattern, std::string_view key) {
    // `k` is the position in `key` that the pattern has reached so far. With the pattern "a#b",
    // "a0b" and "a12b" match, while "ab" (no digit), "a07b" (leading zero) and "a12" (cut short)
    // do not.
    std::size_t k = 0;
    for (char c : pattern) {
        if (c != '#') {
            if (k >= key.size() || key[k] != c) return false;
            ++k;
            continue;
        }
        // The number takes every digit that follows, so a pattern with a digit straight after "#"
        // could not match anything.
        const std::size_t start = k;
        while (k < key.size() && key[k] >= '0' && key[k] <= '9') ++k;
        if (k == start || (key[start] == '0' && k - start > 1)) return false;
    }
    // Text left over after the pattern's end is a mismatch: "a12bc" does not match "a#b".
    return k == key.size();
}

}  // namespace

std::span<const KeyInfo> fixedKeys() { return kFixed; }

std::span<const KeyInfo> keyPatterns() { return kPatterns; }

std::optional<SavedType> typeOf(std::string_view key) {
    for (const auto& k : kFixed)
        if (k.text == key) return k.type;
    for (const auto& p : kPatterns)
        if (matches(p.text, key)) return p.type;
    return std::nullopt;
}

// Existing values are replaced. The test build's presets come last so that they win where both
// lists hold the same key.
void writeResetEntries(bool testBuild) {
    for (const auto& e : resetInts) PlayerPrefs::SetInt(e.key, e.value);
    for (const auto& e : resetBools) PlayerPrefs::SetBool(e.key, e.value);
    if (!testBuild) return;
    for (const auto& e : testBuildResetInts) PlayerPrefs::SetInt(e.key, e.value);
    for (const auto& e : testBuildResetBools) PlayerPrefs::SetBool(e.key, e.value);
}

namespace {

// Writes the presets whose key the store lacks; the names written go to `added`.
template <class T, std::size_t N>
void fillMissing(const Preset<T> (&presets)[N], std::vector<std::string>& added) {
    for (const auto& e : presets) {
        if (PlayerPrefs::HasKey(e.key)) continue;
        // Presets of any type but bool go to SetInt, so a preset list of another type would need
        // its own branch here.
        if constexpr (std::is_same_v<T, bool>)
            PlayerPrefs::SetBool(e.key, e.value);
        else
            PlayerPrefs::SetInt(e.key, e.value);
        added.emplace_back(e.key.text());
    }
}

}  // namespace

std::vector<std::string> fillMissingResetEntries(bool testBuild) {
    std::vector<std::string> added;
    // The test build's values first: they replace the ordinary ones of the same keys.
    if (testBuild) {
        fillMissing(testBuildResetInts, added);
        fillMissing(testBuildResetBools, added);
    }
    // Keys the test build has just filled now exist and are skipped. Here the first write wins,
    // whereas in writeResetEntries the last one does, hence the opposite order.
    fillMissing(resetInts, added);
    fillMissing(resetBools, added);
    return added;
}

// Call this after a load and before any getter with a default: such a getter inserts its default,
// and the key would then no longer count as missing.
void mendDamagedLoad(bool testBuild, engine::Log& log) {
    if (!PlayerPrefs::lastLoadWasDamaged()) return;
    const std::vector<std::string> added = fillMissingResetEntries(testBuild);
    // A damaged file may still have given every reset key; then nothing was replaced and there is
    // nothing to report.
    if (added.empty()) return;
    std::string names;
    for (const auto& n : added) names += (names.empty() ? "" : ", ") + n;
    log.warning("The saved game was damaged; what could not be read starts as in a new game: " + names);
}

// Stores the day number worked out from the given time, not the time itself, and replaces any
// earlier day.
void recordFreeHintTaken(std::int64_t networkTimeNow) { PlayerPrefs::SetInt(freehint, dayNumber(networkTimeNow)); }

}  // namespace keys
}  // namespace Quillon
