#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace desktop {

namespace {

// Lit per vertex: the software renderer the game is tested on spends its
// time per vertex and per interpolated value, and the scenery's meshes are
// fine enough for it. Each value a vertex fetches or hands on costs there, so
// the model matrix comes as its three affine rows, and materials without a
// texture (most of the scenery) have a program of their own that reads no
// texture coordinates and interpolates none. The haze is folded into the
// colours handed on. Only the shadow needs the pixel: the sun's share of the
// colour goes on separately, to be dimmed there by the shadow map. The
// version line and the TEXTURED and SHADOWS switches go in front.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 iColor;
layout(location = 9) in vec4 iRim;
#if TEXTURED
layout(location = 2) in vec2 aUv;
layout(location = 8) in vec4 iUvScaleOffset;
out vec2 vUv;
out vec3 vAdd;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // normal offset (world units), unused, floor
out vec3 vSun;
out vec3 vShadow;
#endif
uniform mat4 uViewProj;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec3 uFog;  // start, 1 / (end - start), 1 with haze
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
#if TEXTURED
    vUv = aUv * iUvScaleOffset.xy + iUvScaleOffset.zw;
#endif
    vec4 base = iColor * aColor;
    vec3 toEye = uEye - world;
    float distance = length(toEye);
    // The model matrix's inverse transpose, for rotation and scale:
    // M S^-2, with S^2 the squared lengths of its axes.
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = m * (aNormal / max(scale2, vec3(1e-12)));
    bool hasNormal = dot(n, n) > 1e-12;
    n = hasNormal ? normalize(n) : vec3(0.0, 1.0, 0.0);
    vec3 steady = base.rgb;
    vec3 sun = vec3(0.0);
    if (uLit != 0) {
        float facing = hasNormal ? max(dot(n, uToLight), 0.0) : 1.0;
        steady *= mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        sun = base.rgb * uLightColor * facing;
    }
    // The silhouette glow: strongest where the surface turns away from the eye.
    vec3 rim = hasNormal ? iRim.rgb * pow(1.0 - abs(dot(n, toEye / max(distance, 1e-6))), 2.5) : vec3(0.0);
    float haze = uFog.z * clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
    float clear = 1.0 - haze;
#if SHADOWS
    vSun = sun * clear;
    // Moved a little along the normal, so that a surface does not shadow itself.
    vShadow = (uShadowMatrix * vec4(world + n * uShadowParams.x, 1.0)).xyz;
#else
    steady += sun;
#endif
#if TEXTURED
    vColor = vec4(steady * clear, base.a);
    vAdd = rim * clear + uFogColor * haze;
#else
    vColor = vec4((steady + rim) * clear + uFogColor * haze, base.a);
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kFragmentShader = R"(
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
in vec3 vAdd;
uniform sampler2D uTexture;
#endif
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;
#endif
out vec4 fragColor;
void main() {
    vec3 light = vColor.rgb;
#if SHADOWS
    // One filtered lookup: it compares the four nearest texels and blends
    // their verdicts by where the pixel falls between them, which gives an
    // edge a texel (some 25 cm) soft. A second, offset tap would widen it
    // but costs the software renderer as much as all the rest of the
    // shadow's work per pixel.
    float lit = texture(uShadowMap, vShadow);
    light += vSun * mix(uShadowParams.z, 1.0, lit);
#endif
#if TEXTURED
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(t.rgb * light + vAdd, t.a * vColor.a);
#else
    fragColor = vec4(light, vColor.a);
#endif
}
)";

// The sun's view: only depth.
const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";
const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

// The kept shadow map copied into the one drawn each frame, as a drawing:
// the depth of each texel written again.
const char* kCopyVertexShader = R"(#version 330 core
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";
const char* kCopyFragmentShader = R"(#version 330 core
uniform sampler2D uDepth;
void main() {
    gl_FragDepth = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r;
}
)";

