#pragma once
// Draws the 3D scene: every enabled camera in depth order (lowest first),
// into the screen or its render-target texture, within its viewport rectangle,
// cleared as its clear flags say. Each camera draws the enabled mesh renderers
// on active objects of the layers its culling mask sees and inside its view:
// opaque materials first (lit, depth written), then transparent and unlit ones
// from far to near (alpha blended, depth tested but not written). Renderers
// that share a mesh, a texture and a shading kind go to the GPU in one
// instanced draw. Meshes of many triangles that are small on the screen are
// drawn with a coarser version of themselves.
//
// The engine has no light components, so a scene is lit by one sun (a
// direction light from above, a little from the left and behind the usual
// camera) and an ambient term; both can be set.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Types.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/GpuCache.h"

namespace engine {
class Camera;
class MeshRenderer;
class Material;
}  // namespace engine

namespace desktop {

struct SceneStats {
    int cameras = 0;
    int renderers = 0;  // mesh renderers in the scene
    int drawn = 0;      // renderer-material pairs drawn, over every camera
    int culled = 0;     // renderers left out by a camera's view
    int drawCalls = 0;
    long long vertices = 0;  // vertices sent to the vertex stage, over every camera
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders; false (with the reason) when the driver refuses.
    bool init(std::string& error);

    // Draws every camera. The screen is the default framebuffer, `width` ×
    // `height` pixels.
    void render(engine::Engine& engine, GpuCache& cache, int width, int height);

    // The sun: the direction its light travels, its colour and the ambient
    // light every surface gets.
    void setLight(const engine::Vector3& direction, const engine::Color& color, const engine::Color& ambient);

    const SceneStats& stats() const { return stats_; }

private:
    // One renderer, as every camera of the frame sees it.
    struct Entry {
        engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        int layer;
        engine::Matrix4 model;
        engine::Bounds bounds;
        float radius;  // of its bounding sphere, world units
    };
    // One renderer-material pair to draw.
    struct Item {
        const Entry* entry;
        const GpuMesh* mesh;  // the entry's mesh at the detail its size on the screen needs
        const engine::Material* material;
        GLuint texture;
        bool blended;
        bool lit;
        float depth;  // along the camera's forward, for the far-to-near order
        // Scaled by a negative factor an odd number of times: its triangles
        // wind the other way round on the screen.
        bool mirrored;
    };

    void drawCamera(engine::Camera& camera, GpuCache& cache, int width, int height);
    void drawItems(std::vector<Item>& items, std::size_t begin, std::size_t end);

    // The program for materials without a texture, and the one with.
    struct Pass {
        GlProgram program;
        GLint uViewProj = -1, uTexture = -1, uLit = -1, uToLight = -1, uLightColor = -1, uAmbient = -1;
        int lit = -1;  // the uLit value set last in this camera's drawing
    };
    Pass passes_[2];
    GLuint white_ = 0;
    GLuint instances_ = 0;
    engine::Vector3 toLight_{0};
    engine::Color lightColor_{0.62f, 0.60f, 0.56f, 1.0f};
    engine::Color ambient_{0.42f, 0.44f, 0.48f, 1.0f};
    std::vector<Entry> entries_;
    std::vector<Item> items_;
    std::vector<float> instanceData_;
    SceneStats stats_;
};

}  // namespace desktop
