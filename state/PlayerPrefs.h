#pragma once
// The preference store: the game's only persistence. A process-wide table
// from text keys to typed values (text, 32-bit and 64-bit integers, 32-bit
// float, boolean), kept in memory and written as a whole, on request, to one
// file in the data folder: "hr2x.txt" (encrypted, what the game writes) or
// "CHS.txt" (plain).
//
// File format: entries joined by " ; ", the fields of an entry (key, value,
// type tag) by " : ". Keys and values are escaped so that every ";" and ":"
// inside them follows a backslash. The encrypted file is the Base64 text of
// the DES-CBC encryption (PKCS#7 padding) of that text, key and
// initialisation vector both the 8 bytes of the file key.
//
// Main thread only. The store has no lock: every caller runs on the engine's
// main thread. A worker thread that must change saved state (the network-time
// worker's daily renewal) posts that change to the engine's main-thread
// queue instead of calling in here.
//
// Game code passes the keys of the catalogue (state/SavedKeys.h), whose type
// picks the getter and setter: PlayerPrefs::GetInt(keys::coins). The
// overloads taking plain text are for the save tool and the tests.
//
// Logging: lines go to the engine log handed to configure(); before a log is
// set, they go nowhere. The file key is never logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "state/SavedKeys.h"

namespace engine {
class Log;
}

namespace Quillon {

// A loaded entry whose type tag the game does not know. Typed getters see a
// type mismatch; a save writes it back as it was read.
struct UnsupportedValue {
    std::string tag;
    std::string text;  // the value text, un-escaped
    friend bool operator==(const UnsupportedValue&, const UnsupportedValue&) = default;
};

// A stored value; the alternatives follow the order of SavedType.
using StoredValue = std::variant<std::string, std::int32_t, std::int64_t, float, bool, UnsupportedValue>;

class PlayerPrefs {
public:
    PlayerPrefs() = delete;

    // Points the store at its data folder and file key, and starts it afresh
    // as at the start of the process: empty table, nothing changed yet,
    // encryption on. `keyText` must be exactly 8 bytes; otherwise the store
    // logs an error, stays unconfigured and false is returned. `log` may be
    // null. Until configured, loads and saves log an error and do nothing.
    static bool configure(const std::string& dataFolder, std::string_view keyText, engine::Log* log);

    // Reads the encrypted file, else the plain file, into the table (adding
    // to what it holds). True exactly when the encrypted file existed.
    static bool loadGameFromDevice();
    // Writes the whole table, once anything was ever Set, with trace lines.
    static void saveGameOnDevice();
    // The same write without the trace lines.
    static void Flush();

    // Setters. SetString keeps the part of `value` before its first blank.
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetLong(std::string_view key, std::int64_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetBool(std::string_view key, bool value);

    // Getters without a default: "", 0, 0, 0.0 or false when absent; nothing
    // is inserted. An entry of another type is a type mismatch: an error line
    // is logged and the absent value returned.
    static std::string GetString(std::string_view key);
    static std::int32_t GetInt(std::string_view key);
    static std::int64_t GetLong(std::string_view key);
    static float GetFloat(std::string_view key);
    static bool GetBool(std::string_view key);
    // -1 when absent (or of another type).
    static std::int32_t GetIntExists(std::string_view key);

    // Getters with a default: when absent, the default is inserted under the
    // getter's type, the store is marked changed and the default returned.
    // On a type mismatch the default is returned and nothing changes.
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);

    static bool HasKey(std::string_view key);
    // Neither marks the store changed.
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static void EnableEncryption(bool enabled);
    static bool WasReadPlayerPrefsFileEncrypted();

    // The escaping of keys and values in the file, and its inverse.
    static std::string EscapeNonSeperators(std::string_view text);
    static std::string DeEscapeNonSeperators(std::string_view text);

    // The table as file text (also kept as the pending output of a save).
    static const std::string& Serialize();
    // Parses the text of the last load into the table.
    static void Deserialize();
    // Parses `text` as if a load had just read it.
    static void Deserialize(std::string_view text);

    // The file cipher under the configured key; empty stays empty. Decrypt
    // logs an error and returns "" when the text is damaged.
    static std::string Encrypt(std::string_view plain);
    static std::string Decrypt(std::string_view base64);

    // ---- Typed access through the key catalogue ----
    static void SetString(const keys::Key<std::string>& key, std::string_view value) { SetString(key.text(), value); }
    static void SetInt(const keys::Key<std::int32_t>& key, std::int32_t value) { SetInt(key.text(), value); }
    static void SetLong(const keys::Key<std::int64_t>& key, std::int64_t value) { SetLong(key.text(), value); }
    static void SetFloat(const keys::Key<float>& key, float value) { SetFloat(key.text(), value); }
    static void SetBool(const keys::Key<bool>& key, bool value) { SetBool(key.text(), value); }
    static std::string GetString(const keys::Key<std::string>& key) { return GetString(key.text()); }
    static std::int32_t GetInt(const keys::Key<std::int32_t>& key) { return GetInt(key.text()); }
    static std::int64_t GetLong(const keys::Key<std::int64_t>& key) { return GetLong(key.text()); }
    static float GetFloat(const keys::Key<float>& key) { return GetFloat(key.text()); }
    static bool GetBool(const keys::Key<bool>& key) { return GetBool(key.text()); }
    static std::int32_t GetIntExists(const keys::Key<std::int32_t>& key) { return GetIntExists(key.text()); }
    static std::string GetString(const keys::Key<std::string>& key, std::string_view d) { return GetString(key.text(), d); }
    static std::int32_t GetInt(const keys::Key<std::int32_t>& key, std::int32_t d) { return GetInt(key.text(), d); }
    static std::int64_t GetLong(const keys::Key<std::int64_t>& key, std::int64_t d) { return GetLong(key.text(), d); }
    static float GetFloat(const keys::Key<float>& key, float d) { return GetFloat(key.text(), d); }
    static bool GetBool(const keys::Key<bool>& key, bool d) { return GetBool(key.text(), d); }
    template <class T>
    static bool HasKey(const keys::Key<T>& key) {
        return HasKey(key.text());
    }
    template <class T>
    static void DeleteKey(const keys::Key<T>& key) {
        DeleteKey(key.text());
    }

    // ---- For the save tool, the tests and the fuzzer ----
    // Every entry, in key order.
    static std::vector<std::pair<std::string, StoredValue>> entries();
    // The value text as the file writes it ("True", "1.5", ...).
    static std::string valueText(const StoredValue& value);
    // The type tag the file records for it.
    static std::string typeTagOf(const StoredValue& value);
    static const std::string& plainFilePath();
    static const std::string& secureFilePath();
    // Whether the last load found a saved file, the encrypted or the plain
    // one (loadGameFromDevice's result tells only the encrypted one).
    static bool lastLoadFoundFile();
    // Whether the file the last load found was damaged or could not be read:
    // the table then holds only what could be read of it.
    static bool lastLoadWasDamaged();
    // Whether the last save that had something to write wrote it.
    static bool lastSaveSucceeded();
    // Makes the next save write even though no Set happened (the save tool
    // deleting an entry).
    static void markChanged();
    // Does what a load does with the content of a file: decrypts it when
    // `encrypted`, drops the trailing line end and parses it. False when the
    // content was damaged (what could be read is kept).
    static bool loadFromContent(std::string_view content, bool encrypted);
};

}  // namespace Quillon
