/*
 * Finds or makes the picture of a level, area or sticker and hands it out as a texture. The three
 * public calls meet in picture(), which asks the source for the scene, forms a file name from it,
 * and then tries memory, the folder and a fresh drawing in that order. What the folder or the
 * drawing gives is stored in kept_ under that name, so later requests do no file or GL work. A
 * failure is not remembered and is tried again at the next request.
 */
#include "platform/desktop/PlacePictureMaker.h"

#include <epoxy/gl.h>

#include <cctype>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"
#include "platform/desktop/Renderer.h"
#include "platform/storage/Files.h"

namespace desktop {

namespace {

// A kept picture is a few hundred kilobytes at most; anything far larger is
// no picture of ours.
constexpr std::size_t kKeptFileLimit = std::size_t{8} << 20;

// The scene's lines reach the game's log, marked as the picture's.
class ForwardingSink : public engine::LogSink {
public:
    // Only a reference to the receiving log is held, so that log must outlive the sink.
    ForwardingSink(engine::Log& to, std::string prefix) : to_(to), prefix_(std::move(prefix)) {}
    void write(engine::LogLevel level, std::string_view line) override {
        to_.write(level, prefix_ + std::string(line));
    }

private:
    engine::Log& to_;
    std::string prefix_;
};

// The GL state the frame's drawing expects, put back when the picture is
// drawn.
class KeepDrawingState {
public:
    // drawOffscreen creates this before render(), which ends with framebuffer 0 bound and the
    // viewport at the picture's size.
    KeepDrawingState() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
    }
    ~KeepDrawingState() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    // A copy would put the state back a second time, perhaps after other code had changed it on
    // purpose.
    KeepDrawingState(const KeepDrawingState&) = delete;
    KeepDrawingState& operator=(const KeepDrawingState&) = delete;

private:
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
};

engine::TexturePtr toTexture(const PixelImage& image, const std::string& name) {
    auto texture = engine::Texture::create(image.width, image.height, name);
    texture->setPixels(image.rgba);
    // Sampled by the nearest pixel, as the drawn pictures are: on Mesa's
    // software renderer a smoothed one costs the first frame a new shader
    // (some 70 ms on every start), for a picture shown near its own size.
    texture->filterMode = engine::FilterMode::Point;
    return texture;
}

}  // namespace

