/*
 * Turns script text into a sorted list of events, turns an event back into text, and hands events
 * to an engine. parseScript splits each line into words, parseAction reads the second word, and
 * argsOf decides which values may follow; formatScriptEvent asks the same argsOf, so reading and
 * writing agree on the shape of a line. A bad line adds an error and parsing goes on, so one pass
 * reports on the whole script. The last place of each finger is kept by the caller, who must pass
 * the same array for every event of a run.
 */
#include "platform/headless/Script.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace headless {

using engine::KeyCode;

const char* scriptActionName(ScriptAction action) {
    switch (action) {
        case ScriptAction::TouchDown: return "down";
        case ScriptAction::TouchMove: return "move";
        case ScriptAction::TouchUp: return "up";
        case ScriptAction::TouchCancel: return "cancel";
        case ScriptAction::MouseDown: return "mousedown";
        case ScriptAction::MouseUp: return "mouseup";
        case ScriptAction::MouseMove: return "mousemove";
        case ScriptAction::Scroll: return "scroll";
        case ScriptAction::KeyDown: return "keydown";
        case ScriptAction::KeyUp: return "keyup";
        case ScriptAction::Pause: return "pause";
        case ScriptAction::Resume: return "resume";
        case ScriptAction::Focus: return "focus";
        case ScriptAction::Unfocus: return "unfocus";
    }
    // Reached only by a value outside the enum, since every enumerator returns above.
    return "?";
}

int Script::lastFrame() const {
    int last = 0;
    // Looks at every event, so it does not depend on their order. The release of a click counts
    // too: a script with only "100 click 5 5" gives 101.
    for (const auto& e : events) last = std::max(last, e.frame);
    return last;
}

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A token as it may appear in a message: printable and not too long.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (s.size() > 40) out += "...";
    return "\"" + out + "\"";
}

// The whole token must be a number in range: "12x" stops early and is refused, a value too large
// for long long sets ec, and std::from_chars accepts neither a leading "+" nor spaces.
std::optional<long long> parseInteger(std::string_view s) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> parseNumber(std::string_view s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars reads "inf" and "nan" as valid floats, so finiteness is checked apart. "1e3"
    // is accepted as 1000.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string given(std::size_t n) { return "(" + std::to_string(n) + (n == 1 ? " value given)" : " values given)"); }

// The views point into the caller's text, which must outlive them. Only spaces and tabs separate
// words, so a carriage return has to be removed before this is called.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave i equal to start at the end of the line; the test keeps that from
        // adding an empty word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// parseAction fills this by position, as in Shape{TouchDown, 0, true} for a click, so the order of
// the fields matters.
struct Shape {
    ScriptAction action;
    int finger = 0;
    bool click = false;  // down now, up on the next frame
    bool keyTap = false;
};

// How many arguments each kind of action takes, and what they mean.
enum class Args { None, Point, PointAndSource, OptionalPoint, PointAndButton, Amount, KeyName };

// The one place that ties an action to its arguments, for both parser and formatter. An action
// without a case here falls to None, and parseScript then refuses any value after it.
Args argsOf(ScriptAction a) {
    switch (a) {
        case ScriptAction::TouchDown: return Args::PointAndSource;
        case ScriptAction::TouchMove:
        case ScriptAction::MouseMove: return Args::Point;
        case ScriptAction::TouchUp: return Args::OptionalPoint;
        case ScriptAction::MouseDown:
        case ScriptAction::MouseUp: return Args::PointAndButton;
        case ScriptAction::Scroll: return Args::Amount;
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp: return Args::KeyName;
        default: return Args::None;
    }
}

const char* kActionList =
    "down, move, up, cancel (with a finger number 1-9 after them for other fingers), click, mousedown, mouseup, "
    "mousemove, scroll, key, keydown, keyup, pause, resume, focus, unfocus";

// Parses the action word; an error message when it is not one.
std::optional<Shape> parseAction(const std::string& word, std::string& error) {
    static const std::pair<const char*, ScriptAction> simple[] = {
        {"mousedown", ScriptAction::MouseDown}, {"mouseup", ScriptAction::MouseUp},
        {"mousemove", ScriptAction::MouseMove}, {"scroll", ScriptAction::Scroll},
        {"keydown", ScriptAction::KeyDown},     {"keyup", ScriptAction::KeyUp},
        {"pause", ScriptAction::Pause},         {"resume", ScriptAction::Resume},
        {"focus", ScriptAction::Focus},         {"unfocus", ScriptAction::Unfocus},
    };
    // These names must match in full, so "mousedown2" is not found here and ends as an unknown
    // action.
    for (const auto& [name, action] : simple)
        if (word == name) return Shape{action};
    // Click and key become ordinary down actions with a flag; parseScript adds the matching
    // release when it sees the flag.
    if (word == "click") return Shape{ScriptAction::TouchDown, 0, true};
    if (word == "key") return Shape{ScriptAction::KeyDown, 0, false, true};

    static const std::pair<const char*, ScriptAction> touches[] = {
        {"down", ScriptAction::TouchDown},
        {"move", ScriptAction::TouchMove},
        {"up", ScriptAction::TouchUp},
        {"cancel", ScriptAction::TouchCancel},
    };
    // Touch names match as a prefix, and what follows selects the finger: "down" gives finger 0
    // and "down3" gives finger 3. "down12" is all digits but too long, so it gets the finger
    // message, while "downx" goes on through the table and ends as an unknown action.
    for (const auto& [name, action] : touches) {
        const std::size_t n = std::strlen(name);
        if (word.compare(0, n, name) != 0) continue;
        const std::string rest = word.substr(n);
        if (rest.empty()) return Shape{action};
        if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            if (rest.size() == 1) return Shape{action, rest[0] - '0'};
            error = "finger number in " + shown(word) + " must be 0 to 9";
            return std::nullopt;
        }
    }
    error = "unknown action " + shown(word) + " (expected one of: " + kActionList + ")";
    return std::nullopt;
}

}  // namespace

