/*
 * Gathers triangles in a CPU array and sends them to OpenGL in batches that share one texture.
 * begin() sets the GL state, the shape calls append vertices, and setTexture() flushes when the
 * texture changes or the array is full, which keeps the drawing order intact. Rounded corners,
 * borders and soft edges are worked out per pixel from values carried in the vertices, so
 * differently styled shapes can share a draw. init() must succeed before the first begin(), and a
 * pass finishes with end().
 */
#include "platform/desktop/Batch2D.h"

#include <algorithm>
#include <cstddef>

namespace desktop {

namespace {

// Pixels map to clip space with the origin at the bottom left: on an 800-pixel width, x 0 becomes
// -1, 400 becomes 0 and 800 becomes 1. Shape and style are flat because all the vertices of a quad
// carry the same values.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
layout(location = 5) in vec3 aStyle;
layout(location = 6) in vec4 aBorder;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec3 vShape;
flat out vec3 vStyle;
flat out vec4 vBorder;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vStyle = aStyle;
    vBorder = aBorder;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes with no radius or style skip the distance test, which fans depend on: they carry zero
// half sizes, so the test would halve their alpha. For half sizes 50 by 20 and radius 8, the local
// point (50, 0) gives q = (8, -12) and d = 0, exactly on the edge, where coverage is 0.5. With a
// 2-pixel border, d = -1 shows the border colour and d = -3 the fill.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec3 vShape;
flat in vec3 vStyle;  // softness, border width, gloss
flat in vec4 vBorder;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (vShape.z > 0.0 || vStyle.x > 0.0 || vStyle.y > 0.0 || vStyle.z > 0.0) {
        // Distance to the rounded rectangle's edge, negative inside.
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        if (vStyle.z > 0.0) {
            // The top half lit a little, fading in across the middle.
            float up = smoothstep(-0.5, 0.5, vLocal.y / max(vShape.y, 1.0));
            c.rgb = mix(c.rgb, vec3(1.0), vStyle.z * up);
        }
        if (vStyle.y > 0.0) c = mix(vBorder, c, clamp(0.5 - (d + vStyle.y), 0.0, 1.0));
        if (vStyle.x > 0.0)
            c.a *= 1.0 - smoothstep(-0.5 * vStyle.x, 0.5 * vStyle.x, d);
        else
            c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// A multiple of 6, so a full batch holds 8192 whole quads.
constexpr std::size_t kMaxVertices = 6 * 8192;

}  // namespace

// Needs the GL context to be current still. The white texture belongs to the caller and is left
// alone.
Batch2D::~Batch2D() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool Batch2D::init(GLuint whiteTexture, std::string& error) {
    // The shader is built first, so a failure returns before the vertex array and buffer exist.
    if (!program_.build(kVertexShader, kFragmentShader, error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uTexture_ = program_.uniform("uTexture");
    white_ = whiteTexture;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attributes are set, because each pointer call records
    // the currently bound buffer in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(Vertex);
    const auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 4, offsetof(Vertex, r));
    attribute(3, 2, offsetof(Vertex, localX));
    attribute(4, 3, offsetof(Vertex, halfW));
    attribute(5, 3, offsetof(Vertex, softness));
    attribute(6, 4, offsetof(Vertex, br));
    glBindVertexArray(0);
    vertices_.reserve(kMaxVertices);
    return true;
}

void Batch2D::begin(int width, int height) {
    drawCalls_ = 0;
    quads_ = 0;
    vertices_.clear();
    texture_ = white_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Must run before a shape's vertices are pushed: the flush draws the earlier vertices with the old
// texture. Room for 6 more is checked here, so one quad is never split and the array stays within
// its reserved size.
void Batch2D::setTexture(GLuint texture) {
    if (texture == 0) texture = white_;
    if (texture != texture_ || vertices_.size() + 6 > kMaxVertices) {
        flush();
        texture_ = texture;
    }
}

void Batch2D::quad(GLuint texture, const Corners& c, const engine::Rect& uv, const engine::Color& color) {
    roundedQuad(texture, c, uv, color, 0.0f);
}

void Batch2D::roundedQuad(GLuint texture, const Corners& c, const engine::Rect& uv, const engine::Color& color,
                          float radius) {
    Shape s;
    s.radius = radius;
    shape(texture, c, uv, color, s);
}

void Batch2D::shape(GLuint texture, const Corners& c, const engine::Rect& uv, const engine::Color& color,
                    const Shape& s) {
    // A transparent fill still has to be drawn when its border is visible.
    const bool bordered = s.border > 0.0f && s.borderColor.a > 0.0f;
    if (color.a <= 0.0f && !bordered) return;
    setTexture(texture);
    // Measuring the sides from the corners gives the right size for a turned quad too.
    const float width = glm::length(c[3] - c[0]), height = glm::length(c[1] - c[0]);
    const float halfW = width * 0.5f, halfH = height * 0.5f;
    // A 100 by 40 quad limits a radius of 30 to 20; beyond that the corner arcs would overlap.
    const float radius = std::clamp(s.radius, 0.0f, std::min(halfW, halfH));
    const float border = bordered ? std::min(s.border, std::min(halfW, halfH)) : 0.0f;
    const float gloss = std::clamp(s.gloss, 0.0f, 1.0f);
    const float softness = std::max(s.softness, 0.0f);
    // The quad, grown along its own sides (it may be turned).
    const float out = std::max(s.outset, 0.0f);
    // A side of zero length has no direction, so a fixed axis stands in and avoids dividing by
    // zero.
    const engine::Vector2 across = width > 0 ? (c[3] - c[0]) / width : engine::Vector2(1, 0);
    const engine::Vector2 up = height > 0 ? (c[1] - c[0]) / height : engine::Vector2(0, 1);
    // Texture coordinates grow in step with the quad, so the image keeps its scale: with width
    // 100, uv width 1 and outset 10, u runs from -0.1 to 1.1.
    const float du = width > 0 ? uv.width * out / width : 0.0f, dv = height > 0 ? uv.height * out / height : 0.0f;
    const float u0 = uv.x - du, v0 = uv.y - dv, u1 = uv.x + uv.width + du, v1 = uv.y + uv.height + dv;
    // Local coordinates cover the grown quad while halfW and halfH keep the original size, so the
    // shader sees the margin as outside the edge and can fade across it.
    const float lw = halfW + out, lh = halfH + out;
    const engine::Color& b = s.borderColor;
    const auto vertex = [&](engine::Vector2 p, float u, float v, float lx, float ly) {
        return Vertex{p.x,   p.y,   u,     v,        color.r,  color.g, color.b, color.a, lx,  ly,
                      halfW, halfH, radius, softness, border,  gloss,   b.r,     b.g,     b.b, b.a};
    };
    const Vertex bl = vertex(c[0] - across * out - up * out, u0, v0, -lw, -lh);
    const Vertex tl = vertex(c[1] - across * out + up * out, u0, v1, -lw, lh);
    const Vertex tr = vertex(c[2] + across * out + up * out, u1, v1, lw, lh);
    const Vertex br = vertex(c[3] + across * out - up * out, u1, v0, lw, -lh);
    push(bl);
    push(tl);
    push(tr);
    push(bl);
    push(tr);
    push(br);
    ++quads_;
}

// Five points make three triangles, all sharing the first point. Too few points or mismatched
// coordinates draw nothing.
void Batch2D::fan(GLuint texture, std::span<const engine::Vector2> points, std::span<const engine::Vector2> uvs,
                  const engine::Color& color) {
    if (color.a <= 0.0f || points.size() < 3 || uvs.size() != points.size()) return;
    const auto vertex = [&](std::size_t i) {
        return Vertex{points[i].x, points[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a, 0, 0, 0, 0, 0,
                      0,           0,           0,        0,        0,       0,       0};
    };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Checked for each triangle, so a large fan can spill into another batch between whole
        // triangles.
        setTexture(texture);
        push(vertex(0));
        push(vertex(i));
        push(vertex(i + 1));
    }
}

void Batch2D::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Specifying the storage anew each time lets the driver hand out fresh memory instead of
    // waiting for a draw still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

// Depth testing and culling stay off after the pass; later 3D drawing has to enable what it needs.
void Batch2D::end() {
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace desktop
