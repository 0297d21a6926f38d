/*
 * Parses, checks and stores settings as text, converting them to typed values each time they are
 * read. define() creates an entry, and set() is the one path that changes it afterwards;
 * loadText() feeds it line by line through setFromAssignment(). Both define() and set() run
 * validate() first, so stored text always fits its kind and the typed getters can parse it again.
 * Errors from input come back as messages, while a bad default or a read of an undefined name
 * throws.
 */
#include "engine/core/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Text made only of blanks gives an empty string.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which plain char can yield for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Succeeds only if from_chars consumes the whole text, so "12px" fails, and so does a number too
// large for T. from_chars skips no leading blanks and takes no leading "+", which is why callers
// trim first. On a partial match such as "12px", out has already been set to 12 although the
// result is false.
template <class T>
bool parseWhole(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

const char* kindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Text: return "text";
        case SettingKind::Bool: return "true or false";
        case SettingKind::Int: return "a whole number";
        case SettingKind::Float: return "a number";
        case SettingKind::Size: return "WIDTHxHEIGHT";
        case SettingKind::HostPort: return "HOST or HOST:PORT";
        case SettingKind::Key8: return "exactly 8 ASCII characters";
        case SettingKind::Url: return "an http:// or https:// address";
    }
    return "text";
}

// "#" starts a comment at the start of a line or after a blank, so that a
// value may still hold a "#" of its own (an address's fragment, a key).
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

}  // namespace

const char* settingSourceName(SettingSource source) {
    switch (source) {
        case SettingSource::Default: return "default";
        case SettingSource::File: return "settings file";
        case SettingSource::CommandLine: return "command line";
    }
    return "default";
}

std::optional<bool> parseBool(const std::string& text) {
    const std::string t = lower(trim(text));
    if (t == "true" || t == "on" || t == "yes" || t == "1") return true;
    if (t == "false" || t == "off" || t == "no" || t == "0") return false;
    return std::nullopt;
}

std::optional<SizeValue> parseSize(const std::string& text) {
    // Lowercasing lets "1280X720" split at the same "x" as "1280x720". Blanks around the "x" are
    // refused, because each half must parse whole.
    const std::string t = lower(trim(text));
    auto x = t.find('x');
    if (x == std::string::npos) return std::nullopt;
    SizeValue v;
    if (!parseWhole(t.substr(0, x), v.width) || !parseWhole(t.substr(x + 1), v.height)) return std::nullopt;
    // Each side must be 1..16384.
    if (v.width <= 0 || v.height <= 0 || v.width > 16384 || v.height > 16384) return std::nullopt;
    return v;
}

std::optional<HostPortValue> parseHostPort(const std::string& text, int defaultPort) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    HostPortValue v;
    // Splits at the last colon. In "a:b:80" the host becomes "a:b", which the character check
    // below then refuses, so a host never contains a colon.
    auto colon = t.rfind(':');
    if (colon == std::string::npos) {
        v.host = t;
        // The default port applies only when there is no colon at all; "host:" has an empty port
        // and is refused.
        v.port = defaultPort;
    } else {
        v.host = t.substr(0, colon);
        if (!parseWhole(t.substr(colon + 1), v.port) || v.port < 1 || v.port > 65535) return std::nullopt;
    }
    if (v.host.empty()) return std::nullopt;
    for (unsigned char c : v.host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return std::nullopt;
    return v;
}

std::optional<std::string> Settings::validate(SettingKind kind, const std::string& value) {
    bool ok = true;
    switch (kind) {
        // A line break is the one thing text may not hold.
        case SettingKind::Text: ok = value.find('\n') == std::string::npos; break;
        case SettingKind::Bool: ok = parseBool(value).has_value(); break;
        case SettingKind::Int: {
            long long v;
            ok = parseWhole(trim(value), v);
            break;
        }
        case SettingKind::Float: {
            double v;
            ok = parseWhole(trim(value), v);
            break;
        }
        case SettingKind::Size: ok = parseSize(value).has_value(); break;
        // The port passed here is a placeholder: the parsed result is dropped and only success
        // counts.
        case SettingKind::HostPort: ok = parseHostPort(value, 1).has_value(); break;
        case SettingKind::Key8:
            // Not trimmed, unlike the numeric kinds, so blanks count towards the 8 characters.
            ok = value.size() == 8 &&
                 std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
            break;
        case SettingKind::Url: {
            const std::string l = lower(value);
            ok = (l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0) && value.size() > 8 &&
                 std::none_of(value.begin(), value.end(),
                              [](unsigned char c) { return c <= 0x20 || c == '"' || c == '\'' || c >= 0x7f; });
            break;
        }
    }
    if (ok) return std::nullopt;
    return "expected " + std::string(kindName(kind)) + ", got \"" + value + "\"";
}

