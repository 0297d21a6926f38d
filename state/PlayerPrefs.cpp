/*
 * Keeps the game's saved values as typed entries in one in-memory table and moves that table to
 * and from a text file, encrypted or plain. A load reads the file, decrypts it if needed, splits
 * it into entries and adds them to the table. Getters and setters work on the table, and a save
 * turns it back into text and replaces the file. The table, paths, key and the outcome of the last
 * load and save sit in one shared state, which configure resets, so it has to run before anything
 * else. A file found damaged is remembered and put aside before a save may overwrite it.
 */
#include "state/PlayerPrefs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_set>

#include "engine/core/Log.h"
#include "platform/storage/Files.h"
#include "state/SaveCipher.h"

namespace Quillon {

namespace {

// The order of these four matters: the padded separators are built from the two short ones at
// start-up, and constants in one source file are initialised from top to bottom. An entry is
// written as "key : value : tag", and entries are joined by " ; ".
const std::string PARAMETERS_SEPERATOR = ";";
const std::string KEY_VALUE_SEPERATOR = ":";
const std::string kEntrySeparator = " " + PARAMETERS_SEPERATOR + " ";
const std::string kFieldSeparator = " " + KEY_VALUE_SEPERATOR + " ";

// A file that a load found damaged, kept in memory until a save has put a
// copy of it beside the file (or has moved it there, when it could not even
// be read), so that no save destroys the only copy of a player's progress.
struct DamagedFile {
    std::string path;
    std::string content;
    // When true, content is empty and the file itself is renamed aside, since there is no text to
    // write a copy from.
    bool unreadable = false;
    unsigned permissions = 0600;  // of the file read, so the copy shows it to no one more
};

struct State {
    // The transparent comparison allows a lookup by string_view without building a string. The
    // sorted keys also fix the order of the entries in the file.
    std::map<std::string, StoredValue, std::less<>> playerPrefsHashtable;
    // Set by store and markChanged, not by a load. While it is false a save has nothing to write
    // and reports success.
    bool hashTableChanged = false;
    std::string serializedOutput;
    std::string serializedInput;
    std::string fileName;
    std::string secureFileName;
    SaveKey bytes{};
    // Becomes true once an encrypted file has been found; a later load of a plain file leaves it
    // as it is, and configure clears it.
    bool wasEncrypted = false;
    // Chooses the file that the next save writes. A load ignores it and goes by which file exists.
    bool securityModeEnabled = true;

    bool configured = false;
    std::string dataFolder;
    engine::Log* log = nullptr;
    bool lastSaveOk = true;
    bool parseDamaged = false;  // set by Deserialize when some piece was refused
    bool lastLoadFound = false;
    bool lastLoadDamaged = false;
    std::vector<DamagedFile> damaged;
};

// Built on the first call and kept until the program ends, so references to it stay valid. No lock
// guards it, so calls into the store must not overlap on several threads.
State& state() {
    static State s;
    return s;
}

// The three log helpers do nothing until configure has been given a log, so they can be called at
// any time.
void logLine(std::string_view line) {
    if (auto* log = state().log) log->log(line);
}
void logWarning(std::string_view line) {
    if (auto* log = state().log) log->warning(line);
}
void logError(std::string_view line) {
    if (auto* log = state().log) log->error(line);
}

// Length in characters (not bytes) of UTF-8 text.
std::size_t characterCount(std::string_view text) {
    // Every UTF-8 byte after the first of a character has the form 10xxxxxx, so only bytes of
    // another form are counted: "é" is the two bytes C3 A9 and counts as 1.
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Goes on searching behind each match and does not look again at what it has put in, so four
// backslashes with the pair-to-one rule give two, not one. The text to find must not be empty, or
// the search would not move forward.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (at != std::string::npos) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
        at = text.find(from, start);
    }
    out.append(text, start, std::string::npos);
    return out;
}

// Splits at every `separator`; `keepEmpty` keeps the empty pieces.
void split(std::string_view text, std::string_view separator, bool keepEmpty, std::vector<std::string_view>& out) {
    // The pieces are views into the text, so they last no longer than it does. With empty pieces
    // kept, an empty text gives one empty piece and a separator at the end adds one more. The
    // separator must not be empty, or the loop would not end.
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        const std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (keepEmpty || !piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) break;
        start = at + separator.size();
    }
}

