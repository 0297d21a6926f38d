#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/math/Mathf.h"

namespace engine::primitives {

namespace {

std::uint32_t vertexIndex(const Mesh& m) { return static_cast<std::uint32_t>(m.positions.size()); }

void addVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Two triangles over four corners given clockwise as seen from the front.
void addQuadIndices(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat face: `origin` is its lower left corner seen from the front, `u`
// runs to the right, `v` up; so cross(v, u) is the outward normal.
void addFace(Mesh& m, const Vector3& origin, const Vector3& u, const Vector3& v, int cellsU, int cellsV) {
    const Vector3 normal = glm::normalize(glm::cross(v, u));
    const std::uint32_t base = vertexIndex(m);
    for (int j = 0; j <= cellsV; ++j)
        for (int i = 0; i <= cellsU; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(cellsU);
            const float t = static_cast<float>(j) / static_cast<float>(cellsV);
            addVertex(m, origin + u * s + v * t, normal, {s, t});
        }
    const auto at = [&](int i, int j) {
        return base + static_cast<std::uint32_t>(j * (cellsU + 1) + i);
    };
    for (int j = 0; j < cellsV; ++j)
        for (int i = 0; i < cellsU; ++i) addQuadIndices(m, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
}

// A point of the unit circle in the x–z plane: u = 0 at −z, turning
// towards +x, so u runs left to right as seen from outside.
Vector3 ringPoint(float u) {
    const float a = u * 2.0f * Mathf::PI;
    return {std::sin(a), 0.0f, -std::cos(a)};
}

// A flat round cap at height y, facing up or down.
void addCap(Mesh& m, float y, float radius, int segments, bool facingUp) {
    const Vector3 n{0, facingUp ? 1.0f : -1.0f, 0};
    const std::uint32_t centre = vertexIndex(m);
    addVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        const Vector3 r = ringPoint(static_cast<float>(i) / static_cast<float>(segments));
        addVertex(m, r * radius + Vector3(0, y, 0), n, {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
        if (facingUp)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

MeshPtr make(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    return m;
}

}  // namespace

MeshPtr cube(const Vector3& size) {
    auto m = make("Cube");
    const Vector3 h = size * 0.5f;
    const float x = h.x, y = h.y, z = h.z;
    // Each face seen from outside: origin at its lower left, u right, v up.
    addFace(*m, {-x, -y, -z}, {2 * x, 0, 0}, {0, 2 * y, 0}, 1, 1);   // front (−z)
    addFace(*m, {x, -y, z}, {-2 * x, 0, 0}, {0, 2 * y, 0}, 1, 1);    // back (+z)
    addFace(*m, {-x, -y, z}, {0, 0, -2 * z}, {0, 2 * y, 0}, 1, 1);   // left (−x)
    addFace(*m, {x, -y, -z}, {0, 0, 2 * z}, {0, 2 * y, 0}, 1, 1);    // right (+x)
    addFace(*m, {-x, y, -z}, {2 * x, 0, 0}, {0, 0, 2 * z}, 1, 1);    // top (+y)
    addFace(*m, {-x, -y, z}, {2 * x, 0, 0}, {0, 0, -2 * z}, 1, 1);   // bottom (−y)
    return m;
}

MeshPtr plane(const Vector2& size, int subdivisions) {
    auto m = make("Plane");
    const int n = std::max(subdivisions, 1);
    // Seen from above (+y) with +z up the page.
    addFace(*m, {-size.x * 0.5f, 0, -size.y * 0.5f}, {size.x, 0, 0}, {0, 0, size.y}, n, n);
    return m;
}

MeshPtr quad(const Vector2& size) {
    auto m = make("Quad");
    addFace(*m, {-size.x * 0.5f, -size.y * 0.5f, 0}, {size.x, 0, 0}, {0, size.y, 0}, 1, 1);
    return m;
}

MeshPtr sphere(float radius, int segments, int rings) {
    auto m = make("Sphere");
    const int seg = std::max(segments, 3), rng = std::max(rings, 2);
    for (int j = 0; j <= rng; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rng);
        const float polar = v * Mathf::PI;  // 0 at the bottom pole
        for (int i = 0; i <= seg; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(seg);
            const float azimuth = u * 2.0f * Mathf::PI;
            // Azimuth turns from −z towards +x, so u runs left to right as
            // seen from outside.
            const Vector3 n{std::sin(polar) * std::sin(azimuth), -std::cos(polar), -std::sin(polar) * std::cos(azimuth)};
            addVertex(*m, n * radius, n, {u, v});
        }
    }
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (seg + 1) + i); };
    for (int j = 0; j < rng; ++j)
        for (int i = 0; i < seg; ++i) {
            const std::uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // Skip the triangles that collapse at the poles.
            if (j != 0) m->indices.insert(m->indices.end(), {a, c, d});
            if (j != rng - 1) m->indices.insert(m->indices.end(), {a, b, c});
        }
    return m;
}

MeshPtr cylinder(float radius, float height, int segments) {
    auto m = make("Cylinder");
    const int seg = std::max(segments, 3);
    const float h = height * 0.5f;
    // Side.
    const std::uint32_t side = vertexIndex(*m);
    for (int i = 0; i <= seg; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(seg);
        const Vector3 n = ringPoint(u);
        addVertex(*m, n * radius + Vector3(0, -h, 0), n, {u, 0});
        addVertex(*m, n * radius + Vector3(0, h, 0), n, {u, 1});
    }
    for (int i = 0; i < seg; ++i) {
        const std::uint32_t a = side + static_cast<std::uint32_t>(2 * i);
        addQuadIndices(*m, a, a + 1, a + 3, a + 2);
    }
    addCap(*m, h, radius, seg, true);
    addCap(*m, -h, radius, seg, false);
    return m;
}

MeshPtr cone(float radius, float height, int segments) {
    auto m = make("Cone");
    const int seg = std::max(segments, 3);
    const float h = height * 0.5f;
    const auto slope = [&](const Vector3& r) { return glm::normalize(r * height + Vector3(0, radius, 0)); };
    // Side: a rim vertex below each tip vertex; each tip vertex carries the
    // slope's normal half way between its two rim vertices.
    const std::uint32_t side = vertexIndex(*m);
    for (int i = 0; i <= seg; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(seg);
        const Vector3 r = ringPoint(u);
        addVertex(*m, r * radius + Vector3(0, -h, 0), slope(r), {u, 0});
        addVertex(*m, {0, h, 0}, slope(ringPoint(u + 0.5f / static_cast<float>(seg))), {u, 1});
    }
    for (int i = 0; i < seg; ++i) {
        const std::uint32_t a = side + static_cast<std::uint32_t>(2 * i);
        m->indices.insert(m->indices.end(), {a, a + 1, a + 2});
    }
    addCap(*m, -h, radius, seg, false);
    return m;
}

MeshPtr capsule(float radius, float height, int segments, int rings) {
    auto m = make("Capsule");
    const int seg = std::max(segments, 3);
    const int half = std::max(rings / 2, 1);  // rings of each round end
    const float body = std::max(height * 0.5f - radius, 0.0f);
    // Rows from the bottom tip to the top one; the equator is laid twice,
    // once for each end, and the straight body lies between the two.
    int rows = 0;
    for (int end = 0; end < 2; ++end)
        for (int j = 0; j <= half; ++j, ++rows) {
            const float polar = (static_cast<float>(end * half + j) / static_cast<float>(2 * half)) * Mathf::PI;
            const float offset = end == 0 ? -body : body;
            const float v = (end * half + j) / static_cast<float>(2 * half);
            for (int i = 0; i <= seg; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(seg);
                const float azimuth = u * 2.0f * Mathf::PI;
                const Vector3 n{std::sin(polar) * std::sin(azimuth), -std::cos(polar),
                                -std::sin(polar) * std::cos(azimuth)};
                addVertex(*m, n * radius + Vector3(0, offset, 0), n, {u, v});
            }
        }
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (seg + 1) + i); };
    for (int j = 0; j < rows - 1; ++j) {
        if (j == half && body == 0.0f) continue;  // the two equators coincide
        for (int i = 0; i < seg; ++i) {
            const std::uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (j != 0) m->indices.insert(m->indices.end(), {a, c, d});
            if (j != rows - 2) m->indices.insert(m->indices.end(), {a, b, c});
        }
    }
    return m;
}

void recalculateNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vector3(0));
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
        const Vector3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n;
        mesh.normals[b] += n;
        mesh.normals[c] += n;
    }
    for (auto& n : mesh.normals) {
        const float len = glm::length(n);
        n = len > 0 ? n / len : Vector3(0, 1, 0);
    }
    ++mesh.version;
}