void Settings::define(const std::string& name, SettingKind kind, const std::string& defaultValue,
                      const std::string& description, bool secret) {
    if (auto err = validate(kind, defaultValue))
        throw std::invalid_argument("setting " + name + ": bad default: " + *err);
    // Defining a name again replaces the whole entry, dropping any value set before.
    settings_[name] = SettingInfo{name, kind, defaultValue, description, secret, defaultValue, SettingSource::Default};
}

bool Settings::has(const std::string& name) const { return settings_.count(name) != 0; }

std::optional<std::string> Settings::set(const std::string& name, const std::string& value, SettingSource source) {
    auto it = settings_.find(name);
    if (it == settings_.end()) return "unknown setting " + shown(name) + " (--settings lists them)";
    // Runs before the precedence check below, so a malformed line in the file is reported even
    // when the command line has already fixed that setting.
    if (auto err = validate(it->second.kind, value)) {
        // A refused secret is not echoed: it may be the real key mistyped.
        if (it->second.secret) return "setting " + name + ": expected " + kindName(it->second.kind) + " (value not shown)";
        return "setting " + name + ": " + *err;
    }
    // The file's value is dropped without an error, which makes the outcome independent of whether
    // the file or the command line is applied first.
    if (it->second.source == SettingSource::CommandLine && source == SettingSource::File) return std::nullopt;
    it->second.value = value;
    it->second.source = source;
    return std::nullopt;
}

std::optional<std::string> Settings::setFromAssignment(const std::string& assignment, SettingSource source) {
    // Splits at the first "=", so "a=b=c" sets a to "b=c". An empty value passes this point and is
    // left for validate() to judge.
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return "expected NAME=VALUE, got " + shown(assignment);
    return set(trim(assignment.substr(0, eq)), trim(assignment.substr(eq + 1)), source);
}

std::vector<std::string> Settings::loadText(const std::string& text, const std::string& origin) {
    std::vector<std::string> errors;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a message matches the line in the
        // file.
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string t = trim(withoutComment(line));
        if (t.empty()) continue;
        // A refused line does not stop the loop: lines before and after it still take effect.
        if (auto err = setFromAssignment(t, SettingSource::File))
            errors.push_back(origin + ":" + std::to_string(number) + ": " + *err);
    }
    return errors;
}

std::string Settings::shown(const std::string& text) const {
    // A line that names a secret setting may carry its value in any form
    // ("save.key MySecret", "save.key:MySecret"): name the setting only.
    const std::string l = lower(text);
    for (const auto& [name, s] : settings_)
        if (s.secret && l.find(lower(name)) != std::string::npos) return "a line for " + name + " (value not shown)";
    return "\"" + text + "\"";
}

// The getters below look their entry up here, so reading an undefined name throws instead of
// giving a default.
const SettingInfo& Settings::info(const std::string& name) const {
    auto it = settings_.find(name);
    if (it == settings_.end()) throw std::out_of_range("unknown setting " + name);
    return it->second;
}

const std::string& Settings::text(const std::string& name) const { return info(name).value; }
// The fallback matters only when the getter does not match the setting's kind, as when a Text
// setting holding "hello" is read as false.
bool Settings::boolean(const std::string& name) const { return parseBool(info(name).value).value_or(false); }
long long Settings::integer(const std::string& name) const {
    long long v = 0;
    // The result is ignored, so v keeps whatever was parsed: a Float setting of "2.5" reads as 2,
    // and text with no leading number as 0.
    parseWhole(trim(info(name).value), v);
    return v;
}
double Settings::number(const std::string& name) const {
    double v = 0;
    parseWhole(trim(info(name).value), v);
    return v;
}
SizeValue Settings::size(const std::string& name) const { return parseSize(info(name).value).value_or(SizeValue{}); }
HostPortValue Settings::hostPort(const std::string& name, int defaultPort) const {
    // The default port is filled in on each read and is not stored, so two callers may pass
    // different ones. A value that does not parse gives an empty host and port 0.
    return parseHostPort(info(name).value, defaultPort).value_or(HostPortValue{});
}
SettingSource Settings::source(const std::string& name) const { return info(name).source; }

std::vector<SettingInfo> Settings::all() const {
    std::vector<SettingInfo> out;
    // Values are copied unmasked, secret ones included; a caller that prints them must check the
    // secret flag.
    for (const auto& [_, s] : settings_) out.push_back(s);
    return out;
}

std::string Settings::describe() const {
    std::ostringstream out;
    // The mask has a fixed width, so it does not reveal the length of the value.
    for (const auto& [name, s] : settings_)
        out << name << " = " << (s.secret ? std::string("******** (secret)") : s.value) << "  ("
            << settingSourceName(s.source) << ")\n";
    return out.str();
}

}  // namespace engine
