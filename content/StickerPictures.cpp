/*
 * Finds which prop in the level files is a sticker and turns a picture of it into the sticker and
 * its silhouette. stickerPictures is the way in for the book: a sticker that some level file
 * places is taken from the pictures layer and cut out, and if that yields nothing a plain disc is
 * drawn instead. The layer gets its scenes from stickerPictureScenes, which builds the prop alone
 * against the key colour. Rendered pictures and drawn discs both pass through cutSticker, so they
 * get the same paper edge and size. The entries read and the pictures made stay in function-local
 * maps, so repeated calls are cheap.
 */
#include "content/StickerPictures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "content/AreaLight.h"
#include "content/CityProps.h"
#include "content/LevelFiles.h"
#include "content/Pictures.h"
#include "content/PlaceScenes.h"
#include "content/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Levels.h"
#include "game/SceneNames.h"

namespace Quillon::content {

using namespace engine;

namespace {

// The same 12 as in stickerPictureIndex. stickerPictureScenes divides by it to undo that index, so
// the two must change together.
constexpr int kPerArea = 12;
// The paper edge around a sticker's shape, and its grey rim, in pixels of
// the cut picture.
constexpr float kPaperEdge = 7.0f;
// Measured inward from the outside of the paper: distances up to 5.5 are white, from there to 7
// grey.
constexpr float kPaperRim = 1.5f;
constexpr Color kPaper = Color::rgb8(255, 255, 255);
constexpr Color kPaperRimColour = Color::rgb8(205, 198, 184);
// The silhouette: the page's ink, faint, a little stronger inside the shape.
constexpr Color kSilhouetteEdge = Color::rgb8(40, 36, 48, 40);
constexpr Color kSilhouetteInside = Color::rgb8(40, 36, 48, 80);

// A level file's sticker prop: base + "_" + two digits.
bool namesSticker(const std::string& propName, const std::string& base) {
    // For the base "Kite", "Kite_07" fits, while "Kite_7" and "Kite_007" fail on length. The
    // length test comes first, so the indexing below stays inside the name.
    if (propName.size() != base.size() + 3 || propName.compare(0, base.size(), base) != 0) return false;
    // isdigit is undefined for negative values, which a plain char may hold, hence the casts.
    return propName[base.size()] == '_' && std::isdigit(static_cast<unsigned char>(propName[base.size() + 1])) &&
           std::isdigit(static_cast<unsigned char>(propName[base.size() + 2]));
}

// The area's stickers as its level files place them, read once: the files
// are part of the build.
const std::array<std::optional<StickerEntry>, kPerArea>& areaStickers(int area) {
    // The entry is added before the files are read, so an area without level files is remembered
    // as empty and not searched again. References into a std::map stay valid as it grows, so
    // handing one out is sound.
    static std::map<int, std::array<std::optional<StickerEntry>, kPerArea>> read;
    auto [it, fresh] = read.try_emplace(area);
    if (!fresh) return it->second;
    for (int slot = 0; slot < names::kLevelsPerArea; ++slot) {
        const int level = levels::levelAt(area, slot);
        const EmbeddedFile* file = levelFileOf(level);
        // A level with no file, or with one that doesn't parse, is passed over and the area's
        // other levels still count.
        if (!file) continue;
        const LevelFileResult result = readLevelFile(file->name, file->text);
        if (!result) continue;
        const LevelFile& lf = *result.level;
        // A name's position in the list is the sticker's number. Names past the twelfth are
        // ignored.
        for (int n = 0; n < kPerArea && n < static_cast<int>(lf.stickerNamesToFind.size()); ++n) {
            // The first level to place a sticker wins. One that is named but not placed leaves the
            // entry empty, so a later level can still fill it.
            if (it->second[static_cast<std::size_t>(n)]) continue;
            for (const LevelProp& p : lf.props)
                if (namesSticker(p.name, lf.stickerNamesToFind[static_cast<std::size_t>(n)])) {
                    it->second[static_cast<std::size_t>(n)] = StickerEntry{level, p};
                    break;
                }
        }
    }
    return it->second;
}

// Builds the sticker's prop alone at the origin, facing the camera, with the
// camera that pictures it.
void buildStickerView(Engine& e, int area, const LevelProp& prop) {
    Engine::BuildScope scope(e);
    addSceneLight(e, areaLight(area), 0.0f);
    PropParts parts = buildProp(e, prop.kind, prop.name, prop.variant);
    if (!parts.root) return;
    // Of the prop's placement only the scale is kept. Its position and rotation in the level would
    // turn it from the camera or move it off the origin.
    parts.root->transform().setLocalScale(prop.scale);
    std::vector<MeshRenderer*> shown;
    if (parts.sign) {
        // The sticker is the prop's sign: it stands alone in the picture.
        parts.sign->transform().setParent(nullptr, true);
        parts.root->setActive(false);
        shown = parts.sign->getComponentsInChildren<MeshRenderer>(false);
    } else {
        shown = parts.root->getComponentsInChildren<MeshRenderer>(false);
    }
    // With nothing to frame, no camera is made.
    if (shown.empty()) return;
    // Starting from a real renderer's box keeps the union from taking in a point where no mesh is.
    Bounds bounds = shown.front()->bounds();
    for (MeshRenderer* r : shown) {
        const Bounds b = r->bounds();
        bounds.encapsulate(b.min());
        bounds.encapsulate(b.max());
    }
    // From the front and a little above, the whole prop inside the view.
    constexpr float fieldOfView = 30.0f;
    // The floor of 0.1 keeps the camera off the centre when the bounds have no size, as lookAt
    // needs two different points.
    const float radius = std::max(0.1f, glm::length(bounds.extents));
    // A sphere of this radius just touches the edges of the view at radius / sin(half the angle),
    // and 5% more leaves a margin. A radius of 1 gives 1 / sin 15° × 1.05, about 4.06.
    const float distance = radius / std::sin(glm::radians(fieldOfView * 0.5f)) * 1.05f;
    // The camera stands on the negative z side, about 19 degrees round to the side and 23 degrees
    // up.
    const Vector3 direction = glm::normalize(Vector3(0.35f, 0.45f, -1.0f));
    SceneObject& cameraObject = e.createObject("Sticker Camera");
    cameraObject.transform().setPosition(bounds.center + direction * distance);
    cameraObject.transform().lookAt(bounds.center);
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(fieldOfView);
    camera.setClearFlags(Camera::ClearFlags::SolidColor);
    // Must be the colour isKey tests for, since that is how cutSticker tells background from prop.
    camera.setBackgroundColor(kStickerKeyColour);
}

// Adds up the differences of the three channels and ignores alpha. Against 255, 0, 255 the pixel
// 240, 30, 230 differs by 15 + 30 + 25 = 70 and is background, while 200, 40, 200 differs by 150
// and is kept. The slack takes in slightly blended edge pixels, but a prop coloured this close to
// the key would get holes.
bool isKey(const std::uint8_t* p) {
    const auto key = [](float c) { return static_cast<int>(std::lround(c * 255.0f)); };
    const int d = std::abs(p[0] - key(kStickerKeyColour.r)) + std::abs(p[1] - key(kStickerKeyColour.g)) +
                  std::abs(p[2] - key(kStickerKeyColour.b));
    return d < 90;
}

// The index i counts pixels, not bytes. Channels must lie between 0 and 1 to fit a byte.
void put(std::vector<std::uint8_t>& rgba, std::size_t i, Color c) {
    rgba[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(c.a * 255.0f));
}

// The buffer must hold kStickerPictureSize squared pixels of four bytes.
SpritePtr spriteOf(std::vector<std::uint8_t> rgba, const std::string& name) {
    TexturePtr t = Texture::create(kStickerPictureSize, kStickerPictureSize, name, Color::clear());
    t->setPixels(std::move(rgba));
    return Sprite::create(t, name);
}

// A drawn sticker, for runs without a renderer: a disc in `colour` with a
// lighter ring, or the grey striped disc of a sticker not built yet, on the
// key colour, cut out as a drawn one is.
StickerPictures drawnSticker(int area, int n, bool built) {
    const int size = kStickerDrawSize;
    Texture drawn(size, size, "Drawn Sticker", kStickerKeyColour);
    // For 256 pixels the centre is 127.5. The base colour fills the band from 76.8 to 107.52
    // around it, and the lighter shade lies within.
    const float c = (size - 1) * 0.5f, outer = size * 0.42f, ring = size * 0.30f;
    const Color base = built ? areaColour(area) : Color::rgb8(176, 172, 166);
    const Color light = built ? shade(base, 1.35f) : Color::rgb8(206, 202, 196);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c);
            if (d > outer) continue;
            // Whole-number division groups x + y into bands of 18, so the stripes run diagonally:
            // sums 0 to 17 are darkened, 18 to 35 are not, and so on.
            Color colour = d > ring ? base : light;
            // Not built yet: stripes across, as over something unfinished.
            if (!built && ((x + y) / 18) % 2 == 0) colour = shade(colour, 0.82f);
            drawn.setPixel(x, y, colour.withAlpha(1.0f));
        }
    const std::string name = built ? std::string("Sticker ") + names::areaName(area) + " " + std::to_string(n + 1)
                                   : std::string("Sticker Not Built Yet");
    // Unwrapped directly, so the disc's colours must stay clear of the key colour. If they fell
    // within isKey's limit the disc would be cut away with the background and leave no shape.
    return *cutSticker(drawn, name);
}

}  // namespace

