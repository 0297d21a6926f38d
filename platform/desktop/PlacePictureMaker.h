#pragma once
// The pictures of places on the desktop: each place's scene is built into an
// engine of its own, drawn off-screen by the game's scene renderer at the
// picture's size, read back and kept as a PNG in the data folder, named by
// the place and its scene's key ("pictures/level-3-<key>.png"). Later starts
// read the kept file back; one that is damaged or not a picture of that size
// is ignored with a log line and the picture made again. A picture once made
// or read is kept in memory for the rest of the run.
//
// Drawing needs the window's GL context current: pictures are made only
// while a renderer is attached, on the main thread.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "platform/desktop/Png.h"
#include "platform/services/PlacePictures.h"

namespace desktop {

class Renderer;

struct PlacePictureOptions {
    // The folder of the kept pictures.
    std::string folder;
    int levelWidth = 300, levelHeight = 190;
    int areaWidth = 960, areaHeight = 340;
    int stickerSize = 256;
    services::PlaceSceneSource levels;
    services::PlaceSceneSource areas;
    // By area × 12 + sticker.
    services::PlaceSceneSource stickers;
};

// Draws the scene an engine holds off-screen, through its first camera (by
// depth), at `width` × `height`, and returns the opaque pixels; nothing (with
// the reason) when the scene has no camera. The GL state the frame drawing
// relies on (the framebuffer, the viewport) is put back.
std::optional<PixelImage> drawOffscreen(Renderer& renderer, engine::Engine& scene, int width, int height,
                                        std::string& error);

class PlacePictureMaker : public services::PlacePictures {
public:
    PlacePictureMaker(engine::Log& log, PlacePictureOptions options);

    // Pictures are drawn with `renderer` from now on; null stops it (before
    // the renderer goes), and then no picture is made or read.
    void attach(Renderer* renderer) { renderer_ = renderer; }

    engine::TexturePtr levelPicture(int level) override;
    engine::TexturePtr areaPicture(int area) override;
    engine::TexturePtr stickerPicture(int area, int n) override;

    // How many pictures this run drew, and how many it read back from files.
    int made() const { return made_; }
    int read() const { return read_; }

    // The file that keeps a place's picture, in the folder.
    static std::string fileName(const char* kind, int index, const std::string& key);

private:
    engine::TexturePtr picture(const char* kind, int index, int width, int height,
                               const services::PlaceSceneSource& source);
    std::optional<PixelImage> readKept(const std::string& path, int width, int height);
    std::optional<PixelImage> make(const services::PlaceScene& scene, const std::string& what, int width, int height);

    engine::Log& log_;
    PlacePictureOptions options_;
    Renderer* renderer_ = nullptr;
    std::map<std::string, engine::TexturePtr> kept_;  // by file name
    int made_ = 0;
    int read_ = 0;
};

}  // namespace desktop