// The sky: one triangle over the whole view at the far plane, drawn after
// the opaque surfaces so that only the pixels nothing covers pay for it.
// Each pixel's colour follows how high its ray points, from the horizon
// colour at the horizon to the top colour at the top of the view.
const char* kSkyVertexShader = R"(#version 330 core
uniform mat4 uInverse;  // clip space → world
out vec4 vFar;
out vec4 vNear;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInverse * vec4(corner, 1.0, 1.0);
    vNear = uInverse * vec4(corner, -1.0, 1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";
const char* kSkyFragmentShader = R"(#version 330 core
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uTopHeight;  // how high the ray through the top of the view points
out vec4 fragColor;
void main() {
    vec3 ray = vFar.xyz / vFar.w - vNear.xyz / vNear.w;
    float height = ray.y / max(length(ray), 1e-6);
    fragColor = vec4(mix(uHorizon, uTop, clamp(height / uTopHeight, 0.0, 1.0)), 1.0);
}
)";

// Per-instance floats: the model matrix's three affine rows, colour, uv
// scale and offset, rim colour × strength.
constexpr int kInstanceFloats = 12 + 4 + 4 + 4;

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

void setVector(GLint location, const engine::Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
void setColor(GLint location, const engine::Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// The eight corners of what the camera sees out to `distance` along its
// forward (or its far plane, when nearer).
void viewCorners(const engine::Camera& camera, float distance, engine::Vector3 (&corners)[8]) {
    const engine::Matrix4 inverse = glm::inverse(camera.projectionMatrix() * camera.worldToCameraMatrix());
    const float nearPlane = camera.nearClipPlane();
    const float farPlane = std::max(camera.farClipPlane(), nearPlane * 1.001f);
    const float share = std::clamp((distance - nearPlane) / (farPlane - nearPlane), 0.0f, 1.0f);
    int i = 0;
    for (float y : {-1.0f, 1.0f})
        for (float x : {-1.0f, 1.0f}) {
            const engine::Vector4 n = inverse * engine::Vector4(x, y, -1.0f, 1.0f);
            const engine::Vector4 f = inverse * engine::Vector4(x, y, 1.0f, 1.0f);
            const engine::Vector3 pn = engine::Vector3(n) / n.w, pf = engine::Vector3(f) / f.w;
            corners[i++] = pn;
            corners[i++] = pn + (pf - pn) * share;
        }
}

}  // namespace

ShadowFit fitShadowMap(const engine::Vector3 (&corners)[8], const engine::Vector3& lightDirection,
                       engine::Vector2 casterDepth, int mapSize) {
    ShadowFit fit;
    const engine::Vector3 forward = glm::normalize(lightDirection);
    const engine::Vector3 up = std::abs(forward.y) < 0.99f ? engine::Vector3(0, 1, 0) : engine::Vector3(1, 0, 0);
    const engine::Matrix4 view = glm::lookAt(engine::Vector3(0), forward, up);
    // A sphere around the view: its size does not change as the camera
    // turns, so neither does the texels' size in the world.
    engine::Vector3 centre(0);
    for (const engine::Vector3& c : corners) centre += c;
    centre /= 8.0f;
    float sphere = 0;
    for (const engine::Vector3& c : corners) sphere = std::max(sphere, glm::length(c - centre));
    // The square moves in steps of about a quarter of the view's size, each
    // a whole number of texels: while the camera pans within a step the map
    // stays where it is (and the casters that stand still need not be drawn
    // again), and when it moves, a still shadow's edge keeps its texels. It
    // is larger than the view's sphere by the most a step can leave it off.
    const float size = static_cast<float>(mapSize);
    const float radius = std::max(std::ceil(sphere * 1.2f * 4.0f) / 4.0f, 0.25f);
    const float texel = 2.0f * radius / size;
    const float step = std::max(std::floor(0.25f * sphere / texel), 1.0f) * texel;
    engine::Vector3 c = engine::Vector3(view * engine::Vector4(centre, 1.0f));
    c.x = std::round(c.x / step) * step;
    c.y = std::round(c.y / step) * step;
    const float margin = 1.0f;
    const engine::Matrix4 projection =
        glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, casterDepth.x - margin, casterDepth.y + margin);
    fit.viewProj = projection * view;
    fit.texelWorld = texel;
    return fit;
}

