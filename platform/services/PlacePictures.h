#pragma once
// Pictures of the game's places, drawn from the places themselves by the
// game's renderer: one per level for the level select and the menu's play
// card, a wider one per area for its welcome screen, and one per sticker
// for the sticker book. A run without a
// renderer (headless runs, tests) has no such layer, and the front end shows
// its own drawn pictures instead.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Texture.h"

namespace engine {
class Engine;
}

namespace services {

// What one picture shows: `build` builds the scene into an engine of its
// own (with the camera that takes the picture, and nothing that plays the
// game), and `key` changes whenever what it builds may look different (the
// place's data, the game's version), so that a picture kept from before is
// made again.
struct PlaceScene {
    std::string key;
    std::function<void(engine::Engine&)> build;
};

// The scene of level or area `index`; nothing where that place has no scene
// to picture yet.
using PlaceSceneSource = std::function<std::optional<PlaceScene>(int index)>;

class PlacePictures {
public:
    virtual ~PlacePictures() = default;
    // The picture of level `level` (0 to 29); null when none can be made.
    virtual engine::TexturePtr levelPicture(int level) = 0;
    // The wide picture of area `area` (0 to 5); null when none can be made.
    virtual engine::TexturePtr areaPicture(int area) = 0;
    // The picture of sticker `n` (0 to 11) of area `area` (0 to 5), its
    // object alone against the sticker scene's key colour, for the sticker
    // book to cut out; null when none can be made.
    virtual engine::TexturePtr stickerPicture(int area, int n) {
        (void)area;
        (void)n;
        return nullptr;
    }
};

}  // namespace services