std::string_view trimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

template <class T>
std::optional<T> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    // from_chars takes no leading plus, so one is removed here. The test for a minus keeps "+-5"
    // invalid: the plus stays and the conversion then fails on it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12x" is refused rather than read as 12, and a number
    // too large for T is refused rather than cut.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Lowers ASCII letters by hand so that the result does not depend on the machine's locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Floats are read with either decimal mark, so that a file written where the
// decimal separator is a comma still loads.
std::optional<float> parseFloat(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    // The limit matches the buffer below, into which the text is copied so that the comma can be
    // changed.
    if (text.empty() || text.size() > 64) return std::nullopt;
    const bool negative = text.front() == '-';
    const std::string_view magnitude = negative ? text.substr(1) : text;
    if (equalsIgnoringCase(magnitude, "Infinity")) return negative ? -INFINITY : INFINITY;
    if (equalsIgnoringCase(magnitude, "NaN")) return NAN;
    std::array<char, 64> buffer{};
    std::copy(text.begin(), text.end(), buffer.begin());
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        // A comma counts as the decimal mark when it is the one mark in the text: "1,5" reads as
        // 1.5, while "1,234.5" and "1,2,3" are refused because the comma could be a thousands
        // mark.
        if (text.find('.') != std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
            return std::nullopt;
        buffer[comma] = '.';
    }
    float value = 0;
    const char* last = buffer.data() + text.size();
    const auto [end, ec] = std::from_chars(buffer.data(), last, value, std::chars_format::general);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

// Floats are always written with ".", whatever the machine's locale, in the
// shortest form that reads back to the same value.
std::string formatFloat(float value) {
    // These spellings are the ones parseFloat looks for by name, so the special values survive a
    // save and a load.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

std::optional<bool> parseBool(std::string_view text) {
    text = trimBlanks(text);
    if (equalsIgnoringCase(text, "True")) return true;
    if (equalsIgnoringCase(text, "False")) return false;
    return std::nullopt;
}

// Appends `text` escaped: backslashes doubled, then ";" and ":" behind a
// backslash, so every separator character of a field follows a backslash
// of its own. (Doing the three replacements in one pass gives the same text.)
void appendEscaped(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' && c != ';' && c != ':') continue;
        out.append(text.data() + start, i - start);
        out += '\\';
        // The separator itself is not copied yet; it becomes the first character of the next run.
        // For "a;b" the loop writes "a" and a backslash, and the last append adds ";b".
        start = i;
    }
    out.append(text.data() + start, text.size() - start);
}

template <class T>
void appendNumber(std::string& out, T value) {
    // The longest 64-bit integer takes 20 characters with its sign, so 24 are enough.
    std::array<char, 24> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
}

// Appends the value's text as the file writes it, escaped.
void appendValueText(std::string& out, const StoredValue& value) {
    // The case numbers are the positions of the types in StoredValue, so a change to that order
    // has to be made here too. Numbers and booleans go in without escaping because their text
    // holds no backslash, ";" or ":".
    switch (value.index()) {
        case 0: appendEscaped(out, std::get<std::string>(value)); break;
        case 1: appendNumber(out, std::get<std::int32_t>(value)); break;
        case 2: appendNumber(out, std::get<std::int64_t>(value)); break;
        case 3: out += formatFloat(std::get<float>(value)); break;
        case 4: out += std::get<bool>(value) ? "True" : "False"; break;
        default: appendEscaped(out, std::get<UnsupportedValue>(value).text); break;
    }
}

// Converts the value text by its type tag. Nothing for a value that does
// not parse; an UnsupportedValue for a tag the game does not know.
std::optional<StoredValue> GetTypeValue(std::string_view text, std::string_view tag) {
    const auto type = savedTypeFromTag(tag);
    if (!type) {
        logError("Unsupported type: " + std::string(tag));
        // Keeping the tag and the text lets the next save write the entry back as it was. This is
        // a value like the others for the parser, so an unknown tag does not mark the file as
        // damaged.
        return StoredValue{UnsupportedValue{std::string(tag), std::string(text)}};
    }
    switch (*type) {
        case SavedType::String: return StoredValue{std::string(text)};
        case SavedType::Int:
            if (auto v = parseInteger<std::int32_t>(text)) return StoredValue{*v};
            break;
        case SavedType::Long:
            if (auto v = parseInteger<std::int64_t>(text)) return StoredValue{*v};
            break;
        case SavedType::Float:
            if (auto v = parseFloat(text)) return StoredValue{*v};
            break;
        case SavedType::Bool:
            if (auto v = parseBool(text)) return StoredValue{*v};
            break;
    }
    return std::nullopt;
}

// A short, printable excerpt of damaged text for the log.
std::string excerpt(std::string_view text) {
    constexpr std::size_t kMax = 60;
    std::string out;
    // Control characters, line ends among them, become "?" so that damaged data cannot break up
    // the log line. The limit counts bytes, so a long UTF-8 text may be cut inside a character.
    for (char c : text.substr(0, kMax)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > kMax) out += "...";
    return out;
}

template <class T>
const char* tagOf() {
    return typeTag(SavedTypeOf<T>::value);
}

// Absent and Mismatch are kept apart because getOrInsert may store its default in the first case
// but must not replace a value of another type in the second.
enum class Found { Absent, Present, Mismatch };

// Writes to out only when the key holds exactly the type T. There is no conversion between types:
// a value stored with SetLong and read with GetInt is a mismatch, even if it would fit.
template <class T>
Found lookup(std::string_view key, T& out) {
    auto& table = state().playerPrefsHashtable;
    const auto it = table.find(key);
    if (it == table.end()) return Found::Absent;
    if (const T* value = std::get_if<T>(&it->second)) {
        out = *value;
        return Found::Present;
    }
    logError("PlayerPrefs: type mismatch: \"" + std::string(key) + "\" holds " + PlayerPrefs::typeTagOf(it->second) +
             ", read as " + tagOf<T>());
    return Found::Mismatch;
}

// Replaces an existing value whatever its type was, and marks the table so that the next save
// writes it.
template <class T>
void store(std::string_view key, T value) {
    auto& s = state();
    s.playerPrefsHashtable.insert_or_assign(std::string(key), StoredValue{std::move(value)});
    s.hashTableChanged = true;
}

// Gives the type's empty value (0, false or an empty string) for a missing key as well as for a
// mismatch, and leaves the table alone.
template <class T>
T get(std::string_view key) {
    T value{};
    return lookup(key, value) == Found::Present ? value : T{};
}

template <class T>
T getOrInsert(std::string_view key, T defaultValue) {
    T value{};
    switch (lookup(key, value)) {
        case Found::Present: return value;
        case Found::Mismatch: return defaultValue;
        case Found::Absent: break;
    }
    // Storing the default also marks the table as changed, so merely reading a missing key with a
    // default makes the next save write it. After a mismatch the stored value stays and the caller
    // just gets the default.
    store(key, defaultValue);
    return defaultValue;
}

bool requireConfigured(const char* operation) {
    if (state().configured) return true;
    logError(std::string("PlayerPrefs::") + operation + ": the store is not configured (no data folder or file key)");
    return false;
}

// The form has no colons or blanks, so it can go straight into a file name. It is exact to one
// second, which is why keepDamagedFilesAside also tries numbered names.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The path must not be a reference into the list itself, since erase_if moves the elements while
// it compares them.
void forgetDamage(const std::string& path) {
    auto& list = state().damaged;
    std::erase_if(list, [&](const DamagedFile& d) { return d.path == path; });
}

// Drops an older record of the same path first, so a path has at most one record and the latest
// load decides what is kept.
void rememberDamage(DamagedFile file) {
    forgetDamage(file.path);
    state().damaged.push_back(std::move(file));
}

// Puts every damaged file that a load found beside it, as
// "<file>.damaged-<UTC time>", before a save may replace or remove it.
bool keepDamagedFilesAside() {
    auto& list = state().damaged;
    // Each record leaves the list as soon as its file is dealt with. If a later one fails, the
    // next save resumes there and does not copy the earlier ones again.
    while (!list.empty()) {
        const DamagedFile& file = list.front();
        if (file.unreadable && !storage::exists(file.path)) {
            list.erase(list.begin());  // gone meanwhile: nothing left to protect
            continue;
        }
        const std::string base = file.path + ".damaged-" + utcStamp();
        storage::Result result;
        std::string aside;
        // Tries the plain name first, then "-2", "-3" and so on up to "-100". Only a name already
        // taken leads to another try; any other failure ends the loop at once, as a new name would
        // not help.
        for (int attempt = 1; attempt <= 100; ++attempt) {
            aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
            if (file.unreadable) {
                result = storage::exists(aside) ? storage::Result::failure(EEXIST, "exists")
                                                : storage::renameFile(file.path, aside);
            } else {
                // Never readable by more people than the file itself (a
                // save may be private; it may be a link to a private file).
                result = storage::writeFileNew(aside, file.content, file.permissions & 0644);
            }
            if (result || !result.alreadyExists()) break;
        }
        if (!result) {
            logError("PlayerPrefs: could not keep the damaged saved file " + file.path +
                     " aside, so it is not replaced: " + result.message);
            // The caller then gives up the save, and the record stays in the list for the next
            // attempt.
            return false;
        }
        logWarning("PlayerPrefs: kept the damaged saved file as " + aside);
        list.erase(list.begin());
    }
    return true;
}

// The write shared by saveGameOnDevice and Flush.
void writeTable(bool trace) {
    auto& s = state();
    if (!requireConfigured(trace ? "saveGameOnDevice" : "Flush")) {
        s.lastSaveOk = false;
        return;
    }
    if (trace) logLine("Save game on device " + s.fileName);
    // A load fills the table without setting the flag, so a session that stores nothing leaves the
    // file on the device as it was, even a damaged one.
    if (!s.hashTableChanged) {
        s.lastSaveOk = true;
        return;
    }
    PlayerPrefs::Serialize();
    if (trace) logLine("Save game on device 2");
    const std::string output = s.securityModeEnabled ? PlayerPrefs::Encrypt(s.serializedOutput) : s.serializedOutput;
    // The other file is the one for the opposite mode. It has to go after a successful write
    // because a load prefers the encrypted file, so an old one left behind would hide newer plain
    // text.
    const std::string& target = s.securityModeEnabled ? s.secureFileName : s.fileName;
    const std::string& other = s.securityModeEnabled ? s.fileName : s.secureFileName;

    // Both kinds of save record the failure alike; the traced one logs it as an error, the quiet
    // one as a warning. The changed flag stays set, so the next save tries again.
    auto failed = [&](const std::string& reason) {
        const std::string line = "PlayerPrefs::Flush() opening file for writing failed: " + s.fileName;
        if (trace) {
            logError(line);
            logError("PlayerPrefs: " + reason);
        } else {
            logWarning(line);
            logWarning("PlayerPrefs: " + reason);
        }
        s.lastSaveOk = false;
    };

    // Has to come before the write, which may replace the very file that was found damaged.
    if (!keepDamagedFilesAside()) {
        failed("a damaged saved file could not be kept aside");
        return;
    }
    if (!storage::exists(s.dataFolder)) storage::makeDirectories(s.dataFolder);
    // The new content replaces the target in one step (temporary file,
    // flushed, renamed over it); only then does the other file go.
    if (storage::Result written = storage::writeFileAtomic(target, output); !written) {
        failed(written.message);
        return;
    }
    if (storage::Result removed = storage::removeFile(other); !removed) logWarning("PlayerPrefs: " + removed.message);
    if (trace) logLine("HR File saved!");
    s.serializedOutput.clear();
    s.lastSaveOk = true;
}

// Drops one trailing line feed, and then one carriage return before it.
void dropTrailingLineEnd(std::string& text) {
    // The last entry ends in its type tag, so a line end left by a text editor would otherwise
    // stick to that tag. Just one is removed: "x\r\n" gives "x", and a carriage return without a
    // line feed stays.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
}

// The text that a damaged encrypted file still gives may stop inside its
// last entry: a cut separator at the end goes, and so does a last entry
// that does not end in a type tag the game knows (no tag is the beginning
// of another, and the tag comes last, so an entry that ends in one is whole).
void dropCutEnd(std::string& text) {
    // A cut inside " ; " can leave " ;" or a single space behind. The entry in front of it is
    // whole, so the remains go before its tag is tested.
    if (text.ends_with(" " + PARAMETERS_SEPERATOR))
        text.resize(text.size() - 2);
    else if (text.ends_with(' '))
        text.pop_back();
    const std::size_t at = text.rfind(kEntrySeparator);
    const std::size_t start = at == std::string::npos ? 0 : at + kEntrySeparator.size();
    std::vector<std::string_view> fields;
    split(std::string_view(text).substr(start), kFieldSeparator, true, fields);
    // Tests the third field because that is where Deserialize reads the tag.
    if (fields.size() >= 3 && savedTypeFromTag(fields[2])) return;
    if (start < text.size())
        logError("PlayerPrefs: dropped the last entry read from the damaged file, cut short by the damage: \"" +
                 excerpt(std::string_view(text).substr(start)) + "\"");
    // Removes the separator along with the entry: if the text ends in " ; b : 2", that entry has
    // two fields and no tag, so everything from that " ; " on goes. If it was the sole entry,
    // nothing is left.
    text.resize(at == std::string::npos ? 0 : at);
}

// Decrypts (when asked), drops the line end and parses; false when damaged.
bool parseContent(std::string_view content, bool encrypted, const std::string& where) {
    // Works through serializedInput, which Deserialize reads. The entries are added to the table:
    // keys in the text replace those already there, and other keys stay.
    auto& s = state();
    bool whole = true;
    if (encrypted) {
        DecryptResult plain = decryptSaveText(content, s.bytes);
        if (plain.plain) {
            s.serializedInput = std::move(*plain.plain);
        } else {
            // The entries before the damage still load.
            logError("PlayerPrefs: " + where + " does not decrypt whole: " + plain.problem +
                     "; reading the entries before the damage");
            s.serializedInput = std::move(plain.recovered);
            whole = false;
        }
    } else {
        s.serializedInput.assign(content);
    }
    dropTrailingLineEnd(s.serializedInput);
    if (encrypted && !whole) dropCutEnd(s.serializedInput);
    // Empty text counts as whole and leaves the table unchanged. Skipping the parse also means
    // that parseDamaged, which would still hold the result of an earlier parse, is not looked at.
    if (!s.serializedInput.empty()) {
        PlayerPrefs::Deserialize();
        whole = whole && !s.parseDamaged;
    }
    return whole;
}

}  // namespace