// Out-of-range numbers and stickers that no level file places give the same empty answer, so
// callers need no range check of their own.
std::optional<StickerEntry> stickerEntry(int area, int n) {
    if (area < 0 || area >= names::kAreaCount || n < 0 || n >= kPerArea) return std::nullopt;
    return areaStickers(area)[static_cast<std::size_t>(n)];
}

services::PlaceSceneSource stickerPictureScenes(std::string gameVersion) {
    return [version = std::move(gameVersion)](int index) -> std::optional<services::PlaceScene> {
        // Index 29 is sticker 5 of area 2.
        const int area = index / kPerArea, n = index % kPerArea;
        const std::optional<StickerEntry> entry = index >= 0 ? stickerEntry(area, n) : std::nullopt;
        if (!entry) return std::nullopt;
        const EmbeddedFile* file = levelFileOf(entry->level);
        services::PlaceScene scene;
        // The key follows the level file that places the sticker, the
        // sticker's prop and the way stickers are drawn.
        scene.key = placeSceneKey(std::string(file ? file->text : std::string_view()) + "\n" + entry->prop.name +
                                      "\nsticker " + std::to_string(kStickerPictureStyle),
                                  version);
        // The prop is copied into the function, so the scene can be built long after this call
        // returns.
        scene.build = [area, prop = entry->prop](Engine& e) { buildStickerView(e, area, prop); };
        return scene;
    };
}