// Several names may share a key, as "return" and "enter" do. Case is ignored because the name is
// lowered before the search.
KeyCode keyFromName(std::string_view name) {
    static const std::pair<const char*, KeyCode> keys[] = {
        {"escape", KeyCode::Escape},
        {"back", KeyCode::Back},
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"tab", KeyCode::Tab},
        {"f11", KeyCode::F11},
        {"leftcontrol", KeyCode::LeftControl},
        {"rightcontrol", KeyCode::RightControl},
        {"a", KeyCode::A},
        {"d", KeyCode::D},
        {"s", KeyCode::S},
        {"w", KeyCode::W},
        {"plus", KeyCode::Plus},
        {"minus", KeyCode::Minus},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"shift", KeyCode::LeftShift},
        {"leftshift", KeyCode::LeftShift},
        {"rightshift", KeyCode::RightShift},
    };
    const std::string l = lower(name);
    for (const auto& [n, k] : keys)
        if (l == n) return k;
    return KeyCode::None;
}

Script parseScript(std::string_view text) {
    Script script;
    // Events are collected with their sorting data first, because the release of a click belongs
    // to the frame after the line that made it and may have to go before events written earlier.
    struct Pending {
        ScriptEvent event;
        int rank;  // 0: the release half of a click or key tap; 1: as written
        std::size_t order;
    };
    std::vector<Pending> pending;

    int lineNumber = 0;
    std::size_t pos = 0;
    // The bound is inclusive and the last line moves pos to size + 1, so a final line without a
    // line break is still read and the loop still ends. Text that ends in a line break yields one
    // more empty line, which is skipped.
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNumber;

        // The comment is cut first, and takes the carriage return of a CRLF line with it; on a
        // line without a comment the next step removes it.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = tokens(line);
        if (words.empty()) continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        auto refuse = [&](const std::string& why) { script.errors.push_back(where + why); };

        const auto frame = parseInteger(words[0]);
        // The range is checked on the long long, before the cast to int below, so a huge frame
        // number is refused rather than cut down.
        if (!frame || *frame < 1 || *frame > kMaxScriptFrame) {
            refuse("the frame must be a whole number from 1 to " + std::to_string(kMaxScriptFrame) + ", not " +
                   shown(words[0]));
            continue;
        }
        if (words.size() < 2) {
            refuse("an action must follow the frame number");
            continue;
        }
        const std::string word = lower(words[1]);
        std::string error;
        const auto shape = parseAction(word, error);
        if (!shape) {
            refuse(error);
            continue;
        }

        // Fields the line does not set keep their defaults, so a touch without a source is a
        // finger's and a mouse action without a button uses button 0.
        ScriptEvent e;
        e.frame = static_cast<int>(*frame);
        e.action = shape->action;
        e.finger = shape->finger;
        e.line = lineNumber;
        const std::vector<std::string_view> args(words.begin() + 2, words.end());
        const std::string what = shown(word);

        // Reads X and Y from args[at] and args[at + 1], so callers check the number of values
        // first. On failure it reports the first of the two that is no number and leaves the
        // event's position alone.
        auto point = [&](std::size_t at) {
            const auto x = parseNumber(args[at]);
            const auto y = parseNumber(args[at + 1]);
            if (!x || !y) {
                refuse(what + " needs X and Y as numbers, not " + shown(x ? args[at + 1] : args[at]));
                return false;
            }
            e.position = {*x, *y};
            e.hasPosition = true;
            return true;
        };

        bool good = true;
        switch (argsOf(e.action)) {
            case Args::None:
                if (!args.empty()) {
                    refuse(what + " takes no values, but has " + shown(args[0]));
                    good = false;
                }
                break;
            case Args::Point:
                if (args.size() != 2) {
                    refuse(what + " needs X and Y " + given(args.size()));
                    good = false;
                } else {
                    good = point(0);
                }
                break;
            case Args::PointAndSource:
                // The next condition also does work: point(0) must run for two values as well as
                // three, so it stands left of the &&. With two values the branch is not entered,
                // but good already holds the result.
                if (args.size() != 2 && args.size() != 3) {
                    refuse(what + " needs X and Y " + given(args.size()));
                    good = false;
                } else if ((good = point(0)) && args.size() == 3) {
                    const std::string source = lower(args[2]);
                    if (source == "mouse" || source == "finger") {
                        e.source = source == "mouse" ? engine::TouchSource::Mouse : engine::TouchSource::Finger;
                    } else {
                        refuse("a touch is made by a mouse or a finger, not " + shown(args[2]));
                        good = false;
                    }
                }
                break;
            case Args::OptionalPoint:
                if (args.size() != 0 && args.size() != 2) {
                    refuse(what + " takes X and Y or nothing " + given(args.size()));
                    good = false;
                } else if (args.size() == 2) {
                    good = point(0);
                }
                break;
            case Args::PointAndButton:
                // As for touches, the point is read inside the next condition, before the test for
                // a third value, so that "mousedown 10 20" gets its position too.
                if (args.size() != 2 && args.size() != 3) {
                    refuse(what + " needs X Y [BUTTON] " + given(args.size()));
                    good = false;
                } else if ((good = point(0)) && args.size() == 3) {
                    const auto b = parseInteger(args[2]);
                    // The test for a missing value comes first, as b may only be read when parsing
                    // succeeded.
                    if (!b || *b < 0 || *b >= engine::Input::kMouseButtons) {
                        refuse("the mouse button must be 0, 1 or 2, not " + shown(args[2]));
                        good = false;
                    } else {
                        e.button = static_cast<int>(*b);
                    }
                }
                break;
            case Args::Amount:
                if (args.size() != 1) {
                    refuse(what + " needs one amount " + given(args.size()));
                    good = false;
                } else if (const auto a = parseNumber(args[0])) {
                    e.amount = *a;
                } else {
                    refuse(what + " needs a number, not " + shown(args[0]));
                    good = false;
                }
                break;
            case Args::KeyName:
                if (args.size() != 1) {
                    refuse(what + " needs one key name " + given(args.size()));
                    good = false;
                } else if ((e.key = keyFromName(args[0])) == KeyCode::None) {
                    refuse("unknown key " + shown(args[0]) +
                           " (expected escape, back, space, return, tab, f11, leftcontrol, rightcontrol, a, d, s, w, "
                           "plus or minus)");
                    good = false;
                }
                break;
        }
        // A refused line leaves no event behind, not even the release half of a click.
        if (!good) continue;

        pending.push_back({e, 1, pending.size()});
        if (shape->click || shape->keyTap) {
            // The copy keeps position, hasPosition, key and line, so a click goes up where it went
            // down and a tap releases the same key. The extra frame cannot overflow: the largest
            // accepted frame gives 2000000001, which a 32-bit int holds.
            ScriptEvent release = e;
            release.frame = e.frame + 1;
            release.action = shape->click ? ScriptAction::TouchUp : ScriptAction::KeyUp;
            pending.push_back({release, 0, pending.size()});
        }
    }

    // With "5 click 10 10" and "6 down 20 20", frame 6 holds the click's up and the new down. Rank
    // puts the up first, wherever the lines stand in the text, so finger 0 is released before it
    // goes down again. The order number is different for every entry, which settles the remaining
    // ties as written.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        if (a.event.frame != b.event.frame) return a.event.frame < b.event.frame;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });
    for (auto& p : pending) script.events.push_back(p.event);
    return script;
}

