// The catalogue of saved keys: composed keys, types that the compiler
// enforces, the fresh-start entries and the free-hint record.

#include "state/SavedKeys.h"

#include <gtest/gtest.h>

#include <set>

#include "state/PlayerPrefs.h"
#include "tests/support/StoreFixture.h"

namespace keys = Quillon::keys;
using Quillon::PlayerPrefs;
using Quillon::SavedType;

namespace {

// Checks the catalogue of saved keys at compile time and at run time. The concepts ask whether a
// PlayerPrefs call accepts a key, and the static_asserts use them to pin each tested key to its
// type. The tests then compare composed key texts, look types up from plain text, and follow the
// fresh-start entries and the free-hint record through the store. Tests that use the store create
// a StoreFixture first, which points the shared PlayerPrefs at a temporary folder.
template <class K>
concept ReadableAsInt = requires(K key) { PlayerPrefs::GetInt(key); };
template <class K>
concept ReadableAsBool = requires(K key) { PlayerPrefs::GetBool(key); };
template <class K>
concept WritableAsLong = requires(K key) { PlayerPrefs::SetLong(key, std::int64_t{1}); };

// Each key is read and written with its own type only.
static_assert(ReadableAsInt<decltype(keys::coins)>);
// A call that does not compile makes the concept false instead of stopping the build, so a
// forbidden type can be asserted here.
static_assert(!ReadableAsInt<decltype(keys::soundon)>);
static_assert(ReadableAsBool<decltype(keys::played(7))>);
static_assert(!ReadableAsInt<decltype(keys::played(7))>);
// minutesplayed is a key by itself and can also be called with a number, as in minutesplayed(3).
// Both forms are checked below.
static_assert(ReadableAsInt<decltype(keys::minutesplayed)>);
static_assert(WritableAsLong<decltype(keys::gametime)>);
static_assert(!WritableAsLong<decltype(keys::freehint)>);  // one representation: an int32 day number
// As a constexpr value, the key must be able to compose its text during compilation, numbers
// included.
constexpr auto kSticker27 = keys::sticker(2, 7);
static_assert(kSticker27.text() == "sticker-2-7");

TEST(SavedKeys, ComposedKeysAreWrittenWithoutLeadingZeros) {
    const struct {
        // An owning string, because the key objects in the rows below are temporaries that are
        // gone before the loop reads the texts.
        std::string made;
        std::string_view expected;
    } cases[] = {
        {keys::played(7).str(), "played7"},
        {keys::played(0).str(), "played0"},
        {keys::first(29).str(), "first29"},
        {keys::sticker(2, 7).str(), "sticker-2-7"},
        {keys::sticker(5, 11).str(), "sticker-5-11"},
        {keys::setClaimed(12).str(), "set12claimed"},
        {keys::magGlassesBought(3).str(), "magGlassesBought3"},
        {keys::magGlassPending(6).str(), "magGlassPending6"},
        {keys::stickers(4).str(), "stickers4"},
        {keys::secrets(10).str(), "secrets10"},
        {keys::minutesplayed(3).str(), "minutesplayed3"},
        {keys::minutesplayed.str(), "minutesplayed"},
        {keys::secondsplayed(21).str(), "secondsplayed21"},
        {keys::nid(2).str(), "nid2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(SavedKeys, TheCatalogueKnowsEveryKeyAndItsType) {
    std::set<std::string_view> seen;
    // insert reports false in second for a text already in the set, so a key listed twice fails
    // here and is named.
    for (const auto& k : keys::fixedKeys()) EXPECT_TRUE(seen.insert(k.text).second) << k.text;
    // Adding or removing a fixed key means changing this count as well.
    EXPECT_EQ(keys::fixedKeys().size(), 51u);

    // The lookup has to recognise composed keys from their text alone. "played07" is refused
    // because composed keys have no leading zeros, "played" and "sticker-2" because a number is
    // missing, and "Coins" because case counts.
    const struct {
        const char* key;
        std::optional<SavedType> type;
    } cases[] = {
        {"coins", SavedType::Int},          {"gametime", SavedType::Long},      {"etime", SavedType::Float},
        {"levelname", SavedType::String},   {"soundon", SavedType::Bool},       {"freehint", SavedType::Int},
        {"played7", SavedType::Bool},       {"sticker-2-7", SavedType::Int},    {"set12claimed", SavedType::Bool},
        {"minutesplayed", SavedType::Int},  {"minutesplayed3", SavedType::Int}, {"nid0", SavedType::Long},
        {"played07", std::nullopt},         {"played", std::nullopt},           {"sticker-2", std::nullopt},
        {"Coins", std::nullopt},            {"setclaimed", std::nullopt},       {"textsize", SavedType::Int},
        {"highcontrast", SavedType::Bool},
    };
    for (const auto& c : cases) EXPECT_EQ(keys::typeOf(c.key), c.type) << c.key;
}

TEST(SavedKeys, AFreshStartWritesTheResetEntries) {
    zarbotest::StoreFixture store;
    for (bool testBuild : {false, true}) {
        // Empties the store so that the second round's count does not include entries from the
        // first.
        PlayerPrefs::DeleteAll();
        keys::writeResetEntries(testBuild);
        // The eight are hints, coins, energy, levelreached and the four switches that start as
        // true. A test build adds testbuild as the ninth.
        EXPECT_EQ(PlayerPrefs::entries().size(), testBuild ? 9u : 8u);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 3);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 0);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), testBuild ? 30 : 0);
        for (const auto& k : {keys::soundon, keys::vibrationon, keys::notificationson, keys::privacy})
            EXPECT_TRUE(PlayerPrefs::GetBool(k)) << k.text();
        EXPECT_EQ(PlayerPrefs::GetBool(keys::testbuild), testBuild);
    }
    // Keys that nothing writes read as their absent value.
    EXPECT_EQ(PlayerPrefs::GetLong(keys::infiniteenergy), 0);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::doublerewards));
    EXPECT_EQ(PlayerPrefs::GetString(keys::levelname), "");
    // Reading absent keys, as just above, must not be logged as an error.
    EXPECT_TRUE(store.sink->lines(engine::LogLevel::Error).empty());
}