std::optional<PixelImage> drawOffscreen(Renderer& renderer, engine::Engine& scene, int width, int height,
                                        std::string& error) {
    // The list is held by value, so switching cameras off below cannot disturb the loop.
    const std::vector<engine::Camera*> cameras = scene.renderWorld().camerasByDepth();
    if (cameras.empty()) {
        error = "the scene has no camera";
        return std::nullopt;
    }
    // Only the first camera draws, into a target of the picture's size.
    for (std::size_t i = 1; i < cameras.size(); ++i) cameras[i]->setEnabled(false);
    engine::TexturePtr target = engine::Texture::renderTarget(width, height, "Place Picture");
    // A camera with a target texture is drawn into that texture's framebuffer instead of the
    // window's. The scene renderer still clears or overwrites the window's framebuffer on the way,
    // so a picture has to be made before the frame's own drawing, not in the middle of it.
    cameras.front()->setTargetTexture(target);

    KeepDrawingState keep;
    renderer.scene().render(scene, renderer.cache(), width, height);
    // The scene renderer skips a camera whose target the cache cannot supply, so null here means
    // that nothing was drawn.
    const GpuRenderTarget* drawn = renderer.cache().renderTarget(target);
    if (!drawn) {
        error = "the driver gave no picture to draw into";
        return std::nullopt;
    }
    PixelImage image;
    image.width = width;
    image.height = height;
    // The sizes are widened before they are multiplied, so the product is not computed in int. A
    // 300x190 picture takes 228,000 bytes.
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, drawn->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Every fourth byte from index 3 is an alpha; a see-through clear colour or blending can leave
    // it below 255.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

PlacePictureMaker::PlacePictureMaker(engine::Log& log, PlacePictureOptions options)
    : log_(log), options_(std::move(options)) {}

// Kind "level", index 3 and key "a/b.1" give "level-3-a_b_1.png". Keys that differ only in
// replaced characters share a name, so a changed scene needs a key that differs in a letter or
// digit. The cast is needed because isalnum is undefined for negative char values.
std::string PlacePictureMaker::fileName(const char* kind, int index, const std::string& key) {
    std::string safeKey;
    for (char c : key) safeKey += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return std::string(kind) + "-" + std::to_string(index) + "-" + safeKey + ".png";
}

engine::TexturePtr PlacePictureMaker::levelPicture(int level) {
    return picture("level", level, options_.levelWidth, options_.levelHeight, options_.levels);
}

engine::TexturePtr PlacePictureMaker::areaPicture(int area) {
    return picture("area", area, options_.areaWidth, options_.areaHeight, options_.areas);
}

engine::TexturePtr PlacePictureMaker::stickerPicture(int area, int n) {
    // The limit of 12 keeps the combined index unique: area 2, sticker 5 is 29, while a sticker 12
    // of area 0 would be taken for sticker 0 of area 1.
    if (area < 0 || n < 0 || n >= 12) return nullptr;
    return picture("sticker", area * 12 + n, options_.stickerSize, options_.stickerSize, options_.stickers);
}

engine::TexturePtr PlacePictureMaker::picture(const char* kind, int index, int width, int height,
                                              const services::PlaceSceneSource& source) {
    if (!renderer_ || !source) return nullptr;
    // The source is asked even for a picture already in memory, because the key is part of the
    // name. A new key during the run therefore leads to a new picture.
    const std::optional<services::PlaceScene> scene = source(index);
    if (!scene || !scene->build) return nullptr;
    const std::string name = fileName(kind, index, scene->key);
    if (auto it = kept_.find(name); it != kept_.end()) return it->second;

    const std::string path = options_.folder + "/" + name;
    std::optional<PixelImage> image = readKept(path, width, height);
    if (image) {
        ++read_;
    } else {
        // The label for the log counts from one, the file name from zero: index 3 is logged as
        // "level 4" but kept as "level-3-...".
        image = make(*scene, std::string(kind) + " " + std::to_string(index + 1), width, height);
        if (!image) return nullptr;
        ++made_;
        const std::string bytes = encodePng(*image);
        storage::Result kept = storage::makeDirectories(options_.folder);
        // A failed write costs only the file; the picture in hand is still turned into a texture
        // and returned.
        if (kept) kept = storage::writeFileAtomic(path, bytes);
        if (!kept) log_.warning("pictures: " + name + " is not kept (" + kept.message + "); it is made again next time");
    }
    engine::TexturePtr texture = toTexture(*image, name);
    kept_[name] = texture;
    return texture;
}

std::optional<PixelImage> PlacePictureMaker::readKept(const std::string& path, int width, int height) {
    // A missing file is the normal case before the first drawing, so it is passed over without a
    // log line.
    if (!storage::exists(path)) return std::nullopt;
    std::string bytes;
    if (storage::Result r = storage::readFile(path, bytes, kKeptFileLimit); !r) {
        log_.warning("pictures: " + path + " cannot be read (" + r.message + "); the picture is made again");
        return std::nullopt;
    }
    std::optional<PixelImage> image = decodePng(bytes);
    if (!image) {
        log_.warning("pictures: " + path + " is damaged; the picture is made again");
        return std::nullopt;
    }
    // The name does not hold the size, so this check is what catches files kept before the
    // configured sizes changed.
    if (image->width != width || image->height != height) {
        log_.warning("pictures: " + path + " is " + std::to_string(image->width) + "x" +
                     std::to_string(image->height) + ", not a picture of " + std::to_string(width) + "x" +
                     std::to_string(height) + "; the picture is made again");
        return std::nullopt;
    }
    return image;
}

std::optional<PixelImage> PlacePictureMaker::make(const services::PlaceScene& scene, const std::string& what,
                                                  int width, int height) {
    const auto began = std::chrono::steady_clock::now();
    std::optional<PixelImage> image;
    std::string error;
    {
        // An engine of its own: what the scene builds never meets the
        // running game's scene, and goes when the picture is drawn.
        engine::Engine view;
        view.log().addSink(std::make_shared<ForwardingSink>(log_, "pictures: " + what + ": "));
        // Set before the build, so that anything in it that asks for the screen's size gets the
        // picture's.
        view.screen().setSize(width, height);
        scene.build(view);
        // Dereferencing renderer_ relies on the check in picture(). The result holds plain pixels,
        // so it outlives the engine.
        image = drawOffscreen(*renderer_, view, width, height, error);
    }
    if (!image) {
        log_.warning("pictures: no picture of " + what + " (" + error + ")");
        return std::nullopt;
    }
    // Taken after the block, so the time covers the build, the drawing, the read-back and the
    // engine's teardown.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    log_.log("pictures: made the picture of " + what + " in " + std::to_string(ms.count()) + " ms");
    return image;
}

}  // namespace desktop
