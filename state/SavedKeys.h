#pragma once
// Every key of the saved game, in one place, with its type. Game code reads
// and writes the store through these constants, never through retyped text:
//
//     PlayerPrefs::SetInt(keys::coins, coins + 10);
//     PlayerPrefs::GetBool(keys::played(level));      // "played7" for level 7
//
// A key's type is part of it: PlayerPrefs::GetInt(keys::soundon) does not
// compile, so every key is always written and read with one type.
//
// Keys composed with numbers are patterns in which each "#" stands for a
// number, written in decimal without leading zeros ("sticker-#-#" gives
// sticker-2-7 for sticker 7 of area 2).
//
// Unless a comment says otherwise, an absent key reads as 0, false, 0.0 or no
// text, and that is what the game expects of a key it has not yet written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class Log;
}

namespace Quillon {

// The value types of the store, with the tags the saved file records.
enum class SavedType { String, Int, Long, Float, Bool };

const char* typeTag(SavedType type);                          // "System.Int32" ...
std::optional<SavedType> savedTypeFromTag(std::string_view tag);
const char* typeName(SavedType type);                         // "int" ... (the save tool's names)
std::optional<SavedType> savedTypeFromName(std::string_view name);

template <class T> struct SavedTypeOf;
template <> struct SavedTypeOf<std::string> { static constexpr SavedType value = SavedType::String; };
template <> struct SavedTypeOf<std::int32_t> { static constexpr SavedType value = SavedType::Int; };
template <> struct SavedTypeOf<std::int64_t> { static constexpr SavedType value = SavedType::Long; };
template <> struct SavedTypeOf<float> { static constexpr SavedType value = SavedType::Float; };
template <> struct SavedTypeOf<bool> { static constexpr SavedType value = SavedType::Bool; };

namespace keys {

template <class T, std::size_t Numbers>
struct KeyPattern;

// A key text together with the type of its value.
template <class T>
class Key {
public:
    using Value = T;
    static constexpr SavedType type = SavedTypeOf<T>::value;
    static constexpr std::size_t kCapacity = 40;

    // Fixed keys are made from literals only, and only on purpose.
    consteval explicit Key(const char* text) { append(std::string_view(text)); }

    // The text lives inside the key: a composed key is a value, so keep it
    // (or pass it on) while its text is in use; text() on a temporary does
    // not compile, str() copies.
    constexpr std::string_view text() const& { return {text_, length_}; }
    std::string_view text() const&& = delete;
    std::string str() const { return std::string(text_, length_); }

    friend constexpr bool operator==(const Key&, const Key&) = default;

private:
    template <class, std::size_t>
    friend struct KeyPattern;
    constexpr Key() = default;

    constexpr void append(std::string_view part) {
        if (length_ + part.size() > kCapacity) throw std::length_error("saved key too long");
        for (char c : part) text_[length_++] = c;
    }
    constexpr void appendNumber(long long n) {
        char digits[24]{};
        std::size_t count = 0;
        const bool negative = n < 0;
        unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        do {
            digits[count++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative) digits[count++] = '-';
        while (count > 0) append(std::string_view(&digits[--count], 1));
    }

    char text_[kCapacity]{};
    std::size_t length_ = 0;
};

// A family of keys: `pattern` with each "#" replaced by a number, in order.
// The count of numbers is part of the type, so sticker(2) or played(1, 2)
// does not compile.
template <class T, std::size_t Numbers = 1>
struct KeyPattern {
    using Value = T;
    static constexpr SavedType type = SavedTypeOf<T>::value;
    std::string_view pattern;

    consteval KeyPattern(const char* text) : pattern(text) {
        std::size_t marks = 0;
        for (char c : pattern) marks += c == '#' ? 1 : 0;
        if (marks != Numbers) throw std::invalid_argument("the pattern's '#' marks do not match its numbers");
    }

