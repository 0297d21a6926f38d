/*
 * Keeps GL copies of meshes, pictures and render targets in three maps keyed by the object's
 * address. A lookup compares the entry's weak owner and stored version with the object it is given
 * and uploads again when they differ. Meshes pass through `upload`, which packs the full mesh with
 * `uploadLevel` and chains up to two simplified versions from `coarserMesh` behind it. Texture
 * lookups leave their result bound to GL_TEXTURE_2D on the active unit, except the white fallback,
 * which is returned unbound. Entries do not keep their owners alive; `collect` frees those whose
 * owner has gone.
 */
#include "platform/desktop/GpuCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/render/Primitives.h"

namespace desktop {

GpuCache::GpuCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps, and with only this one level the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The entries hold plain GL names, so destroying the maps would free nothing on the GPU.
// Everything is released here, whether or not its owner still lives.
GpuCache::~GpuCache() {
    for (auto& [key, e] : meshes_)
        for (GpuMesh& level : e.levels) release(level);
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.id);
    for (auto& [key, e] : targets_) release(e.gpu);
    glDeleteTextures(1, &white_);
}

// `uploadLevel` creates the vertex array and its two main buffers together, so `vao` speaks for
// all three, and a level that was never filled is skipped. The reset also clears the counts and
// the `coarser` link, leaving the slot ready for another upload.
void GpuCache::release(GpuMesh& gpu) {
    if (gpu.vao) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
        if (gpu.colors) glDeleteBuffers(1, &gpu.colors);
    }
    gpu = {};
}

// GL ignores the name 0 when deleting, so this also works on an entry that has just been added, as
// `renderTarget` does on first use.
void GpuCache::release(GpuRenderTarget& gpu) {
    glDeleteFramebuffers(1, &gpu.framebuffer);
    glDeleteTextures(1, &gpu.color);
    glDeleteRenderbuffers(1, &gpu.depth);
    gpu = {};
}

