#pragma once
// A triangle mesh as data: positions, normals, texture coordinates, baked
// vertex colours and indices (three per triangle). Shared between renderers and colliders.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty or one per position
    std::vector<Vector2> uvs;      // empty or one per position
    // Empty or one per position: shading baked by the mesh's builder (the
    // ambient occlusion of corners and undersides), multiplied into the
    // material's colour.
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Bounds of the positions in the mesh's own space.
    Bounds bounds() const {
        if (positions.empty()) return {};
        Vector3 lo = positions[0], hi = positions[0];
        for (const auto& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // Bumped by whoever edits the data, so back ends and colliders know to
    // upload or rebuild.
    std::uint64_t version = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
