#pragma once
// A small scene kit for the physics tests: a real engine, objects with
// colliders placed in one call, and a closed cube mesh wound front side out.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

namespace physicstest {

using namespace engine;

using zarbotest::kFrame;
inline constexpr Vector3 kForward{0, 0, 1};

// A cube of the given edge around the origin; every triangle's
// (v1 - v0) x (v2 - v0) points out of the cube, and each face is split along
// a diagonal into two triangles.
inline MeshPtr cubeMesh(float edge = 1.0f) {
    auto m = std::make_shared<Mesh>();
    m->name = "cube";
    const float h = edge * 0.5f;
    // Outward normal n, and in-face axes u, v with u x v = n.
    const Vector3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const auto& f : faces) {
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        const Vector3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
        m->positions.insert(m->positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// A square of the given edge in the z = 0 plane, front side towards -z.
inline MeshPtr quadFacingBack(float edge = 1.0f) {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    const float h = edge * 0.5f;
    m->positions = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

enum class Kind { Sphere, Box, Mesh };

inline const char* kindName(Kind k) { return k == Kind::Sphere ? "sphere" : k == Kind::Box ? "box" : "mesh"; }

class PhysicsScene : public ::testing::Test {
protected:
    Engine e;
    Physics& physics = e.physics();

    // An object at `position` whose collider spans one unit across (a sphere
    // of radius 0.5, a unit box, a unit cube mesh).
    SceneObject& place(Kind kind, const std::string& name, const Vector3& position, int layer = 0,
                       Transform* parent = nullptr) {
        SceneObject& o = e.createObject(name, parent);
        o.setLayer(layer);
        o.transform().setPosition(position);
        switch (kind) {
            case Kind::Sphere: o.addComponent<SphereCollider>(0.5f); break;
            case Kind::Box: o.addComponent<BoxCollider>(); break;
            case Kind::Mesh: o.addComponent<MeshCollider>(cubeMesh()); break;
        }
        return o;
    }

    // Name of the nearest object along the ray, or "" when nothing is hit.
    std::string rayHit(const Vector3& origin, const Vector3& dir = kForward, float length = Mathf::Infinity,
                       std::uint32_t mask = Layers::DefaultRaycastLayers) {
        RaycastHit h;
        return physics.raycast(origin, dir, length, mask, &h) ? h.sceneObject->name() : "";
    }
    std::string sphereHit(const Vector3& origin, float radius, const Vector3& dir = kForward,
                          float length = Mathf::Infinity, std::uint32_t mask = Layers::DefaultRaycastLayers) {
        RaycastHit h;
        return physics.sphereCast(origin, radius, dir, h, length, mask) ? h.sceneObject->name() : "";
    }
    static std::string names(const std::vector<RaycastHit>& hits) {
        std::string s;
        for (const auto& h : hits) s += (s.empty() ? "" : ",") + h.sceneObject->name();
        return s;
    }
};

}  // namespace physicstest