// Works by clustering: each vertex is put in a grid cell, each cell is split into groups by normal
// direction, each group becomes one output vertex, and the triangles are rewritten to use those.
// The result is empty when there are no vertices, no full triangle, no grid, no extent, or too
// small a saving.
engine::Mesh coarserMesh(const engine::Mesh& mesh, int cells) {
    engine::Mesh out;
    const std::size_t n = mesh.positions.size();
    if (n == 0 || mesh.indices.size() < 3 || cells < 1) return out;
    const engine::Bounds b = mesh.bounds();
    const engine::Vector3 size = b.size();
    // Cells are cubes sized by the longest side. A mesh of 12 by 4 by 2 with `cells` 6 gets cells
    // of side 2; a vertex on the far face, at 12, lands in index 6, so the long side can touch
    // seven cells.
    const float cell = std::max({size.x, size.y, size.z}) / static_cast<float>(cells);
    // When all the vertices sit on one point the cell size is 0, and the division below would have
    // no meaning.
    if (cell <= 0) return out;
    const bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n, hasColors = mesh.colors.size() == n;

    // Every vertex of a cell moves to the cell's mean; vertices whose normals
    // face different ways (a column's cap and its side) keep normals of
    // their own there, so hard edges stay hard.
    std::map<std::tuple<int, int, int>, std::uint32_t> cellOf;
    std::vector<engine::Vector3> cellSum;
    std::vector<float> cellCount;
    std::vector<std::uint32_t> vertexCell(n);
    const engine::Vector3 lo = b.min();
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vector3 c = glm::floor((mesh.positions[i] - lo) / cell);
        const auto key = std::make_tuple(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z));
        // Cells are numbered in order of first use, so the number is also the index into `cellSum`
        // and `cellCount`, which grow in step.
        auto [it, fresh] = cellOf.try_emplace(key, static_cast<std::uint32_t>(cellSum.size()));
        if (fresh) {
            cellSum.emplace_back(0.0f);
            cellCount.push_back(0);
        }
        cellSum[it->second] += mesh.positions[i];
        cellCount[it->second] += 1;
        vertexCell[i] = it->second;
    }
    // Gives 0 to 5 for the axis the normal mostly points along and its sign. A normal of (0.1,
    // -0.9, 0.3) is largest in y, axis 1, and negative there, so it gives 1 * 2 + 1 = 3. Without
    // normals everything gives 0, which makes one group per cell.
    const auto facing = [&](std::size_t i) {
        if (!hasNormals) return 0;
        const engine::Vector3 a = glm::abs(mesh.normals[i]);
        const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
        return axis * 2 + (mesh.normals[i][axis] < 0 ? 1 : 0);
    };
    // The normal, uv and colour are running sums, averaged once all the vertices are in. The
    // position is left out because all groups of a cell share the cell's mean; with positions of
    // their own the surface would tear open along hard edges.
    struct Group {
        std::uint32_t cell;
        engine::Vector3 normal{0};
        engine::Vector2 uv{0};
        engine::Vector4 color{0};
        float count = 0;
    };
    std::map<std::pair<std::uint32_t, int>, std::uint32_t> groupOf;
    std::vector<Group> groups;
    std::vector<std::uint32_t> remap(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto [it, fresh] = groupOf.try_emplace({vertexCell[i], facing(i)}, static_cast<std::uint32_t>(groups.size()));
        if (fresh) groups.push_back({vertexCell[i]});
        Group& g = groups[it->second];
        if (hasNormals) g.normal += mesh.normals[i];
        if (hasUvs) g.uv += mesh.uvs[i];
        if (hasColors) g.color += engine::Vector4(mesh.colors[i].r, mesh.colors[i].g, mesh.colors[i].b, mesh.colors[i].a);
        g.count += 1;
        remap[i] = it->second;
    }

    for (const Group& g : groups) {
        out.positions.push_back(cellSum[g.cell] / cellCount[g.cell]);
        const float len = glm::length(g.normal);
        // Normals in a group agree on their main axis and sign, so they do not cancel out. The sum
        // is close to zero when the mesh has no normals or zero ones, and then a zero normal is
        // written instead of dividing by that length.
        out.normals.push_back(len > 1e-6f ? g.normal / len : engine::Vector3(0));
        out.uvs.push_back(g.uv / g.count);
        if (hasColors) {
            const engine::Vector4 c = g.color / g.count;
            out.colors.emplace_back(c.x, c.y, c.z, c.w);
        }
    }
    std::set<std::array<std::uint32_t, 3>> seen;
    // Compared with the length of the cross product, which is twice the triangle's area. Scaling
    // by the cell's area makes the test independent of the mesh's size: cells of side 2 give a
    // limit of 0.0004.
    const float smallestArea = 1e-4f * cell * cell;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        // A bad index would read outside `vertexCell` and `remap`, so its whole triangle is
        // dropped.
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        // Corners in one cell, or in a line: the triangle folds flat.
        if (vertexCell[i0] == vertexCell[i1] || vertexCell[i1] == vertexCell[i2] || vertexCell[i0] == vertexCell[i2])
            continue;
        std::array<std::uint32_t, 3> tri{remap[i0], remap[i1], remap[i2]};
        const engine::Vector3 a = out.positions[tri[0]], b1 = out.positions[tri[1]], c = out.positions[tri[2]];
        if (glm::length(glm::cross(b1 - a, c - a)) < smallestArea) continue;
        // The same triangle twice (same winding) is drawn once.
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        // Turning the smallest index to the front keeps the winding: (7, 2, 5) and (5, 7, 2) both
        // become (2, 5, 7), while the reversed (7, 5, 2) becomes (2, 7, 5) and stays as a face of
        // its own.
        if (!seen.insert(tri).second) continue;
        out.indices.insert(out.indices.end(), tri.begin(), tri.end());
    }
    // Worth it only when it saves a good part of the triangles.
    if (out.indices.empty() || out.indices.size() * 10 > mesh.indices.size() * 7) return {};
    // Reached when at most 70 percent of the indices remain: of 300, a result of 210 is kept and
    // one of 213 is given up.
    out.name = mesh.name + " (coarse)";
    return out;
}

