/*
 * Turns the JSON text of a level file into a checked LevelFile, or into one error naming the file
 * and the first fault. readLevelFile parses the text and hands the tree to readRoot, which uses
 * one reader per kind of entry; these rest on small helpers that check type and range and carry
 * the field's path along as `where`. A fault throws a FieldError that readLevelFile catches, so a
 * half-read level never reaches the caller. The dog count, unique names and references are checked
 * after the lists are read. The remaining functions match embedded files to level numbers by file
 * name.
 */
#include "content/LevelFile.h"

#include <cmath>
#include <initializer_list>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/CityProps.h"
#include "content/LevelData.h"
#include "content/LevelFiles.h"
#include "game/SceneNames.h"

namespace Quillon::content {

using nlohmann::json;

namespace {

// How far from the world's origin anything may stand, and how much a file
// may hold, so that a damaged file cannot make a scene no frame can carry.
constexpr float kWorldReach = 10000.0f;
// The list caps are tested by array() before an entry is read, so an overlong list is refused
// without building anything from it. A list of exactly this length still passes.
constexpr std::size_t kMaxProps = 4000;
constexpr std::size_t kMaxPaths = 256;
constexpr std::size_t kMaxPathPoints = 256;
constexpr std::size_t kMaxMovers = 128;
constexpr std::size_t kMaxStickerNames = 12;
// Highest look of a dog, walker or vehicle and highest variant of a prop; readLook serves them
// all.
constexpr int kMaxLook = 99;
constexpr float kMaxSpeed = 50.0f;
constexpr float kMaxScale = 100.0f;

// A fault in the file: where (the field's path) and what.
struct FieldError : std::runtime_error {
    // The root object has an empty path, so a fault in it shows the message alone, without a
    // leading colon. The file's name is put in front later, by readLevelFile.
    FieldError(const std::string& where, const std::string& what)
        : std::runtime_error(where.empty() ? what : where + ": " + what) {}
};

// Top-level keys get no leading dot: "camera" at the root, "camera.tilt" one level down.
std::string member(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// Indices count from 0, so the second dog is "dogs[1]" in a message although its default name is
// "Dog 2".
std::string item(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// An object whose keys must all be among `allowed`.
const json& object(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) throw FieldError(where, "expected an object");
    // Runs before the fields are read, so a misspelt optional key is reported and does not quietly
    // leave the default in place: "trun" in the first prop gives "props[0].trun: unknown key".
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) throw FieldError(member(where, it.key()), "unknown key");
    }
    return j;
}

// Null means that the key is absent. A key written with the JSON value null counts as present, and
// the type check of its reader then refuses it. `o` must already be known to be an object.
const json* optionalField(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// The result refers into the parsed tree and is valid only while that tree lives.
const json& requiredField(const json& o, const std::string& where, const char* key) {
    const json* f = optionalField(o, key);
    if (!f) throw FieldError(member(where, key), "missing");
    return *f;
}

// A limit as a designer writes it: "1", "0.01", "-10000".
std::string limitText(float v) {
    // A stream drops trailing zeros where std::to_string would not: 0.01 stays "0.01" and does not
    // become "0.010000".
    std::ostringstream o;
    o << v;
    return o.str();
}

float number(const json& j, const std::string& where, float lo, float hi) {
    if (!j.is_number()) throw FieldError(where, "expected a number");
    // The range is tested in double, before narrowing, so 1e300 is refused here and never
    // converted to a float that cannot hold it. Both limits are allowed: 0.01f widens to a little
    // under 0.01, so 0.01 in a file passes.
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw FieldError(where, "expected a number from " + limitText(lo) + " to " + limitText(hi));
    return static_cast<float>(v);
}

int integer(const json& j, const std::string& where, int lo, int hi) {
    // The way the number is written counts: 3 passes, 3.0 is stored as a floating-point number and
    // is refused.
    if (!j.is_number_integer()) throw FieldError(where, "expected a whole number");
    // An unsigned value near 2^64 would turn negative as a long long. Capped at 2^40 it stays
    // positive and above any int limit, so the range check below refuses it.
    const auto v = j.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(j.get<std::uint64_t>(),
                                                                                           1ull << 40))
                                          : j.get<long long>();
    if (v < lo || v > hi)
        throw FieldError(where, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
}

bool boolean(const json& j, const std::string& where) {
    if (!j.is_boolean()) throw FieldError(where, "expected true or false");
    return j.get<bool>();
}

std::string text(const json& j, const std::string& where) {
    if (!j.is_string()) throw FieldError(where, "expected a text");
    std::string s = j.get<std::string>();
    // An empty name is refused because an empty `path` or `door` means "none" in the structs;
    // leaving the key out is the one way to say so.
    if (s.empty()) throw FieldError(where, "expected a text that is not empty");
    return s;
}

engine::Vector3 vector3(const json& j, const std::string& where, float lo = -kWorldReach, float hi = kWorldReach) {
    if (!j.is_array() || j.size() != 3) throw FieldError(where, "expected 3 numbers");
    engine::Vector3 v;
    for (int i = 0; i < 3; ++i) {
        const json& c = j[static_cast<std::size_t>(i)];
        // A component of the wrong type is reported against the whole field, as "position:
        // expected 3 numbers"; one out of range is reported by number() with its index, as
        // "position[1]".
        if (!c.is_number()) throw FieldError(where, "expected 3 numbers");
        v[i] = number(c, item(where, static_cast<std::size_t>(i)), lo, hi);
    }
    return v;
}

const json& array(const json& j, const std::string& where, std::size_t most) {
    if (!j.is_array()) throw FieldError(where, "expected a list");
    if (j.size() > most) throw FieldError(where, "at most " + std::to_string(most) + " entries");
    return j;
}

// Optional fields: the value when present, else the default already in `into`.
template <class T, class Fn>
void optional(const json& o, const std::string& where, const char* key, T& into, Fn read) {
    // `into` is assigned only after `read` returns, and a bad value throws; it is never replaced
    // by the default.
    if (const json* f = optionalField(o, key)) into = read(*f, member(where, key));
}

// Degrees, up to ten full turns either way; the value is kept as written, not wrapped to 0 to 360.
float readTurn(const json& j, const std::string& where) { return number(j, where, -3600.0f, 3600.0f); }

LevelCamera readCamera(const json& j, const std::string& where) {
    object(j, where,
           {"position", "tilt", "turn", "fieldOfView", "leftLimitDistance", "rightLimitDistance", "cameraLimitLower",
            "cameraLimitUpper", "nomove", "background"});
    LevelCamera c;
    c.position = vector3(requiredField(j, where, "position"), member(where, "position"));
    auto distance = [](const json& f, const std::string& w) { return number(f, w, 0.01f, 1000.0f); };
    auto height = [](const json& f, const std::string& w) { return number(f, w, -kWorldReach, kWorldReach); };
    optional(j, where, "tilt", c.tilt, [](const json& f, const std::string& w) { return number(f, w, -89.0f, 89.0f); });
    optional(j, where, "turn", c.turn, readTurn);
    optional(j, where, "fieldOfView", c.fieldOfView,
             [](const json& f, const std::string& w) { return number(f, w, 1.0f, 179.0f); });
    optional(j, where, "leftLimitDistance", c.leftLimitDistance, distance);
    optional(j, where, "rightLimitDistance", c.rightLimitDistance, distance);
    optional(j, where, "cameraLimitLower", c.cameraLimitLower, height);
    optional(j, where, "cameraLimitUpper", c.cameraLimitUpper, height);
    // Compared after both are read, so a default takes part too: a file that sets only
    // cameraLimitLower to 12 fails against the default upper limit of 10.5. Equal limits are
    // allowed.
    if (c.cameraLimitLower > c.cameraLimitUpper)
        throw FieldError(member(where, "cameraLimitLower"), "above cameraLimitUpper");
    optional(j, where, "nomove", c.nomove, boolean);
    // Files give the colour as three numbers from 0 to 255, and the engine colour is filled with 0
    // to 1: 51 becomes 0.2. Fractions are accepted, and alpha is set to 1.
    if (const json* b = optionalField(j, "background")) {
        const engine::Vector3 rgb = vector3(*b, member(where, "background"), 0.0f, 255.0f);
        c.background = engine::Color(rgb.x / 255.0f, rgb.y / 255.0f, rgb.z / 255.0f, 1.0f);
    }
    return c;
}

engine::Vector3 readScale(const json& j, const std::string& where) {
    // One number stands for the same scale on all axes. The lower limit of 0.01 rules out zero and
    // negative scales in both forms.
    if (j.is_number()) return engine::Vector3(number(j, where, 0.01f, kMaxScale));
    if (!j.is_array()) throw FieldError(where, "expected a number or 3 numbers");
    return vector3(j, where, 0.01f, kMaxScale);
}

int readLook(const json& j, const std::string& where) { return integer(j, where, 0, kMaxLook); }
float readSpeed(const json& j, const std::string& where) { return number(j, where, 0.0f, kMaxSpeed); }

LevelProp readProp(const json& j, const std::string& where, std::size_t index) {
    object(j, where, {"kind", "name", "position", "turn", "scale", "variant"});
    LevelProp p;
    p.kind = text(requiredField(j, where, "kind"), member(where, "kind"));
    if (!isPropKind(p.kind)) throw FieldError(member(where, "kind"), "no prop kind \"" + p.kind + "\"");
    // The default name uses the index from 0, so a nameless "car" at props[3] is "car 3". It is
    // set before the optional read, which replaces it if the file gives a name.
    p.name = p.kind + " " + std::to_string(index);
    optional(j, where, "name", p.name, text);
    p.position = vector3(requiredField(j, where, "position"), member(where, "position"));
    optional(j, where, "turn", p.turn, readTurn);
    optional(j, where, "scale", p.scale, readScale);
    optional(j, where, "variant", p.variant, readLook);
    return p;
}

LevelPath readPath(const json& j, const std::string& where) {
    object(j, where, {"name", "points", "stopAtEnd"});
    LevelPath p;
    p.name = text(requiredField(j, where, "name"), member(where, "name"));
    const std::string pointsWhere = member(where, "points");
    const json& points = array(requiredField(j, where, "points"), pointsWhere, kMaxPathPoints);
    // array() only caps the length from above, so an empty list needs its own check: a path that
    // exists always has a first point.
    if (points.empty()) throw FieldError(pointsWhere, "expected at least one point");
    for (std::size_t i = 0; i < points.size(); ++i) p.points.push_back(vector3(points[i], item(pointsWhere, i)));
    optional(j, where, "stopAtEnd", p.stopAtEnd, boolean);
    return p;
}

LevelDog readDog(const json& j, const std::string& where, std::size_t index) {
    object(j, where, {"name", "position", "turn", "look", "speed", "path", "door", "idleActions"});
    LevelDog d;
    // Default names of dogs, walkers and vehicles count from 1, unlike those of props: dogs[0] is
    // "Dog 1".
    d.name = "Dog " + std::to_string(index + 1);
    optional(j, where, "name", d.name, text);
    d.position = vector3(requiredField(j, where, "position"), member(where, "position"));
    optional(j, where, "turn", d.turn, readTurn);
    optional(j, where, "look", d.look, readLook);
    optional(j, where, "speed", d.speed, readSpeed);
    optional(j, where, "path", d.path, text);
    optional(j, where, "door", d.door, text);
    // Both codes or neither: a list of one is an error, and without the key the struct's defaults
    // 1 and 2 stay.
    if (const json* a = optionalField(j, "idleActions")) {
        const std::string w = member(where, "idleActions");
        if (!a->is_array() || a->size() != 2) throw FieldError(w, "expected 2 action codes");
        d.idleAction1 = integer((*a)[0], item(w, 0), 0, 1000);
        d.idleAction2 = integer((*a)[1], item(w, 1), 0, 1000);
    }
    return d;
}

LevelWalker readWalker(const json& j, const std::string& where, std::size_t index) {
    object(j, where, {"name", "position", "turn", "look", "path", "speed", "running", "followTerrain", "stopAtEnd"});
    LevelWalker w;
    // Walker names, like vehicle names, are not checked for duplicates by readRoot.
    w.name = "Walker " + std::to_string(index + 1);
    optional(j, where, "name", w.name, text);
    w.position = vector3(requiredField(j, where, "position"), member(where, "position"));
    optional(j, where, "turn", w.turn, readTurn);
    optional(j, where, "look", w.look, readLook);
    optional(j, where, "path", w.path, text);
    optional(j, where, "speed", w.speed, readSpeed);
    optional(j, where, "running", w.running, boolean);
    optional(j, where, "followTerrain", w.followTerrain, boolean);
    optional(j, where, "stopAtEnd", w.stopAtEnd, boolean);
    return w;
}

LevelVehicle readVehicle(const json& j, const std::string& where, std::size_t index) {
    object(j, where, {"kind", "name", "position", "turn", "look", "path", "speed", "followTerrain", "isCameraVehicle"});
    LevelVehicle v;
    v.kind = text(requiredField(j, where, "kind"), member(where, "kind"));
    // Tested against the short vehicle list and not with isPropKind, so a prop kind that is no
    // vehicle is refused here.
    if (!isVehicleKind(v.kind)) throw FieldError(member(where, "kind"), "no vehicle kind \"" + v.kind + "\"");
    v.name = "Vehicle " + std::to_string(index + 1);
    optional(j, where, "name", v.name, text);
    v.position = vector3(requiredField(j, where, "position"), member(where, "position"));
    optional(j, where, "turn", v.turn, readTurn);
    optional(j, where, "look", v.look, readLook);
    optional(j, where, "path", v.path, text);
    optional(j, where, "speed", v.speed, readSpeed);
    optional(j, where, "followTerrain", v.followTerrain, boolean);
    optional(j, where, "isCameraVehicle", v.isCameraVehicle, boolean);
    return v;
}

template <class T, class Fn>
std::vector<T> readList(const json& root, const char* key, std::size_t most, Fn read) {
    std::vector<T> out;
    // A missing list reads as an empty one. `read` also gets the entry's index, from which the
    // readers make default names.
    const json* list = optionalField(root, key);
    if (!list) return out;
    array(*list, key, most);
    for (std::size_t i = 0; i < list->size(); ++i) out.push_back(read((*list)[i], item(key, i), i));
    return out;
}

// Names that must be unique within one list.
template <class T>
void uniqueNames(const std::vector<T>& list, const char* key) {
    // Works on the final names, so a default can clash with a written one: props[0] named "car 3"
    // collides with a nameless car at props[3]. The error points at the later of the two.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!seen.insert(list[i].name).second)
            throw FieldError(item(key, i) + ".name", "\"" + list[i].name + "\" is used twice");
}

void checkPath(const LevelFile& f, const std::string& path, const std::string& where) {
    // An empty path can only come from a missing key, since text() refuses empty strings, and
    // means that the mover has none.
    if (!path.empty() && !f.findPath(path)) throw FieldError(where, "no path named \"" + path + "\"");
}

LevelFile readRoot(const json& root, std::optional<int> levelOfName) {
    object(root, "",
           {"about", "level", "titleOn", "tutorialOn", "isDoggyVersion", "camera", "stickerNamesToFind", "props",
            "paths", "dogs", "walkers", "vehicles"});
    LevelFile f;
    // Checked to be a non-empty text, then dropped; LevelFile has no field for it.
    if (const json* about = optionalField(root, "about")) text(*about, "about");
    f.level = integer(requiredField(root, "", "level"), "level", 0, names::kLevelCount - 1);
    // Catches a file copied to a new name with its old number left inside. A file name that is not
    // of the "levelNN.json" form gives no number, and then any valid level is accepted.
    if (levelOfName && *levelOfName != f.level)
        throw FieldError("level", std::to_string(f.level) + " does not match the file's name");
    optional(root, "", "titleOn", f.titleOn, boolean);
    optional(root, "", "tutorialOn", f.tutorialOn, boolean);
    optional(root, "", "isDoggyVersion", f.isDoggyVersion, boolean);
    f.camera = readCamera(requiredField(root, "", "camera"), "camera");

    if (const json* s = optionalField(root, "stickerNamesToFind")) {
        array(*s, "stickerNamesToFind", kMaxStickerNames);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < s->size(); ++i) {
            std::string name = text((*s)[i], item("stickerNamesToFind", i));
            if (!seen.insert(name).second)
                throw FieldError(item("stickerNamesToFind", i), "\"" + name + "\" is used twice");
            f.stickerNamesToFind.push_back(std::move(name));
        }
    }

    f.props = readList<LevelProp>(root, "props", kMaxProps, readProp);
    f.paths = readList<LevelPath>(root, "paths", kMaxPaths,
                                  [](const json& j, const std::string& w, std::size_t) { return readPath(j, w); });
    // The cap here is the most any level may have; the exact number for this level is checked
    // further down.
    f.dogs = readList<LevelDog>(root, "dogs", static_cast<std::size_t>(kMaxDogsPerLevel), readDog);
    f.walkers = readList<LevelWalker>(root, "walkers", kMaxMovers, readWalker);
    f.vehicles = readList<LevelVehicle>(root, "vehicles", kMaxMovers, readVehicle);
    // findPath and findProp return the first match, so with duplicates a reference could silently
    // mean the wrong entry.
    uniqueNames(f.props, "props");
    uniqueNames(f.paths, "paths");
    uniqueNames(f.dogs, "dogs");

    // The file must agree exactly with the table in LevelData.h: level 0 needs 3 dogs, and 2 or 4
    // are errors. A missing "dogs" list counts as 0 and fails as well. Changing a count means
    // changing both places.
    const int expected = dogsInLevel(f.level);
    if (static_cast<int>(f.dogs.size()) != expected)
        throw FieldError("dogs", "level " + std::to_string(f.level) + " hides " + std::to_string(expected) +
                                     " dogs, the file has " + std::to_string(f.dogs.size()));
    // References are resolved only now that all lists are read, so the order of the keys in the
    // file does not matter.
    for (std::size_t i = 0; i < f.dogs.size(); ++i) {
        const LevelDog& d = f.dogs[i];
        checkPath(f, d.path, item("dogs", i) + ".path");
        // A door is looked up by prop name, default names included; whether that prop's kind has a
        // door is not tested here.
        if (!d.door.empty() && !f.findProp(d.door))
            throw FieldError(item("dogs", i) + ".door", "no prop named \"" + d.door + "\"");
    }
    for (std::size_t i = 0; i < f.walkers.size(); ++i) checkPath(f, f.walkers[i].path, item("walkers", i) + ".path");
    for (std::size_t i = 0; i < f.vehicles.size(); ++i)
        checkPath(f, f.vehicles[i].path, item("vehicles", i) + ".path");
    return f;
}

}  // namespace