SceneRenderer::~SceneRenderer() {
    if (instances_) glDeleteBuffers(1, &instances_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (copySampler_) glDeleteSamplers(1, &copySampler_);
    for (GLuint* f : {&shadowFramebuffer_, &staticFramebuffer_})
        if (*f) glDeleteFramebuffers(1, f);
    for (GLuint* t : {&shadowTexture_, &staticTexture_})
        if (*t) glDeleteTextures(1, t);
    releaseSceneTarget();
}

bool SceneRenderer::init(std::string& error) {
    for (int textured = 0; textured < 2; ++textured)
        for (int shadowed = 0; shadowed < 2; ++shadowed) {
            Pass& pass = passes_[shadowed][textured];
            const std::string head = std::string("#version 330 core\n#define TEXTURED ") + (textured ? "1" : "0") +
                                     "\n#define SHADOWS " + (shadowed ? "1" : "0") + "\n";
            if (!pass.program.build((head + kVertexShader).c_str(), (head + kFragmentShader).c_str(), error))
                return false;
            const GlProgram& p = pass.program;
            pass.uViewProj = p.uniform("uViewProj");
            pass.uTexture = p.uniform("uTexture");
            pass.uLit = p.uniform("uLit");
            pass.uToLight = p.uniform("uToLight");
            pass.uLightColor = p.uniform("uLightColor");
            pass.uAmbientSky = p.uniform("uAmbientSky");
            pass.uAmbientGround = p.uniform("uAmbientGround");
            pass.uEye = p.uniform("uEye");
            pass.uFog = p.uniform("uFog");
            pass.uFogColor = p.uniform("uFogColor");
            pass.uShadowMatrix = p.uniform("uShadowMatrix");
            pass.uShadowMap = p.uniform("uShadowMap");
            pass.uShadowParams = p.uniform("uShadowParams");
        }
    if (!depthProgram_.build(kDepthVertexShader, kDepthFragmentShader, error)) return false;
    uDepthViewProj_ = depthProgram_.uniform("uViewProj");
    if (!skyProgram_.build(kSkyVertexShader, kSkyFragmentShader, error)) return false;
    uSkyInverse_ = skyProgram_.uniform("uInverse");
    uSkyTop_ = skyProgram_.uniform("uTop");
    uSkyHorizon_ = skyProgram_.uniform("uHorizon");
    uSkyTopHeight_ = skyProgram_.uniform("uTopHeight");
    if (!copyProgram_.build(kCopyVertexShader, kCopyFragmentShader, error)) return false;
    uCopyDepth_ = copyProgram_.uniform("uDepth");
    // The copy reads depths, not comparisons.
    glGenSamplers(1, &copySampler_);
    glSamplerParameteri(copySampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glSamplerParameteri(copySampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(copySampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instances_);
    setLight({0.35f, -1.0f, 0.55f}, fixedColor_, fixedAmbient_);
    return true;
}

void SceneRenderer::setLight(const engine::Vector3& direction, const engine::Color& color,
                             const engine::Color& ambient) {
    fixedToLight_ = glm::length(direction) > 0 ? -glm::normalize(direction) : engine::Vector3(0, 1, 0);
    fixedColor_ = color;
    fixedAmbient_ = ambient;
}

void SceneRenderer::gatherLight(engine::Engine& engine) {
    SceneLight l;
    l.toLight = fixedToLight_;
    l.sun = fixedColor_;
    l.ambientSky = l.ambientGround = fixedAmbient_;
    if (const engine::Light* sun = engine.renderWorld().sun()) {
        l.toLight = -sun->direction();
        l.sun = engine::Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                              sun->color.b * sun->intensity, 1.0f);
        l.shadows = sun->shadows == engine::Light::Shadows::Soft && engine.display().shadows;
        l.shadowFloor = std::clamp(sun->shadowFloor, 0.0f, 1.0f);
    }
    if (const engine::Environment* env = engine.renderWorld().environment()) {
        l.ambientSky = env->ambientSky;
        l.ambientGround = env->ambientGround;
        l.sky = true;
        l.skyTop = env->skyTop;
        l.skyHorizon = env->skyHorizon;
        l.fog = env->hasFog();
        l.fogColor = env->fogColor;
        l.fogStart = env->fogStart;
        l.fogEnd = env->fogEnd;
    }
    light_ = l;
}

void SceneRenderer::render(engine::Engine& engine, GpuCache& cache, int width, int height) {
    stats_ = {};
    gatherLight(engine);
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
        // Glows, glass and see-through surfaces let the sun through.
        bool caster = false;
        if (r->castShadows())
            for (const engine::MaterialPtr& m : r->materials())
                if (m && m->shader == engine::ShaderKind::Opaque) caster = true;
        entries_.push_back({r, mesh, r->sceneObject().layer(), model, world, mesh->radius * scale, caster});
    }

    shadowsThisFrame_ = false;
    if (light_.shadows) drawShadowMap(engine);

    // The screen's cameras draw into a smaller picture when the 3D view's
    // resolution is lowered.
    const float resolution = std::clamp(engine.display().sceneResolution, 0.25f, 1.0f);
    GLuint screen = 0;
    int sceneWidth = width, sceneHeight = height;
    if (resolution < 0.999f) {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * resolution)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * resolution)));
        if (ensureSceneTarget(w, h)) {
            screen = sceneFramebuffer_;
            sceneWidth = w;
            sceneHeight = h;
        }
    } else if (sceneFramebuffer_) {
        releaseSceneTarget();
    }
    stats_.sceneWidth = sceneWidth;
    stats_.sceneHeight = sceneHeight;

    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (engine::Camera* camera : engine::Camera::allCameras(engine))
        drawCamera(*camera, cache, screen, sceneWidth, sceneHeight);

    glDisable(GL_SCISSOR_TEST);
    if (screen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

bool SceneRenderer::ensureSceneTarget(int width, int height) {
    if (sceneFramebuffer_ && sceneTargetWidth_ == width && sceneTargetHeight_ == height) return true;
    releaseSceneTarget();
    glGenTextures(1, &sceneColor_);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &sceneFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        releaseSceneTarget();
        return false;
    }
    sceneTargetWidth_ = width;
    sceneTargetHeight_ = height;
    return true;
}

