#pragma once
// How a surface looks: colour (its alpha is the opacity), an optional texture
// and the kind of shading. Materials are shared between renderers; a renderer
// that needs its own (a fading glass, a see-through wall) takes a copy.

#include <memory>
#include <string>

#include "engine/math/Types.h"
#include "engine/render/Texture.h"

namespace engine {

// Opaque: lit, drawn first, no blending. Transparent: lit, alpha blended,
// drawn after the opaque surfaces from far to near. Unlit: colour × texture
// without lighting, alpha blended like Transparent (glows, screens, lenses).
enum class ShaderKind { Opaque, Transparent, Unlit };

const char* shaderKindName(ShaderKind kind);

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    std::string name;
    Color color = Color::white();
    TexturePtr mainTexture;
    Vector2 textureScale{1.0f, 1.0f};
    Vector2 textureOffset{0.0f, 0.0f};
    ShaderKind shader = ShaderKind::Opaque;
    // A glow along the silhouette, brightest where the surface turns away
    // from the camera; its alpha is the strength (0: none). The cue of a
    // found dog or a tapped sticker.
    Color rim{0.0f, 0.0f, 0.0f, 0.0f};

    static MaterialPtr create(std::string name, Color color = Color::white(), ShaderKind shader = ShaderKind::Opaque,
                              TexturePtr texture = nullptr) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        m->shader = shader;
        m->mainTexture = std::move(texture);
        return m;
    }
    // A copy to tweak for one object; the texture stays shared.
    MaterialPtr clone() const { return std::make_shared<Material>(*this); }

    bool blends() const { return shader != ShaderKind::Opaque; }
};

inline const char* shaderKindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Opaque: return "opaque";
        case ShaderKind::Transparent: return "transparent";
        case ShaderKind::Unlit: return "unlit";
    }
    return "?";
}

}  // namespace engine