void GpuCache::upload(const engine::Mesh& source, MeshEntry& entry) {
    // A mesh without normals is lit with smooth ones made from its triangles
    // (on a copy: the game's mesh stays as it is).
    engine::Mesh withNormals;
    // The triangles are needed to work out normals, so a mesh drawn without indices is not given
    // any, and its missing normals go up as zeros.
    const bool makeNormals = source.normals.size() != source.positions.size() && !source.indices.empty();
    if (makeNormals) {
        withNormals = source;
        engine::primitives::recalculateNormals(withNormals);
    }
    const engine::Mesh& mesh = makeNormals ? withNormals : source;
    uploadLevel(mesh, entry.levels[0]);
    entry.levels[0].bounds = mesh.bounds();
    // Measured to the vertices themselves, which can give a tighter sphere than the half diagonal
    // of the box.
    float radius = 0;
    for (const engine::Vector3& p : mesh.positions)
        radius = std::max(radius, glm::length(p - entry.levels[0].bounds.center));
    entry.levels[0].radius = radius;
    entry.levels[0].coarser = nullptr;
    // The old coarser levels go on every upload, since the new mesh may earn fewer of them. The
    // link from level 0 points into this same array, so it is cleared first; otherwise it could
    // lead to an emptied level.
    for (int level = 1; level < kLevels; ++level) release(entry.levels[level]);
    // Meshes of many triangles get coarser versions for when they are small
    // on the screen: the mesh on a grid of six cells along its longest side
    // below 24 pixels of radius, of three below 10.
    static constexpr std::size_t kWorthIt = 3 * 64;
    static constexpr struct {
        int cells;
        float below;
    } kCoarser[] = {{6, 24.0f}, {3, 10.0f}};
    // Below 192 indices, or 64 triangles, the full mesh is the only level. Meshes without indices
    // stop here too.
    if (mesh.indices.size() < kWorthIt) return;
    GpuMesh* last = &entry.levels[0];
    std::size_t lastIndices = mesh.indices.size();
    int level = 1;
    for (const auto& c : kCoarser) {
        const engine::Mesh coarse = coarserMesh(mesh, c.cells);
        // `coarserMesh` measures its saving against the full mesh, this test against the last
        // level kept. With 900 indices and a six-cell version of 600, the three-cell one must come
        // down to 420 or fewer.
        if (coarse.indices.empty() || coarse.indices.size() * 10 > lastIndices * 7) continue;
        // The slot advances only for a version that is kept. If the six-cell one is rejected, the
        // three-cell one takes slot 1 and level 0 links straight to it, with the limit of 10
        // pixels. `kCoarser` must not have more rows than `kLevels` - 1.
        GpuMesh& gpu = entry.levels[level++];
        uploadLevel(coarse, gpu);
        last->coarser = &gpu;
        last->coarserBelow = c.below;
        last = &gpu;
        lastIndices = coarse.indices.size();
    }
}

