#pragma once
// Collects the interface's quads, rounded rectangles and glyphs, and draws
// them in as few draws as the texture changes allow, over the whole screen in
// pixels (origin bottom left, y up), alpha blended in the order they came.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "platform/desktop/GlProgram.h"

namespace desktop {

class Batch2D {
public:
    // Corners in the order bottom left, top left, top right, bottom right.
    using Corners = std::array<engine::Vector2, 4>;

    Batch2D() = default;
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    bool init(GLuint whiteTexture, std::string& error);

    // Starts a pass over a screen of this size (the default framebuffer).
    void begin(int width, int height);
    // A textured quad: `uv` gives the texture coordinates of the corners'
    // rectangle (x, y of the bottom left corner, width, height). Texture 0 is
    // plain white.
    void quad(GLuint texture, const Corners& corners, const engine::Rect& uv, const engine::Color& color);
    // A quad with rounded corners of `radius` pixels, edges smoothed.
    void roundedQuad(GLuint texture, const Corners& corners, const engine::Rect& uv, const engine::Color& color,
                     float radius);
    // How a rounded rectangle is drawn, in pixels: its corner radius (at
    // most half its short side), a blurred edge `softness` across (a shadow;
    // 0 is a crisp smoothed edge), a line `border` wide inside its edge, and
    // a lighter top half (`gloss`, 0 to 1). The quad grows by `outset` on
    // every side so that a blurred edge has room.
    struct Shape {
        float radius = 0;
        float softness = 0;
        float border = 0;
        engine::Color borderColor{0, 0, 0, 0};
        float gloss = 0;
        float outset = 0;
    };
    // A rounded rectangle on the corners' rectangle, coloured and clipped in
    // the fragment shader: one quad whatever its radius.
    void shape(GLuint texture, const Corners& corners, const engine::Rect& uv, const engine::Color& color,
               const Shape& s);
    // A convex polygon given as a fan around its first point.
    void fan(GLuint texture, std::span<const engine::Vector2> points, std::span<const engine::Vector2> uvs,
             const engine::Color& color);
    // Draws what has been collected so far (before a texture it uses is
    // changed in place).
    void flush();
    // Draws what is left; the pass ends.
    void end();

    int drawCalls() const { return drawCalls_; }
    int quads() const { return quads_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;   // from the rounded quad's centre, pixels
        float halfW, halfH, radius;
        float softness, border, gloss;
        float br, bg, bb, ba;   // the border's colour
    };
    void setTexture(GLuint texture);
    void push(const Vertex& v) { vertices_.push_back(v); }

    GlProgram program_;
    GLint uScreen_ = -1, uTexture_ = -1;
    GLuint vao_ = 0, buffer_ = 0, white_ = 0;
    GLuint texture_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
    int quads_ = 0;
};

}  // namespace desktop