bool PlayerPrefs::configure(const std::string& dataFolder, std::string_view keyText, engine::Log* log) {
    State& s = state();
    // Throws away everything held so far: values not yet saved, records of damaged files and the
    // encryption mode, which goes back to on. EnableEncryption therefore has to be called after
    // this.
    s = State{};
    // Set before the key is checked so that a bad key can be logged.
    s.log = log;
    const auto key = saveKeyFromText(keyText);
    if (!key) {
        logError("PlayerPrefs::configure: the file key must be exactly 8 bytes; the store stays unconfigured");
        return false;
    }
    s.bytes = *key;
    s.dataFolder = dataFolder.empty() ? std::string(".") : dataFolder;
    s.fileName = s.dataFolder + "/CHS.txt";
    s.secureFileName = s.dataFolder + "/hr2x.txt";
    s.configured = true;
    return true;
}

// The result tells whether an encrypted file was found, not whether the load went well: it is true
// for a damaged encrypted file and false for a plain file that loaded whole. lastLoadFoundFile and
// lastLoadWasDamaged tell the rest. Entries already in the table are not cleared first.
bool PlayerPrefs::loadGameFromDevice() {
    if (!requireConfigured("loadGameFromDevice")) return false;
    State& s = state();
    // A load reads only what is on the disk now, never the text of an
    // earlier load.
    s.serializedInput.clear();
    s.lastLoadFound = false;
    s.lastLoadDamaged = false;
    bool result = false;
    std::string path;
    bool encrypted = false;
    if (storage::exists(s.secureFileName)) {
        logLine("Load Game From Device " + s.secureFileName);
        s.wasEncrypted = true;
        result = true;
        path = s.secureFileName;
        encrypted = true;
    } else if (storage::exists(s.fileName)) {
        path = s.fileName;
    } else {
        return false;
    }
    s.lastLoadFound = true;

    std::string content;
    unsigned permissions = 0600;
    if (storage::Result read = storage::readFile(path, content, storage::kReadLimit, &permissions); !read) {
        logError("PlayerPrefs: the saved file cannot be read: " + read.message +
                 "; it will be moved aside before the next save");
        // No permissions are given because the file will be renamed, not copied.
        rememberDamage({path, {}, true});
        s.lastLoadDamaged = true;
        return result;
    }
    if (parseContent(content, encrypted, path)) {
        // The file now on the disk reads whole, so a record from an earlier load of the same path
        // is out of date and would cause a needless copy.
        forgetDamage(path);
    } else {
        logError("PlayerPrefs: " + path +
                 " is damaged; the entries that could be read are kept, and the file is kept beside it as " + path +
                 ".damaged-<UTC time> before the next save");
        rememberDamage({path, std::move(content), false, permissions});
        s.lastLoadDamaged = true;
    }
    return result;
}

