#pragma once
// Draws the 3D scene: every enabled camera in depth order (lowest first),
// into the screen or its render-target texture, within its viewport rectangle,
// cleared as its clear flags say. Each camera draws the enabled mesh renderers
// on active objects of the layers its culling mask sees and inside its view:
// opaque materials first (lit, depth written), then the sky behind them, then
// transparent and unlit ones from far to near (alpha blended, depth tested
// but not written). Renderers that share a mesh, a texture and a shading kind
// go to the GPU in one instanced draw. Meshes of many triangles that are small
// on the screen are drawn with a coarser version of themselves.
//
// The light is the scene's sun (its first enabled `Light`) and its
// `Environment` (hemisphere ambient, sky gradient, haze); a scene without
// them gets the renderer's own fixed sun and flat ambient, which can be set.
// With shadows on (the display options) and a sun that casts them, the sun
// first draws the depth of every shadow caster into a shadow map fitted to
// what the main camera sees; surfaces then look it up per pixel through a
// filtered comparison, which gives the shadows their soft edges.
//
// The 3D view may be drawn at a lower resolution than the window (the display
// options' scene resolution) into a picture of its own, stretched onto the
// screen before the interface is drawn over it at full resolution.

#include <array>
#include <cstdint>
#include <unordered_map>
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
    int shadowCasters = 0;   // renderers drawn into the shadow map (0: no shadows this frame)
    int shadowRedraws = 0;   // 1 when the kept map of the casters standing still was drawn again
    int sceneWidth = 0, sceneHeight = 0;  // the pixels of the screen's 3D view
};

// The light a frame is drawn with, gathered from the scene (or the
// renderer's fixed sun).
struct SceneLight {
    engine::Vector3 toLight{0, 1, 0};  // towards the sun, unit length
    engine::Color sun{0.62f, 0.60f, 0.56f, 1.0f};  // colour × intensity
    engine::Color ambientSky{0.42f, 0.44f, 0.48f, 1.0f};
    engine::Color ambientGround{0.42f, 0.44f, 0.48f, 1.0f};
    bool shadows = false;
    float shadowFloor = 1.0f;
    bool sky = false;  // a gradient for cameras that clear to the sky
    engine::Color skyTop, skyHorizon;
    bool fog = false;
    engine::Color fogColor;
    float fogStart = 0, fogEnd = 0;
};

// The sun's view for the shadow map: a square around the part of the world
// the camera sees, moved in coarse steps of whole texels so that it stays put
// while the camera pans a little and edges stand still when it moves.
struct ShadowFit {
    engine::Matrix4 viewProj{1.0f};  // world → the map's clip space
    float texelWorld = 0;            // world units per texel
};
// `corners`: the camera's view out to the distance shadows are drawn, eight
// points in the world. `casterDepth`: the nearest and farthest reach of the
// casters along the light.
ShadowFit fitShadowMap(const engine::Vector3 (&corners)[8], const engine::Vector3& lightDirection,
                       engine::Vector2 casterDepth, int mapSize);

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

    // The fixed sun of scenes without a light of their own: the direction
    // its light travels, its colour and the ambient light every surface gets.
    void setLight(const engine::Vector3& direction, const engine::Color& color, const engine::Color& ambient);

    const SceneStats& stats() const { return stats_; }

    // The shadow map's size in texels along each side.
    static constexpr int kShadowMapSize = 512;
    // How far from the camera shadows reach (world units).
    static constexpr float kShadowDistance = 45.0f;

private:
    // One renderer, as every camera of the frame sees it.
    struct Entry {
        engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        int layer;
        engine::Matrix4 model;
        engine::Bounds bounds;
        float radius;  // of its bounding sphere, world units
        bool caster;   // throws a shadow (has an opaque lit material)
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

    void gatherLight(engine::Engine& engine);
    void drawShadowMap(engine::Engine& engine);
    void drawCamera(engine::Camera& camera, GpuCache& cache, GLuint screen, int width, int height);
    void drawDepth(std::size_t from, std::size_t to);
    void drawSky(const engine::Matrix4& viewProj);
    void fillInstances(const std::vector<Item>& items);
    void drawItems(std::vector<Item>& items, std::size_t begin, std::size_t end);
    bool ensureSceneTarget(int width, int height);
    void releaseSceneTarget();

    // The programs for materials without a texture and with, each without
    // and with the shadow lookup: [textured][shadowed].
    struct Pass {
        GlProgram program;
        GLint uViewProj = -1, uTexture = -1, uLit = -1, uToLight = -1, uLightColor = -1, uAmbientSky = -1,
              uAmbientGround = -1, uEye = -1, uFog = -1, uFogColor = -1, uShadowMatrix = -1, uShadowMap = -1,
              uShadowParams = -1;
        int lit = -1;  // the uLit value set last in this camera's drawing
    };
    Pass passes_[2][2];
    Pass* passSet_ = passes_[0];  // the two programs this camera draws with
    GlProgram depthProgram_;
    GLint uDepthViewProj_ = -1;
    GlProgram copyProgram_;
    GLint uCopyDepth_ = -1;
    GLuint copySampler_ = 0;
    GlProgram skyProgram_;
    GLint uSkyInverse_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1, uSkyTopHeight_ = -1;
    GLuint skyVao_ = 0;
    GLuint white_ = 0;
    GLuint instances_ = 0;

    // The shadow maps: depth textures compared in the lookup. The kept one
    // holds the casters that stand still, drawn again only when one of them
    // moves, comes or goes or the map itself moves; the other is a copy of
    // it each frame with the moving casters over it.
    struct Caster {
        const GpuMesh* mesh = nullptr;
        engine::Matrix4 model{1.0f};
        int still = 0;  // frames since it last moved (up to kStillFrames)
        std::uint64_t seen = 0;
    };
    static constexpr int kStillFrames = 30;
    std::unordered_map<const engine::MeshRenderer*, Caster> casters_;
    std::uint64_t shadowFrame_ = 0;
    bool staticValid_ = false;
    // The texels the moving casters covered in the last frame's map (x0, y0,
    // x1, y1); not valid when that map was not drawn.
    std::array<int, 4> movingRect_{};
    bool movingValid_ = false;
    GLuint staticFramebuffer_ = 0, staticTexture_ = 0;
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;
    GLuint sampledShadowTexture_ = 0;
    bool shadowsThisFrame_ = false;
    ShadowFit shadowFit_;

    // The screen's 3D view at a lower resolution.
    GLuint sceneFramebuffer_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneTargetWidth_ = 0, sceneTargetHeight_ = 0;

    engine::Vector3 fixedToLight_{0, 1, 0};
    engine::Color fixedColor_{0.62f, 0.60f, 0.56f, 1.0f};
    engine::Color fixedAmbient_{0.42f, 0.44f, 0.48f, 1.0f};
    SceneLight light_;
    std::vector<Entry> entries_;
    std::vector<Item> items_;
    std::vector<float> instanceData_;
    SceneStats stats_;
};

}  // namespace desktop