void weldNormals(Mesh& mesh, float tolerance) {
    if (mesh.normals.size() != mesh.positions.size()) recalculateNormals(mesh);
    const float cell = tolerance > 0 ? tolerance : 1e-4f;
    std::map<std::tuple<long, long, long>, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 q = glm::round(mesh.positions[i] / cell);
        places[{static_cast<long>(q.x), static_cast<long>(q.y), static_cast<long>(q.z)}].push_back(i);
    }
    for (const auto& [key, at] : places) {
        Vector3 sum(0);
        for (std::size_t i : at) sum += mesh.normals[i];
        const float len = glm::length(sum);
        if (len <= 1e-6f) continue;  // opposite faces of a flat sheet: keep their own
        for (std::size_t i : at) mesh.normals[i] = sum / len;
    }
    ++mesh.version;
}

void boxMapUvs(Mesh& mesh, const Vector3& scale) {
    const bool hasNormals = mesh.normals.size() == mesh.positions.size();
    mesh.uvs.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i] * scale;
        // The normal as drawn: a scaled part's normals lean with its scale.
        const Vector3 n = hasNormals ? glm::abs(mesh.normals[i] / glm::max(glm::abs(scale), Vector3(1e-6f)))
                                     : Vector3(0, 0, 1);
        if (n.y >= n.x && n.y >= n.z)
            mesh.uvs[i] = {p.x, p.z};
        else if (n.x >= n.z)
            mesh.uvs[i] = {p.z, p.y};
        else
            mesh.uvs[i] = {p.x, p.y};
    }
    ++mesh.version;
}

void bakeOcclusion(Mesh& mesh, const OcclusionBake& bake) {
    const Bounds b = mesh.bounds();
    const float lo = b.min().y, span = b.size().y;
    const bool hasNormals = mesh.normals.size() == mesh.positions.size();
    mesh.colors.assign(mesh.positions.size(), Color::white());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const float up = mesh.positions[i].y - lo;
        float shade = 1.0f;
        if (bake.heightAboveGround >= 0.0f && bake.groundReach > 0.0f) {
            const float h = bake.heightAboveGround + up * bake.scaleY;
            const float t = std::clamp(h / bake.groundReach, 0.0f, 1.0f);
            shade *= bake.groundShade + (1.0f - bake.groundShade) * t * t * (3.0f - 2.0f * t);
        }
        if (span > 0.0f) shade *= bake.bottomShade + (1.0f - bake.bottomShade) * (up / span);
        if (hasNormals && mesh.normals[i].y < -0.5f) shade *= bake.undersideShade;
        shade = std::clamp(shade, bake.floor, 1.0f);
        mesh.colors[i] = Color(shade, shade, shade, 1.0f);
    }
    ++mesh.version;
}

}  // namespace engine::primitives