// After a damaged load the fresh-start entries that could not be read are
// filled in, and what was read stays, whatever its value.
TEST(SavedKeys, MendingADamagedLoadFillsOnlyTheMissingFreshStartEntries) {
    zarbotest::StoreFixture store;
    for (bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "ordinary build");
        PlayerPrefs::DeleteAll();
        // Three of the eight fresh-start entries are present before the fill, so five are missing,
        // or six with testbuild.
        PlayerPrefs::SetInt(keys::hints, 0);
        PlayerPrefs::SetBool(keys::soundon, false);
        PlayerPrefs::SetInt(keys::coins, 250);
        const auto added = keys::fillMissingResetEntries(testBuild);
        EXPECT_EQ(added.size(), testBuild ? 6u : 5u);
        // 0 and false are also what absent keys read as, so these checks show that the fill goes
        // by whether an entry exists, not by its value.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 0);
        EXPECT_FALSE(PlayerPrefs::GetBool(keys::soundon));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 250);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), 10);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::levelreached), testBuild ? 30 : 0);
        for (const auto& k : {keys::vibrationon, keys::notificationson, keys::privacy})
            EXPECT_TRUE(PlayerPrefs::GetBool(k)) << k.text();
        EXPECT_EQ(PlayerPrefs::HasKey(keys::testbuild), testBuild);
        // A second fill finds nothing left to add.
        EXPECT_TRUE(keys::fillMissingResetEntries(testBuild).empty());
    }

    // A whole load is left as it is, however little it holds.
    PlayerPrefs::DeleteAll();
    // A valid file with one entry: the load is whole, so mending must leave the count at 1 even
    // though seven fresh-start entries are absent.
    zarbotest::writeText(store.securePath(), PlayerPrefs::Encrypt("coins : 5 : System.Int32"));
    PlayerPrefs::loadGameFromDevice();
    keys::mendDamagedLoad(false, store.log);
    EXPECT_EQ(PlayerPrefs::entries().size(), 1u);
    // Dropping the first character leaves a Base64 text of the wrong length, so the load counts as
    // damaged.
    zarbotest::writeText(store.securePath(), PlayerPrefs::Encrypt("coins : 5 : System.Int32").substr(1));
    // Removes the coins entry of the previous load, so that the eight entries counted below come
    // from the damaged load and its mending. The mending follows the load directly, as it acts on
    // that load's outcome.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    keys::mendDamagedLoad(false, store.log);
    EXPECT_EQ(PlayerPrefs::entries().size(), 8u);
    EXPECT_TRUE(store.sink->contains(engine::LogLevel::Warning, "The saved game was damaged"));
}

TEST(SavedKeys, TakingTheFreeHintRecordsTodaysDayNumber) {
    zarbotest::StoreFixture store;
    // Too large for an int32, unlike the day number: 3900000123 / 86400 is 45138 whole days with
    // 76923 seconds over. Adding 86400 gives 45139, so the next day no longer matches the record.
    const std::int64_t now = 3'900'000'123;  // network seconds since 1900
    keys::recordFreeHintTaken(now);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::freehint), 45138);
    EXPECT_EQ(keys::dayNumber(now), 45138);
    // The daily renewal's int32 read still works, so tomorrow differs from the record.
    EXPECT_NE(PlayerPrefs::GetInt(keys::freehint), keys::dayNumber(now + 86400));
    EXPECT_TRUE(store.sink->lines(engine::LogLevel::Error).empty());
}

}  // namespace