std::optional<StickerPictures> cutSticker(const Texture& drawn, const std::string& name) {
    const int w = drawn.width(), h = drawn.height();
    const std::vector<std::uint8_t>& px = drawn.pixels();
    // The loops below index the bytes directly, so the buffer must match the picture's size
    // exactly.
    if (w <= 0 || h <= 0 || px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return std::nullopt;
    // The box starts inside out, so the first pixel found sets all four sides, and x1 still at -1
    // afterwards means there was none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!isKey(&px[(static_cast<std::size_t>(y) * w + x) * 4])) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return std::nullopt;

    // The shape fitted into the square inside the paper edge, centred.
    const int size = kStickerPictureSize;
    // 160 less 8 on both sides leaves 144. The extra pixel beyond the paper's 7 keeps the rim off
    // the picture's border.
    const float inner = static_cast<float>(size) - 2.0f * (kPaperEdge + 1.0f);
    const float boxW = static_cast<float>(x1 - x0 + 1), boxH = static_cast<float>(y1 - y0 + 1);
    // The longer side decides, so proportions hold. A box of 200 by 100 gives 200 / 144, about
    // 1.39, and becomes 144 by 72 with offsets 8 and 44.
    const float scale = std::max(boxW, boxH) / inner;  // source pixels per sticker pixel
    const float offX = (static_cast<float>(size) - boxW / scale) * 0.5f;
    const float offY = (static_cast<float>(size) - boxH / scale) * 0.5f;
    const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    std::vector<std::uint8_t> inside(count, 0);
    std::vector<std::uint8_t> colour(count * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps the pixel's centre back to one source pixel, without blending, so no key colour
            // is mixed into the edge. In the 200-wide example x = 8 lands on x0 and x = 7 gives
            // -0.69. The floor makes that -1, which is rejected below, where truncation would
            // repeat the first column.
            const int sx = x0 + static_cast<int>(std::floor((static_cast<float>(x) + 0.5f - offX) * scale));
            const int sy = y0 + static_cast<int>(std::floor((static_cast<float>(y) + 0.5f - offY) * scale));
            if (sx < x0 || sx > x1 || sy < y0 || sy > y1) continue;
            const std::uint8_t* p = &px[(static_cast<std::size_t>(sy) * w + sx) * 4];
            // Background seen through the prop, as between two legs, stays outside the shape.
            if (isKey(p)) continue;
            const std::size_t i = static_cast<std::size_t>(y) * size + x;
            inside[i] = 1;
            std::copy(p, p + 3, &colour[i * 4]);
            // The shape becomes fully opaque whatever alpha the drawing had.
            colour[i * 4 + 3] = 255;
        }

    // How far each pixel lies from the shape, up to the paper's edge.
    const int reach = static_cast<int>(std::ceil(kPaperEdge));
    // Starts beyond the paper's edge, so pixels that no edge pixel reaches stay transparent.
    std::vector<float> distance(count, kPaperEdge + 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!inside[static_cast<std::size_t>(y) * size + x]) continue;
            // Only the shape's own edge reaches beyond it.
            const auto in = [&](int ax, int ay) {
                return ax >= 0 && ay >= 0 && ax < size && ay < size && inside[static_cast<std::size_t>(ay) * size + ax];
            };
            // A pixel surrounded on four sides can't be the nearest one to a point outside, so
            // skipping it changes nothing there and saves the window below.
            if (in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1)) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                    float& d = distance[static_cast<std::size_t>(ny) * size + nx];
                    // Keeps the nearest edge pixel. The window is square, so its corners get
                    // values up to 9.9, which the limit of kPaperEdge rounds off later.
                    d = std::min(d, std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
                }
        }

    std::vector<std::uint8_t> sticker(count * 4, 0), silhouette(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (inside[i]) {
            std::copy(&colour[i * 4], &colour[i * 4] + 4, &sticker[i * 4]);
            put(silhouette, i, kSilhouetteInside);
        } else if (distance[i] <= kPaperEdge) {
            // At distance 5 the pixel is white, at 6 grey. Holes in the shape follow the same
            // rule, so narrow gaps fill with paper.
            put(sticker, i, distance[i] > kPaperEdge - kPaperRim ? kPaperRimColour : kPaper);
            put(silhouette, i, kSilhouetteEdge);
        }
    }
    return StickerPictures{spriteOf(std::move(sticker), name), spriteOf(std::move(silhouette), name + " Outline")};
}