void SceneRenderer::releaseSceneTarget() {
    if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    sceneTargetWidth_ = sceneTargetHeight_ = 0;
}

namespace {
// A depth texture for the sun's view and the framebuffer that draws into
// it; false when the driver has none to give.
bool makeShadowMap(GLuint& texture, GLuint& framebuffer, int size) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Filtered comparisons: each lookup blends four texels' verdicts.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Beyond the map's edge everything is in the sun.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) return true;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
    return false;
}
}  // namespace

void SceneRenderer::drawShadowMap(engine::Engine& engine) {
    // Fitted to the main camera (the one the player looks through); the
    // glass's camera sees a part of the same view.
    engine::Camera* camera = engine::Camera::main(engine);
    if (!camera)
        for (engine::Camera* c : engine::Camera::allCameras(engine))
            if (!c->targetTexture()) camera = c;
    if (!camera) return;
    ++shadowFrame_;

    // Which casters stand still: those that have not moved for a while are
    // drawn into a map of their own, kept from frame to frame; only the ones
    // on the move (traffic, walkers, a dog in flight) are drawn every frame.
    const engine::Vector3 direction = -light_.toLight;
    engine::Vector2 depth(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
    bool any = false;
    for (const Entry& e : entries_) {
        if (!e.caster || !camera->seesLayer(e.layer)) continue;
        const float along = glm::dot(e.bounds.center, direction);
        const float reach = glm::dot(glm::abs(direction), e.bounds.extents);
        depth.x = std::min(depth.x, along - reach);
        depth.y = std::max(depth.y, along + reach);
        any = true;
        auto [it, fresh] = casters_.try_emplace(e.renderer);
        Caster& c = it->second;
        const bool moved = fresh || c.mesh != e.mesh || c.model != e.model;
        if (moved) {
            if (c.still >= kStillFrames) staticValid_ = false;  // it leaves the kept map
            c.mesh = e.mesh;
            c.model = e.model;
            c.still = 0;
        } else if (c.still < kStillFrames && ++c.still == kStillFrames) {
            staticValid_ = false;  // it joins the kept map
        }
        c.seen = shadowFrame_;
    }
    for (auto it = casters_.begin(); it != casters_.end();) {
        if (it->second.seen != shadowFrame_) {
            if (it->second.still >= kStillFrames) staticValid_ = false;
            it = casters_.erase(it);
        } else {
            ++it;
        }
    }
    if (!any) return;
    // In whole steps of 10 m, so that a car driving along does not move it.
    depth = {std::floor(depth.x / 10.0f) * 10.0f, std::ceil(depth.y / 10.0f) * 10.0f};
    engine::Vector3 corners[8];
    viewCorners(*camera, kShadowDistance, corners);
    const ShadowFit fit = fitShadowMap(corners, direction, depth, kShadowMapSize);
    if (fit.viewProj != shadowFit_.viewProj) staticValid_ = false;
    shadowFit_ = fit;

    if (!shadowFramebuffer_ && !(makeShadowMap(staticTexture_, staticFramebuffer_, kShadowMapSize) &&
                                 makeShadowMap(shadowTexture_, shadowFramebuffer_, kShadowMapSize))) {
        light_.shadows = false;
        return;
    }

    // The casters the sun's square holds, at the detail the map's texels
    // can show: a shadow a few texels across needs few triangles. Still ones
    // first.
    const auto planes = frustumPlanes(shadowFit_.viewProj);
    items_.clear();
    for (const Entry& e : entries_) {
        if (!e.caster || !camera->seesLayer(e.layer) || outside(planes, e.bounds)) continue;
        const GpuMesh* mesh = e.mesh;
        const float radius = e.radius / shadowFit_.texelWorld;
        while (mesh->coarser && radius < mesh->coarserBelow) mesh = mesh->coarser;
        // `blended` marks the ones on the move here.
        items_.push_back({&e, mesh, nullptr, 0, casters_[e.renderer].still < kStillFrames, true, 0.0f, false});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.blended != b.blended) return b.blended;
        return a.mesh < b.mesh;
    });
    const std::size_t moving = static_cast<std::size_t>(
        std::find_if(items_.begin(), items_.end(), [](const Item& i) { return i.blended; }) - items_.begin());
    stats_.shadowCasters = static_cast<int>(items_.size());
    fillInstances(items_);

    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides: the scenery has open shapes (walls, awnings, leaves).
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depthProgram_.use();
    glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, glm::value_ptr(shadowFit_.viewProj));
    const bool redrawn = !staticValid_;
    if (redrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticFramebuffer_);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawDepth(0, moving);
        staticValid_ = true;
        ++stats_.shadowRedraws;
    }
    sampledShadowTexture_ = staticTexture_;
    if (moving < items_.size()) {
        // A copy of the kept map, then what moves over it. The copy is drawn
        // (a texture copy or a depth blit between the two maps came out empty
        // now and then on Mesa's software renderer), and only over the texels
        // the moving casters cover now or covered in the last frame: the rest
        // of the map holds the kept one's depths already.
        engine::Vector2 lo(1.0f), hi(-1.0f);
        for (std::size_t i = moving; i < items_.size(); ++i) {
            const engine::Bounds& b = items_[i].entry->bounds;
            for (int corner = 0; corner < 8; ++corner) {
                const engine::Vector3 p = b.center + b.extents * engine::Vector3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1,
                                                                                 corner & 4 ? 1 : -1);
                const engine::Vector2 q(shadowFit_.viewProj * engine::Vector4(p, 1.0f));
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
        }
        const auto texel = [](float ndc, bool up) {
            const float t = (ndc * 0.5f + 0.5f) * static_cast<float>(kShadowMapSize);
            return std::clamp(static_cast<int>(up ? std::ceil(t) + 2 : std::floor(t) - 2), 0, kShadowMapSize);
        };
        const std::array<int, 4> now{texel(lo.x, false), texel(lo.y, false), texel(hi.x, true), texel(hi.y, true)};
        std::array<int, 4> copy = now;
        if (redrawn || !movingValid_) {
            copy = {0, 0, kShadowMapSize, kShadowMapSize};
        } else {
            copy = {std::min(now[0], movingRect_[0]), std::min(now[1], movingRect_[1]), std::max(now[2], movingRect_[2]),
                    std::max(now[3], movingRect_[3])};
        }
        movingRect_ = now;
        movingValid_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(copy[0], copy[1], std::max(copy[2] - copy[0], 0), std::max(copy[3] - copy[1], 0));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthFunc(GL_ALWAYS);
        copyProgram_.use();
        glUniform1i(uCopyDepth_, 2);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, staticTexture_);
        glBindSampler(2, copySampler_);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        glBindSampler(2, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        depthProgram_.use();
        drawDepth(moving, items_.size());
        sampledShadowTexture_ = shadowTexture_;
    } else {
        movingValid_ = false;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    shadowsThisFrame_ = true;
}

