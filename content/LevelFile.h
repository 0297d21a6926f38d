#pragma once
// A level file: what one level scene holds (its scenery, camera, dogs,
// stickers, walkers and vehicles), read from JSON. The format is written up
// in content/levels/README.md.
//
// The reader is strict: a missing field, a value of the wrong type or out of
// range, an unknown key (a typo must not pass silently) or a name that
// points nowhere (a path, a door) is an error naming the file and the field,
// for example "level02.json: dogs[1].position: expected 3 numbers". Nothing
// in a file, however damaged, makes it crash.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace Quillon::content {

struct LevelCamera {
    engine::Vector3 position{0.0f, 8.0f, -10.0f};
    // Fixed for the whole level: the tilt down (about x) and the turn (about
    // y), in degrees.
    float tilt = 25.0f;
    float turn = 0.0f;
    float fieldOfView = 53.1f;
    // The pan range: the walls' distances from the start, the heights.
    float leftLimitDistance = 10.0f;
    float rightLimitDistance = 10.0f;
    float cameraLimitLower = 6.0f;
    float cameraLimitUpper = 10.5f;
    bool nomove = false;
    // The sky behind the scenery.
    engine::Color background = engine::Color::rgb8(150, 200, 240);
};

struct LevelProp {
    std::string kind;  // one of content/CityProps.h
    std::string name;  // base + "_" + two digits makes it a sticker
    engine::Vector3 position{0.0f};
    float turn = 0.0f;  // degrees about y
    engine::Vector3 scale{1.0f};
    int variant = 0;
};

struct LevelPath {
    std::string name;
    std::vector<engine::Vector3> points;
    bool stopAtEnd = false;  // false: the path loops
};

struct LevelDog {
    std::string name;
    engine::Vector3 position{0.0f};
    float turn = 0.0f;
    int look = 0;
    float speed = 0.0f;
    std::string path;  // empty: none
    std::string door;  // the prop whose door hides the dog; empty: in the open
    int idleAction1 = 1;
    int idleAction2 = 2;
};

struct LevelWalker {
    std::string name;
    engine::Vector3 position{0.0f};
    float turn = 0.0f;
    int look = 0;
    std::string path;
    float speed = 1.4f;
    bool running = false;
    bool followTerrain = false;
    bool stopAtEnd = false;
};

struct LevelVehicle {
    std::string kind;  // a vehicle kind of content/CityProps.h
    std::string name;
    engine::Vector3 position{0.0f};
    float turn = 0.0f;
    int look = 0;  // the colour variant
    std::string path;
    float speed = 5.0f;
    bool followTerrain = false;
    bool isCameraVehicle = false;
};

struct LevelFile {
    int level = 0;
    bool titleOn = false;
    bool tutorialOn = false;
    bool isDoggyVersion = false;
    LevelCamera camera;
    std::vector<std::string> stickerNamesToFind;
    std::vector<LevelProp> props;
    std::vector<LevelPath> paths;
    std::vector<LevelDog> dogs;
    std::vector<LevelWalker> walkers;
    std::vector<LevelVehicle> vehicles;

    const LevelPath* findPath(const std::string& name) const;
    const LevelProp* findProp(const std::string& name) const;
};

// The vehicle kinds among the props.
bool isVehicleKind(const std::string& kind);

struct LevelFileResult {
    std::optional<LevelFile> level;
    std::string error;  // empty when `level` holds the file
    explicit operator bool() const { return level.has_value(); }
};

// Reads the text of a level file; `fileName` only names it in messages.
LevelFileResult readLevelFile(std::string_view fileName, std::string_view text);

// The level number of a file name "levelNN.json" (0 to 29); nullopt for any
// other name.
std::optional<int> levelOfFileName(std::string_view fileName);

}  // namespace Quillon::content
