#include "content/PlaceScenes.h"

#include <cstdint>
#include <cstdio>

#include "content/LevelFile.h"
#include "content/LevelFiles.h"
#include "content/LevelScene.h"
#include "game/Levels.h"
#include "game/SceneNames.h"

namespace Quillon::content {

namespace {

// FNV-1a, 64 bits: enough to tell one level file's pictures from another's.
std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::optional<services::PlaceScene> sceneOfLevel(int level, const std::string& version) {
    const EmbeddedFile* file = levelFileOf(level);
    if (!file) return std::nullopt;
    services::PlaceScene scene;
    scene.key = placeSceneKey(file->text, version);
    // The file is read when the picture is made; one that does not read
    // builds an empty view, which the picture maker refuses for its lack of
    // a camera.
    scene.build = [file](engine::Engine& e) {
        const LevelFileResult read = readLevelFile(file->name, file->text);
        if (!read) {
            e.log().error(read.error);
            return;
        }
        buildLevelView(e, *read.level);
    };
    return scene;
}

}  // namespace

std::string placeSceneKey(std::string_view text, std::string_view gameVersion) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    hash = fnv1a(hash, text);
    hash = fnv1a(hash, "\n");
    hash = fnv1a(hash, gameVersion);
    hash = fnv1a(hash, "\n" + std::to_string(kPlacePictureStyle));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

services::PlaceSceneSource levelPictureScenes(std::string gameVersion) {
    return [version = std::move(gameVersion)](int level) -> std::optional<services::PlaceScene> {
        if (level < 0 || level >= names::kLevelCount) return std::nullopt;
        return sceneOfLevel(level, version);
    };
}

services::PlaceSceneSource areaPictureScenes(std::string gameVersion) {
    return [version = std::move(gameVersion)](int area) -> std::optional<services::PlaceScene> {
        if (area < 0 || area >= names::kAreaCount) return std::nullopt;
        for (int slot = 0; slot < names::kLevelsPerArea; ++slot)
            if (auto scene = sceneOfLevel(levels::levelAt(area, slot), version)) return scene;
        return std::nullopt;
    };
}

}  // namespace Quillon::content
