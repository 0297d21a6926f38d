#pragma once
// The GPU copies of the engine's meshes and textures. Each is uploaded the
// first time it is drawn and again whenever its version changes; copies of
// meshes and textures the game has let go of are freed by `collect`.
// Render-target textures get a framebuffer (colour texture + depth buffer).
// Needs the GL context current for every call, the destructor included.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace desktop {

// Vertex layout of every uploaded mesh: position, normal, texture coordinate.
// Baked colours, where a mesh has them, come from a buffer of their own (four
// bytes a vertex), so that the many meshes without them cost nothing more.
inline constexpr int kVertexFloats = 8;

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLuint colors = 0;  // 0: the mesh has no baked colours
    GLsizei indexCount = 0;   // 0: draw the vertices as a triangle list
    GLsizei vertexCount = 0;
    engine::Bounds bounds;  // in the mesh's own space
    float radius = 0;       // of the sphere around the bounds' centre that holds every vertex
    // A version with fewer triangles for when the mesh is small on the
    // screen: when its bounding sphere is below `coarserBelow` pixels of
    // radius (null when the mesh is simple enough already).
    const GpuMesh* coarser = nullptr;
    float coarserBelow = 0;
};

// A mesh with fewer triangles: the vertices within one cell of a grid of
// `cells` cells along the mesh's longest side become one (their mean), and
// triangles that fold flat go. Empty when it would save little.
engine::Mesh coarserMesh(const engine::Mesh& mesh, int cells);

struct GpuRenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Null for a mesh with no triangles. The vertex array binds attributes 0
    // (position), 1 (normal), 2 (texture coordinate) and, for a mesh with
    // baked colours, 6 (colour).
    const GpuMesh* mesh(const engine::MeshPtr& mesh);
    // The GL texture to sample; the white texture for none (or one without
    // pixels). A render target gives its colour buffer. A texture that asks
    // for mipmaps is sampled through them (trilinear).
    GLuint texture(const engine::TexturePtr& texture);
    // The framebuffer a camera draws into; null for a texture that is no
    // render target or has no size.
    const GpuRenderTarget* renderTarget(const engine::TexturePtr& texture);
    GLuint whiteTexture() const { return white_; }

    // Frees the copies of meshes and textures that no longer exist.
    void collect();

    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t uploads() const { return uploads_; }

private:
    static constexpr int kLevels = 3;
    struct MeshEntry {
        std::weak_ptr<engine::Mesh> owner;
        std::uint64_t version = 0;
        GpuMesh levels[kLevels];  // the mesh, then coarser versions
    };
    struct TextureEntry {
        std::weak_ptr<engine::Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
        engine::FilterMode filter = engine::FilterMode::Bilinear;
        engine::WrapMode wrap = engine::WrapMode::Clamp;
        bool mipmaps = false;
    };
    struct TargetEntry {
        std::weak_ptr<engine::Texture> owner;
        std::uint64_t version = 0;
        GpuRenderTarget gpu;
    };

    void upload(const engine::Mesh& mesh, MeshEntry& entry);
    void uploadLevel(const engine::Mesh& mesh, GpuMesh& gpu);
    static void release(GpuMesh& gpu);
    static void release(GpuRenderTarget& gpu);
    static bool wantsMipmaps(const engine::Texture& texture);
    static void applySampling(TextureEntry& entry, const engine::Texture& texture, bool force);

    std::unordered_map<const engine::Mesh*, MeshEntry> meshes_;
    std::unordered_map<const engine::Texture*, TextureEntry> textures_;
    std::unordered_map<const engine::Texture*, TargetEntry> targets_;
    GLuint white_ = 0;
    std::size_t uploads_ = 0;
};

}  // namespace desktop