void SceneRenderer::drawDepth(std::size_t from, std::size_t to) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        while (j < to && items_[j].mesh == items_[i].mesh && items_[j].mirrored == items_[i].mirrored) ++j;
        glFrontFace(items_[i].mirrored ? GL_CCW : GL_CW);
        const GpuMesh& mesh = *items_[i].mesh;
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        const std::size_t base = i * kInstanceFloats * sizeof(float);
        for (GLuint row = 0; row < 3; ++row) {
            glEnableVertexAttribArray(3 + row);
            glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + row * 4 * sizeof(float)));
            glVertexAttribDivisor(3 + row, 1);
        }
        const auto count = static_cast<GLsizei>(j - i);
        if (mesh.indexCount > 0)
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        else
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, count);
        ++stats_.drawCalls;
        stats_.vertices += static_cast<long long>(mesh.indexCount > 0 ? mesh.indexCount : mesh.vertexCount) * count;
        i = j;
    }
}

void SceneRenderer::drawCamera(engine::Camera& camera, GpuCache& cache, GLuint screen, int width, int height) {
    int targetWidth = width, targetHeight = height;
    if (const engine::TexturePtr& target = camera.targetTexture()) {
        const GpuRenderTarget* rt = cache.renderTarget(target);
        if (!rt) return;  // a texture that cannot be drawn into
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer);
        targetWidth = rt->width;
        targetHeight = rt->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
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
    const bool sky = camera.clearFlags() == engine::Camera::ClearFlags::Sky && light_.sky;
    switch (camera.clearFlags()) {
        case engine::Camera::ClearFlags::Sky:
        case engine::Camera::ClearFlags::SolidColor: {
            const engine::Color& c = sky ? light_.skyHorizon : camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, sky ? 1.0f : c.a);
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
    const std::size_t split = static_cast<std::size_t>(firstBlended - items_.begin());

    // The programs this camera draws with: with the shadow lookup when the
    // sun drew its map this frame.
    passSet_ = passes_[shadowsThisFrame_ ? 1 : 0];
    if (!items_.empty()) {
        const engine::Color& ground = light_.ambientGround;
        for (int textured = 0; textured < 2; ++textured) {
            Pass& pass = passSet_[textured];
            pass.program.use();
            glUniformMatrix4fv(pass.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform1i(pass.uTexture, 0);
            setVector(pass.uToLight, light_.toLight);
            setColor(pass.uLightColor, light_.sun);
            setColor(pass.uAmbientSky, light_.ambientSky);
            setColor(pass.uAmbientGround, ground);
            setVector(pass.uEye, eye);
            const float range = light_.fogEnd - light_.fogStart;
            glUniform3f(pass.uFog, light_.fogStart, range > 0 ? 1.0f / range : 0.0f, light_.fog ? 1.0f : 0.0f);
            setColor(pass.uFogColor, light_.fogColor);
            if (shadowsThisFrame_) {
                const engine::Matrix4 bias = glm::translate(engine::Matrix4(1.0f), engine::Vector3(0.5f)) *
                                             glm::scale(engine::Matrix4(1.0f), engine::Vector3(0.5f));
                const engine::Matrix4 shadowMatrix = bias * shadowFit_.viewProj;
                glUniformMatrix4fv(pass.uShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
                glUniform1i(pass.uShadowMap, 1);
                glUniform3f(pass.uShadowParams, 1.5f * shadowFit_.texelWorld, 0.0f,
                            light_.shadowFloor);
            }
            pass.lit = -1;
        }
        if (shadowsThisFrame_) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, sampledShadowTexture_);
        }
        white_ = cache.whiteTexture();
        glActiveTexture(GL_TEXTURE0);
        fillInstances(items_);
    }
    // Meshes without baked colours read white.
    glVertexAttrib4f(6, 1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's meshes wind clockwise seen from the front.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawItems(items_, 0, split);
    if (sky) drawSky(viewProj);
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

void SceneRenderer::drawSky(const engine::Matrix4& viewProj) {
    // How high the ray through the middle of the view's top edge points: the
    // top colour is reached there.
    const engine::Matrix4 inverse = glm::inverse(viewProj);
    const engine::Vector4 far = inverse * engine::Vector4(0, 1, 1, 1), nearPoint = inverse * engine::Vector4(0, 1, -1, 1);
    const engine::Vector3 ray = engine::Vector3(far) / far.w - engine::Vector3(nearPoint) / nearPoint.w;
    const float top = glm::length(ray) > 0 ? ray.y / glm::length(ray) : 1.0f;
    skyProgram_.use();
    glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
    setColor(uSkyTop_, light_.skyTop);
    setColor(uSkyHorizon_, light_.skyHorizon);
    glUniform1f(uSkyTopHeight_, std::max(top, 0.05f));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::fillInstances(const std::vector<Item>& items) {
    // Every instance of the pass in one upload.
    instanceData_.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        float* d = &instanceData_[i * kInstanceFloats];
        const engine::Matrix4& m = it.entry->model;  // columns
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) d[row * 4 + column] = m[column][row];
        if (!it.material) continue;  // the sun's view needs only the matrix
        const engine::Color& c = it.material->color;
        d[12] = c.r;
        d[13] = c.g;
        d[14] = c.b;
        d[15] = it.blended ? c.a : 1.0f;
        d[16] = it.material->textureScale.x;
        d[17] = it.material->textureScale.y;
        d[18] = it.material->textureOffset.x;
        d[19] = it.material->textureOffset.y;
        const engine::Color& rim = it.material->rim;
        const float strength = std::clamp(rim.a, 0.0f, 1.0f);
        d[20] = rim.r * strength;
        d[21] = rim.g * strength;
        d[22] = rim.b * strength;
        d[23] = 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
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
        Pass& pass = passSet_[textured ? 1 : 0];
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
        attribute(9, 4, 20);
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