// Fills one level's buffers, creating them on first use and refilling the same names afterwards.
// Bounds, radius and the `coarser` link are left to `upload`.
void GpuCache::uploadLevel(const engine::Mesh& mesh, GpuMesh& gpu) {
    const std::size_t n = mesh.positions.size();
    // An array whose length differs from the number of positions counts as missing, and its floats
    // keep the zeros of the initial fill.
    const bool hasNormals = mesh.normals.size() == n, hasUvs = mesh.uvs.size() == n;
    std::vector<float> data(n * kVertexFloats, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &data[i * kVertexFloats];
        v[0] = mesh.positions[i].x;
        v[1] = mesh.positions[i].y;
        v[2] = mesh.positions[i].z;
        if (hasNormals) {
            v[3] = mesh.normals[i].x;
            v[4] = mesh.normals[i].y;
            v[5] = mesh.normals[i].z;
        }
        if (hasUvs) {
            v[6] = mesh.uvs[i].x;
            v[7] = mesh.uvs[i].y;
        }
    }
    // Indices past the end of the vertices would read outside the buffer.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        if (mesh.indices[i] < n && mesh.indices[i + 1] < n && mesh.indices[i + 2] < n)
            indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});

    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    // The vertex array records the attribute pointers with the buffer bound at each call, and the
    // index buffer binding as well. It must therefore be bound before all of these, and unbound at
    // the end so that later index buffer bindings do not change it.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    if (mesh.colors.size() == n) {
        std::vector<std::uint8_t> colors(n * 4);
        // Clamping comes first because a value outside 0 to 1 would not fit a byte. A component of
        // 0.5 becomes 127.5 and rounds to 128; the normalised attribute turns 255 back into 1.0.
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (std::size_t i = 0; i < n; ++i) {
            const engine::Color& c = mesh.colors[i];
            colors[i * 4] = byte(c.r);
            colors[i * 4 + 1] = byte(c.g);
            colors[i * 4 + 2] = byte(c.b);
            colors[i * 4 + 3] = byte(c.a);
        }
        if (!gpu.colors) glGenBuffers(1, &gpu.colors);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size()), colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, nullptr);
    } else {
        // Read as white, from the generic value the scene renderer sets.
        glDisableVertexAttribArray(6);
        // A mesh may have had colours at its previous upload. Zeroing the name makes a later
        // upload with colours create a new buffer.
        if (gpu.colors) glDeleteBuffers(1, &gpu.colors);
        gpu.colors = 0;
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    // Only whole triangles are drawn: 10 vertices without indices give 9. When the mesh has
    // indices but all were dropped, both counts are 0 and `mesh` reports nothing to draw.
    gpu.vertexCount = mesh.indices.empty() ? static_cast<GLsizei>(n - n % 3) : 0;
    ++uploads_;
}

// The returned pointer leads into the map's entry. Adding other meshes does not move it, and a new
// upload changes it in place, but it dangles once `collect` erases the entry.
const GpuMesh* GpuCache::mesh(const engine::MeshPtr& mesh) {
    if (!mesh || mesh->positions.empty()) return nullptr;
    auto [it, fresh] = meshes_.try_emplace(mesh.get());
    MeshEntry& e = it->second;
    // The same address may now hold another mesh: the old one is gone.
    const bool stale = !fresh && e.owner.lock() != mesh;
    if (fresh || stale || e.version != mesh->version) {
        e.owner = mesh;
        e.version = mesh->version;
        upload(*mesh, e);
    }
    // The empty entry stays in the map, so a mesh with nothing to draw is not uploaded again on
    // each call.
    if (e.levels[0].indexCount == 0 && e.levels[0].vertexCount == 0) return nullptr;
    return &e.levels[0];
}

bool GpuCache::wantsMipmaps(const engine::Texture& t) {
    // Filtered pictures have always been sampled through mipmaps here (a
    // scaled-down interface picture stays smooth); a texture may also ask
    // for them with point sampling.
    return t.mipmaps || t.filterMode != engine::FilterMode::Point;
}