StickerPictures stickerPictures(int area, int n, services::PlacePictures* pictures) {
    const bool built = stickerBuilt(area, n);
    if (built && pictures) {
        // Cut once per drawn picture: the front end is built again on every
        // visit, and the layer keeps its pictures for the run.
        static std::map<const Texture*, std::pair<std::weak_ptr<Texture>, StickerPictures>> cut;
        // A layer with no picture for this sticker leads on to the drawn disc. The layer is asked
        // first on every call, so a disc given earlier doesn't block the real picture later.
        if (TexturePtr drawn = pictures->stickerPicture(area, n)) {
            auto it = cut.find(drawn.get());
            // The map is keyed by address, which a new texture may reuse after the old one is
            // freed. The weak pointer proves it is still the same texture, and a stale entry is
            // cut again and replaced.
            if (it != cut.end() && it->second.first.lock() == drawn) return it->second.second;
            if (std::optional<StickerPictures> made =
                    cutSticker(*drawn, std::string("Sticker ") + names::areaName(area) + " " + std::to_string(n + 1))) {
                // Held weakly, so this map doesn't keep the drawn texture alive.
                cut[drawn.get()] = {drawn, *made};
                return *made;
            }
        }
    }
    static std::map<int, StickerPictures> drawn;
    // Stickers not built yet share the key -1, and so one disc. A built one has its own, such as
    // 35 for sticker 11 of area 2.
    const int key = built ? stickerPictureIndex(area, n) : -1;
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(key, drawnSticker(area, n, built)).first;
    return it->second;
}

}  // namespace Quillon::content
