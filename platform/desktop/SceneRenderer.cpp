#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace desktop {

namespace {

// Lit per vertex: the software renderer the game is tested on spends its
// time per vertex and per interpolated value, and the scenery's meshes are
// fine enough for it. Each value a vertex fetches or hands on costs there, so
// the model matrix comes as its three affine rows, and materials without a
// texture (most of the scenery) have a program of their own that reads no
// texture coordinates and interpolates none. The version line and the
// TEXTURED switch go in front.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 7) in vec4 iColor;
#if TEXTURED
layout(location = 2) in vec2 aUv;
layout(location = 8) in vec4 iUvScaleOffset;
out vec2 vUv;
#endif
uniform mat4 uViewProj;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
#if TEXTURED
    vUv = aUv * iUvScaleOffset.xy + iUvScaleOffset.zw;
#endif
    vColor = iColor;
    if (uLit != 0) {
        // The model matrix's inverse transpose, for rotation and scale:
        // M S^-2, with S^2 the squared lengths of its axes.
        mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
        vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
        vec3 n = m * (aNormal / max(scale2, vec3(1e-12)));
        float facing = dot(n, n) > 1e-12 ? max(dot(normalize(n), uToLight), 0.0) : 1.0;
        vColor.rgb *= uAmbient + uLightColor * facing;
    }
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
    fragColor = texture(uTexture, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// Per-instance floats: the model matrix's three affine rows, colour, uv
// scale and offset.
constexpr int kInstanceFloats = 12 + 4 + 4;

using Plane = engine::Vector4;

// The six planes of a view-projection matrix (OpenGL clip space), pointing in.
std::array<Plane, 6> frustumPlanes(const engine::Matrix4& m) {
    const glm::mat4 t = glm::transpose(m);
    return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

bool outside(const std::array<Plane, 6>& planes, const engine::Bounds& b) {
    for (const Plane& p : planes) {
        const engine::Vector3 n(p);
        const float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w + reach < 0) return true;
    }
    return false;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (instances_) glDeleteBuffers(1, &instances_);
}

bool SceneRenderer::init(std::string& error) {
    for (int textured = 0; textured < 2; ++textured) {
        Pass& pass = passes_[textured];
        const std::string head = std::string("#version 330 core\n#define TEXTURED ") + (textured ? "1" : "0") + "\n";
        if (!pass.program.build((head + kVertexShader).c_str(), (head + kFragmentShader).c_str(), error)) return false;
        pass.uViewProj = pass.program.uniform("uViewProj");
        pass.uTexture = pass.program.uniform("uTexture");
        pass.uLit = pass.program.uniform("uLit");
        pass.uToLight = pass.program.uniform("uToLight");
        pass.uLightColor = pass.program.uniform("uLightColor");
        pass.uAmbient = pass.program.uniform("uAmbient");
    }
    glGenBuffers(1, &instances_);
    setLight({0.35f, -1.0f, 0.55f}, lightColor_, ambient_);
    return true;
}

void SceneRenderer::setLight(const engine::Vector3& direction, const engine::Color& color,
                             const engine::Color& ambient) {
    toLight_ = glm::length(direction) > 0 ? -glm::normalize(direction) : engine::Vector3(0, 1, 0);
    lightColor_ = color;
    ambient_ = ambient;
}

void SceneRenderer::render(engine::Engine& engine, GpuCache& cache, int width, int height) {
    stats_ = {};
    // Every renderer once per frame; each camera then picks what it sees.
    entries_.clear();
    for (engine::MeshRenderer* r : engine.renderWorld().renderers()) {
        ++stats_.renderers;
        if (r->materials().empty()) continue;
        const GpuMesh* mesh = cache.mesh(r->mesh());
        if (!mesh) continue;
        const engine::Matrix4& model = r->transform().localToWorldMatrix();
        // The mesh's box in the world: its centre moved, its half sizes
        // through the absolute of the matrix (the box around the turned box).
        const glm::mat3 axes(model);
        const glm::mat3 absolute(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
        const engine::Bounds world{engine::Vector3(model * engine::Vector4(mesh->bounds.center, 1.0f)),
                                   absolute * mesh->bounds.extents};
        const float scale = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
        entries_.push_back({r, mesh, r->sceneObject().layer(), model, world, mesh->radius * scale});
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (engine::Camera* camera : engine::Camera::allCameras(engine)) drawCamera(*camera, cache, width, height);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawCamera(engine::Camera& camera, GpuCache& cache, int width, int height) {
    int targetWidth = width, targetHeight = height;
    if (const engine::TexturePtr& target = camera.targetTexture()) {
        const GpuRenderTarget* rt = cache.renderTarget(target);
        if (!rt) return;  // a texture that cannot be drawn into
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer);
        targetWidth = rt->width;
        targetHeight = rt->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The camera's rectangle within its target, in whole pixels.
    const engine::Rect r = camera.rect();
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * targetWidth)), 0, targetWidth);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * targetHeight)), 0, targetHeight);
    const int x1 = std::clamp(static_cast<int>(std::lround((r.x + r.width) * targetWidth)), 0, targetWidth);
    const int y1 = std::clamp(static_cast<int>(std::lround((r.y + r.height) * targetHeight)), 0, targetHeight);
    if (x1 <= x0 || y1 <= y0) return;
    ++stats_.cameras;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags()) {
        case engine::Camera::ClearFlags::Sky:
        case engine::Camera::ClearFlags::SolidColor: {
            const engine::Color& c = camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case engine::Camera::ClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case engine::Camera::ClearFlags::Nothing: break;
    }

    const engine::Matrix4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const auto planes = frustumPlanes(viewProj);
    const engine::Vector3 eye = camera.transform().position();
    const engine::Vector3 forward = camera.transform().forward();
    // Pixels on the screen per world unit, at a distance of one (perspective)
    // or anywhere (orthographic).
    const float halfHeight = 0.5f * static_cast<float>(y1 - y0);
    const float pixelsPerUnit = camera.orthographic()
                                    ? halfHeight / std::max(camera.orthographicSize(), 1e-6f)
                                    : halfHeight / std::tan(glm::radians(camera.fieldOfView()) * 0.5f);

    items_.clear();
    for (const Entry& e : entries_) {
        if (!camera.seesLayer(e.layer)) continue;
        if (outside(planes, e.bounds)) {
            ++stats_.culled;
            continue;
        }
        const float depth = glm::dot(e.bounds.center - eye, forward);
        // How large it is on the screen decides the mesh's detail.
        const float radius = e.radius * pixelsPerUnit /
                             (camera.orthographic() ? 1.0f : std::max(depth, camera.nearClipPlane()));
        const GpuMesh* mesh = e.mesh;
        while (mesh->coarser && radius < mesh->coarserBelow) mesh = mesh->coarser;
        for (const engine::MaterialPtr& m : e.renderer->materials()) {
            if (!m) continue;
            // A camera never samples the texture it is drawing into.
            const bool ownTarget = m->mainTexture && m->mainTexture == camera.targetTexture();
            const GLuint texture = ownTarget ? cache.whiteTexture() : cache.texture(m->mainTexture);
            const bool mirrored = glm::determinant(glm::mat3(e.model)) < 0.0f;
            items_.push_back(
                {&e, mesh, m.get(), texture, m->blends(), m->shader != engine::ShaderKind::Unlit, depth, mirrored});
        }
    }
    // Opaque first, grouped for instancing; then the blended ones far to near.
    auto firstBlended = std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return !i.blended; });
    std::sort(items_.begin(), firstBlended, [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.mirrored < b.mirrored;
    });
    std::stable_sort(firstBlended, items_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    if (items_.empty()) return;

    for (Pass& pass : passes_) {
        pass.program.use();
        glUniformMatrix4fv(pass.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(pass.uTexture, 0);
        glUniform3f(pass.uToLight, toLight_.x, toLight_.y, toLight_.z);
        glUniform3f(pass.uLightColor, lightColor_.r, lightColor_.g, lightColor_.b);
        glUniform3f(pass.uAmbient, ambient_.r, ambient_.g, ambient_.b);
        pass.lit = -1;
    }
    white_ = cache.whiteTexture();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's meshes wind clockwise seen from the front.
    glFrontFace(GL_CW);

    // Every instance of the pass in one upload.
    instanceData_.resize(items_.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        float* d = &instanceData_[i * kInstanceFloats];
        const engine::Matrix4& m = it.entry->model;  // columns
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) d[row * 4 + column] = m[column][row];
        const engine::Color& c = it.material->color;
        d[12] = c.r;
        d[13] = c.g;
        d[14] = c.b;
        d[15] = it.blended ? c.a : 1.0f;
        d[16] = it.material->textureScale.x;
        d[17] = it.material->textureScale.y;
        d[18] = it.material->textureOffset.x;
        d[19] = it.material->textureOffset.y;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);

    const std::size_t split = static_cast<std::size_t>(firstBlended - items_.begin());
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(items_, 0, split);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(items_, split, items_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneRenderer::drawItems(std::vector<Item>& items, std::size_t begin, std::size_t end) {
    std::size_t i = begin;
    const Pass* current = nullptr;
    while (i < end) {
        // A run of items that draw alike is one instanced draw.
        std::size_t j = i + 1;
        while (j < end && items[j].mesh == items[i].mesh && items[j].texture == items[i].texture &&
               items[j].lit == items[i].lit && items[j].mirrored == items[i].mirrored)
            ++j;
        // A mirrored object's front faces wind counter-clockwise on the screen.
        glFrontFace(items[i].mirrored ? GL_CCW : GL_CW);
        const GpuMesh& mesh = *items[i].mesh;
        // The plain white texture multiplies by one: a material without a
        // texture is drawn by the program that samples none.
        const bool textured = items[i].texture != white_;
        Pass& pass = passes_[textured ? 1 : 0];
        if (current != &pass) {
            pass.program.use();
            current = &pass;
        }
        if (pass.lit != static_cast<int>(items[i].lit)) {
            pass.lit = items[i].lit;
            glUniform1i(pass.uLit, pass.lit);
        }
        if (textured) glBindTexture(GL_TEXTURE_2D, items[i].texture);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        const GLsizei stride = kInstanceFloats * sizeof(float);
        const std::size_t base = i * kInstanceFloats * sizeof(float);
        const auto attribute = [&](GLuint location, GLint size, std::size_t floatOffset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + floatOffset * sizeof(float)));
            glVertexAttribDivisor(location, 1);
        };
        for (GLuint row = 0; row < 3; ++row) attribute(3 + row, 4, row * 4);
        attribute(7, 4, 12);
        if (textured) attribute(8, 4, 16);
        const auto count = static_cast<GLsizei>(j - i);
        if (mesh.indexCount > 0)
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        else
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, count);
        ++stats_.drawCalls;
        stats_.drawn += static_cast<int>(count);
        stats_.vertices += static_cast<long long>(mesh.indexCount > 0 ? mesh.indexCount : mesh.vertexCount) * count;
        i = j;
    }
}

}  // namespace desktop