Script loadScriptFile(const std::string& path) {
    // Binary mode passes line endings through unchanged; parseScript deals with CRLF itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Script s;
        s.errors.push_back("cannot read the script " + path + ": " + std::strerror(errno));
        return s;
    }
    std::ostringstream content;
    // An empty file inserts nothing and sets the fail bit of content, which does no harm: the
    // string is empty and parses to a script with no events and no errors.
    content << in.rdbuf();
    if (in.bad()) {
        Script s;
        s.errors.push_back("cannot read the script " + path);
        return s;
    }
    return parseScript(content.str());
}

void applyScriptEvent(engine::Engine& engine, const ScriptEvent& e, ScriptFingers& fingers) {
    engine::Input& input = engine.input();
    // The clamp only guards the index into the ten slots; the engine is given e.finger as it
    // stands. For parsed events the two are equal.
    const auto finger = static_cast<std::size_t>(std::clamp(e.finger, 0, 9));
    switch (e.action) {
        case ScriptAction::TouchDown:
            fingers[finger] = e.position;
            input.touchDown(e.finger, e.position, e.source);
            break;
        case ScriptAction::TouchMove:
            fingers[finger] = e.position;
            input.touchMove(e.finger, e.position);
            break;
        case ScriptAction::TouchUp:
            // An up without a place uses the slot left by the last down, move or up of that
            // finger: after "1 down 10 20" and "3 move 30 40", a bare "5 up" lifts at 30, 40. A
            // place given here is stored as well.
            if (e.hasPosition) fingers[finger] = e.position;
            input.touchUp(e.finger, fingers[finger]);
            break;
        case ScriptAction::TouchCancel: input.touchCancel(e.finger); break;
        case ScriptAction::MouseDown:
        case ScriptAction::MouseUp:
            // The pointer is moved first, so that the button changes at the event's place and not
            // where the pointer was before.
            input.mouseMove(e.position);
            input.mouseButton(e.button, e.action == ScriptAction::MouseDown);
            break;
        case ScriptAction::MouseMove: input.mouseMove(e.position); break;
        case ScriptAction::Scroll: input.mouseWheel(e.amount); break;
        case ScriptAction::KeyDown: input.key(e.key, true); break;
        case ScriptAction::KeyUp: input.key(e.key, false); break;
        case ScriptAction::Pause: engine.sendApplicationPause(true); break;
        case ScriptAction::Resume: engine.sendApplicationPause(false); break;
        case ScriptAction::Focus: engine.sendApplicationFocus(true); break;
        case ScriptAction::Unfocus: engine.sendApplicationFocus(false); break;
    }
}