const LevelPath* LevelFile::findPath(const std::string& name) const {
    // The result points into `paths` and dangles once that list is changed or destroyed.
    for (const LevelPath& p : paths)
        if (p.name == name) return &p;
    return nullptr;
}

const LevelProp* LevelFile::findProp(const std::string& name) const {
    for (const LevelProp& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

bool isVehicleKind(const std::string& kind) {
    return kind == "car" || kind == "van" || kind == "bus" || kind == "taxi";
}

std::optional<int> levelOfFileName(std::string_view fileName) {
    constexpr std::string_view prefix = "level", suffix = ".json";
    // The exact length comes first, so the substr and index calls below stay inside the name. It
    // also demands two digits: "level07.json" gives 7, "level7.json" gives nothing.
    if (fileName.size() != prefix.size() + 2 + suffix.size()) return std::nullopt;
    if (fileName.substr(0, prefix.size()) != prefix || fileName.substr(prefix.size() + 2) != suffix)
        return std::nullopt;
    const char a = fileName[prefix.size()], b = fileName[prefix.size() + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    const int level = (a - '0') * 10 + (b - '0');
    // Two digits reach 99, but the levels end at 29, so "level30.json" is no level file.
    if (level >= names::kLevelCount) return std::nullopt;
    return level;
}

const EmbeddedFile* levelFileOf(int level) {
    // Comparing an empty optional with a number is false, so files with other names are passed
    // over, and a level outside 0 to 29 finds none.
    for (const EmbeddedFile& f : embeddedLevelFiles())
        if (levelOfFileName(f.name) == level) return &f;
    return nullptr;
}

std::vector<bool> builtLevels() {
    // Only the presence of a file is tested, not its contents: a level whose file has errors still
    // counts as built.
    std::vector<bool> built(names::kLevelCount, false);
    for (int level = 0; level < names::kLevelCount; ++level)
        built[static_cast<std::size_t>(level)] = levelFileOf(level) != nullptr;
    return built;
}

LevelFileResult readLevelFile(std::string_view fileName, std::string_view text) {
    const std::string file(fileName);
    LevelFileResult result;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library's message says where: "parse error at line 3, column 7: ...".
        std::string what = e.what();
        // Cuts off the library's bracketed prefix. That prefix spells "parse_error" with an
        // underscore, so the search finds the readable part; a message without the phrase is kept
        // whole.
        if (const auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        result.error = file + ": not valid JSON: " + what;
        return result;
    }
    try {
        // The file name does more than label messages: a number in it must match the "level"
        // field.
        result.level = readRoot(root, levelOfFileName(fileName));
    } catch (const FieldError& e) {
        // FieldError and the library's exceptions share no base below std::exception, so each has
        // its own catch. In either case `level` stays empty.
        result.error = file + ": " + e.what();
    } catch (const json::exception& e) {
        result.error = file + ": " + e.what();
    }
    return result;
}

}  // namespace Quillon::content