    template <class... N>
    constexpr Key<T> operator()(N... numbers) const {
        static_assert(sizeof...(N) == Numbers, "wrong count of numbers for this saved key");
        static_assert((std::is_integral_v<N> && ...), "saved keys are composed with whole numbers");
        const long long values[] = {static_cast<long long>(numbers)...};
        Key<T> key;
        std::size_t used = 0;
        for (char c : pattern) {
            if (c == '#')
                key.appendNumber(values[used++]);
            else
                key.append(std::string_view(&c, 1));
        }
        return key;
    }
};

// A fixed key that also heads a family of numbered keys: minutesplayed is a
// key of its own, minutesplayed(3) is "minutesplayed3".
template <class T>
struct KeyWithNumbered : Key<T> {
    KeyPattern<T, 1> numbered;
    consteval KeyWithNumbered(const char* text, const char* pattern) : Key<T>(text), numbered{pattern} {}
    template <class N>
    constexpr Key<T> operator()(N number) const {
        return numbered(number);
    }
};

// ---- Progress ----
// Levels completed, which is also the next level to complete (the frontier); 0 to 30.
inline constexpr Key<std::int32_t> levelreached{"levelreached"};
// Level being played or last played, 0 to 29.
inline constexpr Key<std::int32_t> levelnumber{"levelnumber"};
// The level being started is below "levelreached"; cleared by the level once read.
inline constexpr Key<bool> replay{"replay"};
// Level last started as a replay; nothing depends on it.
inline constexpr Key<std::int32_t> replaylevelnumber{"replaylevelnumber"};
// The frontier level has just been completed; the front end shows the results once and clears it.
inline constexpr Key<bool> levelcomplete{"levelcomplete"};
// A level is handing over to the front end, which starts from black without the title.
inline constexpr Key<bool> returnToFrontEnd{"returnToFrontEnd"};
// The level is being restarted and skips its title; cleared when read.
inline constexpr Key<bool> restartlevel{"restartlevel"};
// All 30 levels are completed.
inline constexpr Key<bool> alllevelscomplete{"alllevelscomplete"};
// End scene: 0 not entered, 1 entered without all stickers, 2 entered with all 72 stickers.
inline constexpr Key<std::int32_t> alldone{"alldone"};
// Nothing writes it; the front end reads it into its area number.
inline constexpr Key<std::int32_t> areanumber{"areanumber"};
// The level's intro panel has been passed at least once: no first-attempt bonus, no timer.
inline constexpr KeyPattern<bool> played{"played#"};
// The level was completed on its first attempt (the level select's badge).
inline constexpr KeyPattern<bool> first{"first#"};

// ---- Currencies and energy ----
inline constexpr Key<std::int32_t> coins{"coins"};
inline constexpr Key<std::int32_t> hints{"hints"};
// Regeneration stops at 10; rewards and the store may raise it above 10.
inline constexpr Key<std::int32_t> energy{"energy"};
// Network time from which regeneration counts (a point per 1200 s); 0 when not started.
inline constexpr Key<std::int64_t> gametime{"gametime"};
// Network time until which energy is free; nothing writes it.
inline constexpr Key<std::int64_t> infiniteenergy{"infiniteenergy"};
// Seconds of play towards the next in-level energy point (0 to 1200).
inline constexpr Key<float> etime{"etime"};
// The latest network time (or, offline, machine time) any run has seen: the
// machine's clock, when it stands in for the time server, never counts from
// an earlier time than this. 0 when none was seen.
inline constexpr Key<std::int64_t> lasttime{"lasttime"};
// The first-time out-of-energy popup has been shown.
inline constexpr Key<bool> firsttimeenergyloss{"firsttimeenergyloss"};

// ---- Timed offers and daily gifts ----
// Network time at which the starter offer ends (first energy update + 86400).
inline constexpr Key<std::int64_t> starter{"starter"};
inline constexpr Key<bool> starterfirst{"starterfirst"};
inline constexpr Key<bool> starterofferbought{"starterofferbought"};
inline constexpr Key<bool> mightyofferbought{"mightyofferbought"};
// Interstitial adverts are off.
inline constexpr Key<bool> noads{"noads"};
// Day number (network time / 86400, see dayNumber) on which the daily gifts
// were last renewed. Taking the free hint, in the store or from the level's
// HUD, also writes today's day number here (recordFreeHintTaken), so the key
// keeps one type and the next day's renewal still takes place.
inline constexpr Key<std::int32_t> freehint{"freehint"};
// Today's free hint has not been taken yet.
inline constexpr Key<bool> freehintavailable{"freehintavailable"};
// Free coin gifts taken today; offered while it is 2 or less.
inline constexpr Key<std::int32_t> ctot{"ctot"};
// Level-end bonuses are doubled; nothing writes it.
inline constexpr Key<bool> doublerewards{"doublerewards"};

// ---- Settings ----
inline constexpr Key<bool> soundon{"soundon"};
inline constexpr Key<bool> vibrationon{"vibrationon"};
inline constexpr Key<bool> notificationson{"notificationson"};
// The privacy reporting toggle: while false, no analytics event is kept.
inline constexpr Key<bool> privacy{"privacy"};
// Shown by the statistics toggle; nothing writes it.
inline constexpr Key<bool> statson{"statson"};
// Comfort options: the text size in percent (100, 125 or 150; absent or any
// other value reads as 100), fewer and shorter movements, the high-contrast
// interface.
inline constexpr Key<std::int32_t> textsize{"textsize"};
inline constexpr Key<bool> reducedmotion{"reducedmotion"};
inline constexpr Key<bool> highcontrast{"highcontrast"};
// The 3D view's quality: 0 chosen by the game (it starts high and steps down
// when frames drop), 1 high (shadows), 2 medium (no shadows), 3 low (no
// shadows, the 3D view at half resolution).
inline constexpr Key<std::int32_t> quality{"quality"};
// The privacy policy has been accepted.
inline constexpr Key<bool> PP{"PP"};
// Test build: no adverts when leaving a level, no starter popup, replay limits lifted.
inline constexpr Key<bool> testbuild{"testbuild"};

// ---- Level results hand-over ----
inline constexpr Key<std::int32_t> levelcoins{"levelcoins"};
// Minutes and whole seconds of the level clock when the level was completed.
// minutesplayed(level) and secondsplayed(level) keep a copy per level (records).
inline constexpr KeyWithNumbered<std::int32_t> minutesplayed{"minutesplayed", "minutesplayed#"};
inline constexpr KeyWithNumbered<std::int32_t> secondsplayed{"secondsplayed", "secondsplayed#"};
// Area name on the pause panel; nothing writes it.
inline constexpr Key<std::string> levelname{"levelname"};

// ---- Stickers and magnifying glasses ----
// 1 once sticker `index` (0 to 11) of `area` (0 to 5) is found; above 0 counts as found.
inline constexpr KeyPattern<std::int32_t, 2> sticker{"sticker-#-#"};
inline constexpr Key<bool> newstickersavailable{"newstickersavailable"};
inline constexpr Key<bool> stickerupdate{"stickerupdate"};
inline constexpr Key<bool> stickerbooktutorial{"stickerbooktutorial"};
// The reward of sticker set 0 to 17 has been claimed: set12claimed.
inline constexpr KeyPattern<bool> setClaimed{"set#claimed"};
// Magnifying glass in use.
inline constexpr Key<std::int32_t> magglass{"magglass"};
// The glass is owned; glass 0 is owned without a key.
inline constexpr KeyPattern<bool> magGlassesBought{"magGlassesBought#"};
// Glass 1 to 6 has been earned through its area's sticker sets; never cleared.
inline constexpr KeyPattern<bool> magGlassPending{"magGlassPending#"};

// ---- Tutorial and services ----
inline constexpr Key<bool> Tut1Complete{"Tut1Complete"};
inline constexpr Key<bool> Tut2Complete{"Tut2Complete"};
inline constexpr Key<bool> Tut3Complete{"Tut3Complete"};
// 1 once the player has rated the game or refused for good; 0 after "later".
inline constexpr Key<std::int32_t> RateUsComplete{"RateUsComplete"};
// Network time at which the rating prompt was last shown.
inline constexpr Key<std::int64_t> rateust{"rateust"};

// ---- Records: written, never read, kept in the file all the same ----
// Under an area number: the area's found stickers; under a level number: the results' sticker counter.
inline constexpr KeyPattern<std::int32_t> stickers{"stickers#"};
inline constexpr KeyPattern<std::int32_t> secrets{"secrets#"};
// Notification slot 0 to 2: when it was scheduled, seconds since 0001-01-01 00:00 UTC.
inline constexpr KeyPattern<std::int64_t> nid{"nid#"};

// Day number of a network time (seconds since 1900-01-01 UTC).
constexpr std::int32_t dayNumber(std::int64_t networkTime) { return static_cast<std::int32_t>(networkTime / 86400); }

// ---- The catalogue as data ----
struct KeyInfo {
    std::string_view text;  // a key, or a pattern with "#" for each number
    SavedType type;
};

std::span<const KeyInfo> fixedKeys();
std::span<const KeyInfo> keyPatterns();

// The type the game gives `key` (a fixed key or one of a pattern), or
// nothing when the game has no such key.
std::optional<SavedType> typeOf(std::string_view key);

// The entries a fresh start writes, and the extra ones of a test build.
template <class T>
struct Preset {
    Key<T> key;
    T value;
};
inline constexpr Preset<std::int32_t> resetInts[] = {{hints, 3}, {coins, 0}, {energy, 10}, {levelreached, 0}};
inline constexpr Preset<bool> resetBools[] = {
    {soundon, true}, {vibrationon, true}, {notificationson, true}, {privacy, true}};
inline constexpr Preset<std::int32_t> testBuildResetInts[] = {{levelreached, 30}};
inline constexpr Preset<bool> testBuildResetBools[] = {{testbuild, true}};

// Writes the entries of a fresh start into the store (the test build's on
// top when `testBuild`); the caller empties the store before and saves after.
void writeResetEntries(bool testBuild);

// Writes each entry of a fresh start that the store lacks, and leaves every
// entry it holds as it is; the names of the entries written.
std::vector<std::string> fillMissingResetEntries(bool testBuild);

// What a scene start does after its load: when the load found the saved file
// damaged or unreadable, every entry of a fresh start that could not be read
// gets its fresh-start value, so that a player never plays on less than a
// new game; what was read stays. Logs the entries written; saves nothing.
void mendDamagedLoad(bool testBuild, engine::Log& log);

// Records in "freehint" that today's free hint was taken: today's day number
// from the network time now (seconds since 1900). The daily renewal compares
// "freehint" with the day number, so tomorrow's renewal still happens.
// Nothing is saved here.
void recordFreeHintTaken(std::int64_t networkTimeNow);

}  // namespace keys
}  // namespace Quillon
