#pragma once
// A table of named settings: each has a kind, a built-in default, and may be
// overridden by a settings file and then by the command line (which wins).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class SettingKind {
    Text,      // any text
    Bool,      // true/false, on/off, yes/no, 1/0
    Int,       // decimal integer
    Float,     // decimal number with "."
    Size,      // WIDTHxHEIGHT, both positive
    HostPort,  // HOST or HOST:PORT (port 1..65535)
    Key8,      // exactly 8 ASCII characters
    Url,       // an http:// or https:// address
};

enum class SettingSource { Default, File, CommandLine };

const char* settingSourceName(SettingSource source);

struct SettingInfo {
    std::string name;
    SettingKind kind = SettingKind::Text;
    std::string defaultValue;
    std::string description;
    bool secret = false;  // shown masked by describe()
    std::string value;
    SettingSource source = SettingSource::Default;
};

struct SizeValue {
    int width = 0;
    int height = 0;
};

struct HostPortValue {
    std::string host;
    int port = 0;
};

class Settings {
public:
    // Declares a setting; its default must itself be valid for its kind.
    void define(const std::string& name, SettingKind kind, const std::string& defaultValue,
                const std::string& description, bool secret = false);

    bool has(const std::string& name) const;

    // Sets a value from a source. Returns an error message (unknown name,
    // malformed value) or nothing when it was taken.
    std::optional<std::string> set(const std::string& name, const std::string& value, SettingSource source);

    // "NAME=VALUE" as given to --set.
    std::optional<std::string> setFromAssignment(const std::string& assignment, SettingSource source);

    // Takes the text of a settings file (the programs read it through the
    // files layer): one "NAME = VALUE" a line, "#" at the start of a line or
    // after a blank starts a comment, blank lines skipped, a leading UTF-8
    // byte-order mark ignored. Values from the command line are not replaced.
    // Returns one message for each line refused; `origin` names the file in
    // them.
    std::vector<std::string> loadText(const std::string& text, const std::string& origin);

    const std::string& text(const std::string& name) const;
    bool boolean(const std::string& name) const;
    long long integer(const std::string& name) const;
    double number(const std::string& name) const;
    SizeValue size(const std::string& name) const;
    HostPortValue hostPort(const std::string& name, int defaultPort) const;
    SettingSource source(const std::string& name) const;

    // Every setting, in name order, as "name = value  (source)" lines; the
    // value of a secret setting is masked.
    std::string describe() const;
    std::vector<SettingInfo> all() const;

    // Checks a value against a kind; an error message or nothing.
    static std::optional<std::string> validate(SettingKind kind, const std::string& value);

private:
    const SettingInfo& info(const std::string& name) const;
    // `text` quoted for a message, unless it names a secret setting.
    std::string shown(const std::string& text) const;
    std::map<std::string, SettingInfo> settings_;
};

std::optional<bool> parseBool(const std::string& text);
std::optional<SizeValue> parseSize(const std::string& text);
std::optional<HostPortValue> parseHostPort(const std::string& text, int defaultPort);

}  // namespace engine
