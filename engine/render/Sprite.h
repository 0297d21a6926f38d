#pragma once
// A sprite: a rectangle of a texture (in pixels, origin bottom left), a
// pivot and, for nine-slicing, a border that keeps its size while the middle
// stretches.

#include <memory>
#include <string>

#include "engine/math/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
public:
    std::string name;
    TexturePtr texture;  // none: drawn as plain white
    Rect rect;           // pixels of the texture
    Vector2 pivot{0.5f, 0.5f};  // 0..1 within `rect`
    Vector4 border{0};          // left, bottom, right, top, pixels
    float pixelsPerUnit = 100.0f;

    // The whole texture, or a part of it.
    static SpritePtr create(TexturePtr texture, std::string name = {}) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        if (texture) s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        s->texture = std::move(texture);
        return s;
    }
    static SpritePtr create(TexturePtr texture, Rect rect, Vector4 border = Vector4(0), std::string name = {}) {
        auto s = create(std::move(texture), std::move(name));
        s->rect = rect;
        s->border = border;
        return s;
    }

    Vector2 size() const { return {rect.width, rect.height}; }
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // `rect` in texture coordinates (0..1); the unit square without a texture.
    Rect uvRect() const {
        if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    }
};

}  // namespace engine