namespace {

// The shortest text that reads back as the same float.
std::string number(float v) {
    char buffer[32];
    // Without a format or precision, std::to_chars writes the shortest digits that read back
    // exactly, independent of the locale, which suits the std::from_chars in parseNumber. A float
    // needs far fewer than 32 characters this way.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Gives one name per key where keyFromName accepts several: a key read as "enter" is written as
// "return", and "shift" as "leftshift". A key added to one table needs its entry in the other to
// survive writing and reading.
const char* keyName(KeyCode key) {
    switch (key) {
        case KeyCode::None: return "none";
        case KeyCode::Escape: return "escape";
        case KeyCode::Back: return "back";
        case KeyCode::Space: return "space";
        case KeyCode::Return: return "return";
        case KeyCode::Tab: return "tab";
        case KeyCode::F11: return "f11";
        case KeyCode::LeftControl: return "leftcontrol";
        case KeyCode::RightControl: return "rightcontrol";
        case KeyCode::A: return "a";
        case KeyCode::D: return "d";
        case KeyCode::S: return "s";
        case KeyCode::W: return "w";
        case KeyCode::Plus: return "plus";
        case KeyCode::Minus: return "minus";
        case KeyCode::UpArrow: return "up";
        case KeyCode::DownArrow: return "down";
        case KeyCode::LeftArrow: return "left";
        case KeyCode::RightArrow: return "right";
        case KeyCode::LeftShift: return "leftshift";
        case KeyCode::RightShift: return "rightshift";
    }
    return "none";
}

}  // namespace

std::string formatScriptEvent(const ScriptEvent& e) {
    std::string action = scriptActionName(e.action);
    const bool touch = e.action == ScriptAction::TouchDown || e.action == ScriptAction::TouchMove ||
                       e.action == ScriptAction::TouchUp || e.action == ScriptAction::TouchCancel;
    // Finger 0 gets no number, as a bare "down" already means it; finger 3 gives "down3". A click
    // was split into two events when parsed, so it is written as a down and an up, never as
    // "click".
    if (touch && e.finger > 0) action += std::to_string(std::clamp(e.finger, 0, 9));
    std::string line = std::to_string(e.frame) + " " + action;
    const auto point = [&] { line += " " + number(e.position.x) + " " + number(e.position.y); };
    switch (argsOf(e.action)) {
        case Args::None: break;
        case Args::Point: point(); break;
        case Args::PointAndSource:
            point();
            // Only the mouse is named, since a finger is what the parser assumes when the source
            // is left out.
            if (e.source == engine::TouchSource::Mouse) line += " mouse";
            break;
        case Args::OptionalPoint:
            // An up that had no place is written without one, so that on reading back it again
            // takes the finger's last place.
            if (e.hasPosition) point();
            break;
        case Args::PointAndButton:
            point();
            line += " " + std::to_string(e.button);
            break;
        case Args::Amount: line += " " + number(e.amount); break;
        case Args::KeyName: line += std::string(" ") + keyName(e.key); break;
    }
    return line;
}

bool loadScriptForTool(const std::string& program, const std::string& path, Script& script) {
    // With an empty path the caller's script is left as it was. Otherwise it is replaced even when
    // refused, and then still holds the errors along with the events of the lines that were
    // accepted, so the caller must heed the result.
    if (path.empty()) return true;
    script = loadScriptFile(path);
    if (script.ok()) return true;
    for (const auto& err : script.errors) std::cerr << program << ": " << path << ": " << err << "\n";
    std::cerr << program << ": the script was refused\n";
    return false;
}

}  // namespace headless
