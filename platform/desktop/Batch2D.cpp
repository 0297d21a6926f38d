#include "platform/desktop/Batch2D.h"

#include <algorithm>
#include <cstddef>

namespace desktop {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (vShape.z > 0.0) {
        // Distance to the rounded rectangle's edge, negative inside.
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

constexpr std::size_t kMaxVertices = 6 * 8192;

}  // namespace

Batch2D::~Batch2D() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool Batch2D::init(GLuint whiteTexture, std::string& error) {
    if (!program_.build(kVertexShader, kFragmentShader, error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uTexture_ = program_.uniform("uTexture");
    white_ = whiteTexture;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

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
    if (color.a <= 0.0f) return;
    setTexture(texture);
    const float halfW = glm::length(c[3] - c[0]) * 0.5f, halfH = glm::length(c[1] - c[0]) * 0.5f;
    radius = std::min(radius, std::min(halfW, halfH));
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    const Vertex bl{c[0].x, c[0].y, u0, v0, color.r, color.g, color.b, color.a, -halfW, -halfH, halfW, halfH, radius};
    const Vertex tl{c[1].x, c[1].y, u0, v1, color.r, color.g, color.b, color.a, -halfW, halfH, halfW, halfH, radius};
    const Vertex tr{c[2].x, c[2].y, u1, v1, color.r, color.g, color.b, color.a, halfW, halfH, halfW, halfH, radius};
    const Vertex br{c[3].x, c[3].y, u1, v0, color.r, color.g, color.b, color.a, halfW, -halfH, halfW, halfH, radius};
    push(bl);
    push(tl);
    push(tr);
    push(bl);
    push(tr);
    push(br);
    ++quads_;
}

void Batch2D::fan(GLuint texture, std::span<const engine::Vector2> points, std::span<const engine::Vector2> uvs,
                  const engine::Color& color) {
    if (color.a <= 0.0f || points.size() < 3 || uvs.size() != points.size()) return;
    const auto vertex = [&](std::size_t i) {
        return Vertex{points[i].x, points[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a, 0, 0, 0, 0, 0};
    };
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void Batch2D::end() {
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace desktop