// Acts on whatever is bound to GL_TEXTURE_2D, so the entry's texture must be bound first and
// `e.mipmaps` must already be current. `force` is for a fresh upload: a new entry's default modes
// may equal the wanted ones although GL has not been told of them.
void GpuCache::applySampling(TextureEntry& e, const engine::Texture& t, bool force) {
    if (!force && e.filter == t.filterMode && e.wrap == t.wrapMode) return;
    e.filter = t.filterMode;
    e.wrap = t.wrapMode;
    const bool point = t.filterMode == engine::FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    // Point sampling stays sharp for pictures shown pixel for pixel, but a
    // texture that asks for mipmaps still gets the nearest of them. Filtered
    // ones blend within the nearest mipmap only: blending two as well costs
    // the software renderer a fifth of a textured City frame, for seams
    // between the levels that the surfaces' fine detail hides.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    point ? (e.mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                          : (e.mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR));
    const GLint wrap = t.wrapMode == engine::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint GpuCache::texture(const engine::TexturePtr& texture) {
    if (!texture) return white_;
    if (texture->isRenderTarget()) {
        const GpuRenderTarget* target = renderTarget(texture);
        if (!target) return white_;
        // Sampling follows the texture's own modes.
        glBindTexture(GL_TEXTURE_2D, target->color);
        const bool point = texture->filterMode == engine::FilterMode::Point;
        // A target's entry does not remember its modes, so they are set on each call. No mipmaps
        // are built for targets, and the minifying filter therefore does not ask for any.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = texture->wrapMode == engine::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return target->color;
    }
    const std::size_t expected =
        static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4;
    // GL reads width * height * 4 bytes from the pixel array, 512 for a 16 by 8 picture, so an
    // array of another size is not handed over.
    if (texture->width() <= 0 || texture->height() <= 0 || texture->pixels().size() != expected) return white_;

    auto [it, fresh] = textures_.try_emplace(texture.get());
    TextureEntry& e = it->second;
    const bool stale = !fresh && e.owner.lock() != texture;
    // The mipmap check catches a switch from point to filtered sampling, which needs the smaller
    // levels built even though the version is unchanged.
    if (fresh || stale || e.version != texture->version() || e.mipmaps != wantsMipmaps(*texture)) {
        if (!e.id) glGenTextures(1, &e.id);
        e.owner = texture;
        e.version = texture->version();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->pixels().data());
        // Set before `applySampling`, which chooses the minifying filter by it. The levels are
        // generated from the picture just uploaded, so this has to follow glTexImage2D.
        e.mipmaps = wantsMipmaps(*texture);
        if (e.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        applySampling(e, *texture, true);
        ++uploads_;
    } else {
        glBindTexture(GL_TEXTURE_2D, e.id);
        applySampling(e, *texture, false);
    }
    return e.id;
}

const GpuRenderTarget* GpuCache::renderTarget(const engine::TexturePtr& texture) {
    if (!texture || !texture->isRenderTarget() || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    auto [it, fresh] = targets_.try_emplace(texture.get());
    TargetEntry& e = it->second;
    const bool stale = !fresh && e.owner.lock() != texture;
    if (fresh || stale || e.version != texture->version()) {
        // A changed version may mean another size, so the target is rebuilt whole, and what was
        // drawn in it is lost.
        release(e.gpu);
        e.owner = texture;
        e.version = texture->version();
        // Made on first use, which may be in the middle of another pass.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GpuRenderTarget& g = e.gpu;
        g.width = texture->width();
        g.height = texture->height();
        glGenTextures(1, &g.color);
        glBindTexture(GL_TEXTURE_2D, g.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
        glGenFramebuffers(1, &g.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // A fresh target shows clear until a camera draws into it.
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            GLboolean depthMask = GL_TRUE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            // Clearing obeys the scissor box and the depth mask, and a pass already under way may
            // have set either. Both are put back afterwards so that pass goes on unchanged.
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDepthMask(depthMask);
            if (scissor) glEnable(GL_SCISSOR_TEST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        if (!complete) {
            release(g);
            // Dropping the entry makes the next call try again instead of returning a target
            // without a framebuffer. `e` and `g` refer into it and must not be used after this.
            targets_.erase(it);
            return nullptr;
        }
        ++uploads_;
    }
    return &e.gpu;
}

// Frees the GL objects before erasing each entry, as erasing alone would leak them. Pointers and
// texture names handed out earlier for dead owners are invalid afterwards, so it should not run
// between fetching one and drawing with it.
void GpuCache::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (it->second.owner.expired()) {
            for (GpuMesh& level : it->second.levels) release(level);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    for (auto it = textures_.begin(); it != textures_.end();)
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    for (auto it = targets_.begin(); it != targets_.end();)
        if (it->second.owner.expired()) {
            release(it->second.gpu);
            it = targets_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace desktop