// Reports damage through its result alone: the flags of the last load stay as they were, and
// nothing is recorded for keeping aside because no file is involved. It works without a file as
// its source, but encrypted text needs the key from configure.
bool PlayerPrefs::loadFromContent(std::string_view content, bool encrypted) {
    state().serializedInput.clear();
    return parseContent(content, encrypted, encrypted ? "the encrypted text" : "the text");
}

void PlayerPrefs::saveGameOnDevice() { writeTable(true); }

void PlayerPrefs::Flush() { writeTable(false); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store(key, std::string(value.substr(0, value.find(' '))));
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { store(key, value); }
void PlayerPrefs::SetLong(std::string_view key, std::int64_t value) { store(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { store(key, value); }
void PlayerPrefs::SetBool(std::string_view key, bool value) { store(key, value); }

std::string PlayerPrefs::GetString(std::string_view key) { return get<std::string>(key); }
std::int32_t PlayerPrefs::GetInt(std::string_view key) { return get<std::int32_t>(key); }
std::int64_t PlayerPrefs::GetLong(std::string_view key) { return get<std::int64_t>(key); }
float PlayerPrefs::GetFloat(std::string_view key) { return get<float>(key); }
bool PlayerPrefs::GetBool(std::string_view key) { return get<bool>(key); }

// Gives -1 for a missing key and for a value of another type, so a stored -1 cannot be told apart
// from either.
std::int32_t PlayerPrefs::GetIntExists(std::string_view key) {
    std::int32_t value = 0;
    return lookup(key, value) == Found::Present ? value : -1;
}

// Unlike the getters without a default, this one and the four below add the default to the table
// when the key is missing.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return getOrInsert(key, std::string(defaultValue));
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) { return getOrInsert(key, defaultValue); }
std::int64_t PlayerPrefs::GetLong(std::string_view key, std::int64_t defaultValue) {
    return getOrInsert(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return getOrInsert(key, defaultValue); }
bool PlayerPrefs::GetBool(std::string_view key, bool defaultValue) { return getOrInsert(key, defaultValue); }

// Looks at the key alone, so a typed getter can still report a mismatch for a key that exists.
bool PlayerPrefs::HasKey(std::string_view key) { return state().playerPrefsHashtable.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& table = state().playerPrefsHashtable;
    // Goes through an iterator because std::map can erase by a string_view key only from C++23 on.
    if (const auto it = table.find(key); it != table.end()) table.erase(it);
}

void PlayerPrefs::DeleteAll() {
    state().playerPrefsHashtable.clear();
    // Without this, a call of Deserialize() could bring back entries from the text of the last
    // load.
    state().serializedInput.clear();
}

void PlayerPrefs::EnableEncryption(bool enabled) { state().securityModeEnabled = enabled; }

bool PlayerPrefs::WasReadPlayerPrefsFileEncrypted() { return state().wasEncrypted; }

std::string PlayerPrefs::EscapeNonSeperators(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

std::string PlayerPrefs::DeEscapeNonSeperators(std::string_view text) {
    std::string out(text);
    // Without a backslash nothing was escaped, so the three passes can be skipped.
    if (out.find('\\') == std::string::npos) return out;
    // Each escaped separator has its own backslash right in front of it, and this removes just
    // that one. A backslash followed by ";" is stored as three backslashes and ";"; this pass
    // leaves two and the last pass makes them one, which is the original text.
    out = replaceAll(std::move(out), "\\" + PARAMETERS_SEPERATOR, PARAMETERS_SEPERATOR);
    out = replaceAll(std::move(out), "\\" + KEY_VALUE_SEPERATOR, KEY_VALUE_SEPERATOR);
    return replaceAll(std::move(out), "\\\\", "\\");
}

// The same table gives the same text each time, as the map is sorted by key. The result refers to
// the shared buffer, which the next call overwrites and a successful save empties, so a caller
// that needs it longer has to copy it.
const std::string& PlayerPrefs::Serialize() {
    State& s = state();
    std::string& out = s.serializedOutput;
    out.clear();
    // The 40 bytes per entry are a guess that saves reallocations; longer entries still fit
    // because the string grows.
    out.reserve(s.playerPrefsHashtable.size() * 40);
    bool first = true;
    for (const auto& [key, value] : s.playerPrefsHashtable) {
        if (!first) out += kEntrySeparator;
        first = false;
        appendEscaped(out, key);
        out += kFieldSeparator;
        appendValueText(out, value);
        out += kFieldSeparator;
        // An unknown type has no SavedType, so its own tag is written back. For the others the
        // position in StoredValue is used as the SavedType, so both have to list the types in the
        // same order.
        if (const auto* unsupported = std::get_if<UnsupportedValue>(&value))
            out += unsupported->tag;
        else
            out += typeTag(static_cast<SavedType>(value.index()));
    }
    return out;
}

// Adds the entries of serializedInput to the table and skips bad ones one by one, so one damaged
// entry does not cost the others. Each skipped entry sets parseDamaged, which parseContent reads
// afterwards.
void PlayerPrefs::Deserialize() {
    State& s = state();
    s.parseDamaged = false;
    logLine("Deserializing Load Data " + std::to_string(characterCount(s.serializedInput)));
    std::vector<std::string_view> pieces;
    std::vector<std::string_view> fields;
    std::unordered_set<std::string> seen;  // keys read by this parse, to catch a key given twice
    // The pieces are views into serializedInput, so nothing in the loop may change that string.
    // Empty pieces are dropped, so a doubled or trailing separator is not taken for damage.
    split(s.serializedInput, kEntrySeparator, false, pieces);
    for (const std::string_view piece : pieces) {
        // Empty fields are kept here because an empty string is a valid value: without its empty
        // middle field the entry would have two fields and be refused.
        split(piece, kFieldSeparator, true, fields);
        if (fields.size() < 3) {
            logError("PlayerPrefs::Deserialize() skipped a damaged entry with " + std::to_string(fields.size()) +
                     " field(s): \"" + excerpt(piece) + "\"");
            s.parseDamaged = true;
            continue;
        }
        if (fields.size() > 3)
            logWarning("PlayerPrefs::Deserialize() parameterContent has " + std::to_string(fields.size()) + " elements");
        // Unescaping has to wait until both splits are done. A " ; " inside a value is stored with
        // a backslash before the ";", which is what keeps the split from cutting there.
        std::string key = DeEscapeNonSeperators(fields[0]);
        const std::string text = DeEscapeNonSeperators(fields[1]);
        std::optional<StoredValue> value = GetTypeValue(text, fields[2]);
        if (!value) {
            logError("PlayerPrefs::Deserialize() skipped the entry \"" + excerpt(key) + "\": \"" + excerpt(text) +
                     "\" is not a valid " + std::string(fields[2]));
            s.parseDamaged = true;
            continue;
        }
        // Reached only by entries whose value parsed, so a bad first entry does not block a good
        // second one with the same key. The set covers this parse alone: a key that was in the
        // table before is replaced.
        if (!seen.insert(key).second) {
            logError("PlayerPrefs::Deserialize() found the key \"" + excerpt(key) + "\" twice; the first is kept");
            s.parseDamaged = true;
            continue;
        }
        s.playerPrefsHashtable.insert_or_assign(std::move(key), std::move(*value));
    }
}

void PlayerPrefs::Deserialize(std::string_view text) {
    state().serializedInput.assign(text);
    Deserialize();
}

std::string PlayerPrefs::Encrypt(std::string_view plain) { return encryptSaveText(plain, state().bytes); }

// Gives an empty string on failure, which looks the same as empty text that decrypted well. The
// part recovered before the damage is not returned; parseContent uses it instead.
std::string PlayerPrefs::Decrypt(std::string_view base64) {
    DecryptResult result = decryptSaveText(base64, state().bytes);
    if (result.plain) return std::move(*result.plain);
    logError("PlayerPrefs::Decrypt: " + result.problem);
    return {};
}

// A copy sorted by key, so the caller may change the store while going through it.
std::vector<std::pair<std::string, StoredValue>> PlayerPrefs::entries() {
    const auto& table = state().playerPrefsHashtable;
    return {table.begin(), table.end()};
}

// Gives text as it is, without the escaping that appendValueText adds for the file, so "a;b" stays
// "a;b".
std::string PlayerPrefs::valueText(const StoredValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* unsupported = std::get_if<UnsupportedValue>(&value)) return unsupported->text;
    std::string out;
    appendValueText(out, value);
    return out;
}

std::string PlayerPrefs::typeTagOf(const StoredValue& value) {
    if (const auto* unsupported = std::get_if<UnsupportedValue>(&value)) return unsupported->tag;
    return typeTag(static_cast<SavedType>(value.index()));
}

bool PlayerPrefs::lastLoadFoundFile() { return state().lastLoadFound; }
bool PlayerPrefs::lastLoadWasDamaged() { return state().lastLoadDamaged; }
const std::string& PlayerPrefs::plainFilePath() { return state().fileName; }
const std::string& PlayerPrefs::secureFilePath() { return state().secureFileName; }
// Also true before the first save and after one that had nothing to write.
bool PlayerPrefs::lastSaveSucceeded() { return state().lastSaveOk; }
// Makes the next save write the table even if no value was stored since configure.
void PlayerPrefs::markChanged() { state().hashTableChanged = true; }

}  // namespace Quillon
