#pragma once
// What the procedural rigs (dogs, people) are built from: a few shared
// meshes that every part scales, parts and joints as child objects, and the
// easing of a joint towards its pose.

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace Quillon::content::rig {

inline constexpr float kTau = 6.2831853f;

// The rigs keep their plain shapes but shade softly: every mesh's normals
// are shared where its faces meet, so a box-shaped snout or shoe rounds off
// in the light instead of showing hard edges.
inline engine::MeshPtr softened(engine::MeshPtr m) {
    engine::primitives::weldNormals(*m);
    return m;
}
inline const engine::MeshPtr& ballMesh() {
    static const engine::MeshPtr m = softened(engine::primitives::sphere(0.5f, 16, 12));
    return m;
}
inline const engine::MeshPtr& boxMesh() {
    static const engine::MeshPtr m = softened(engine::primitives::cube());
    return m;
}
inline const engine::MeshPtr& limbMesh() {
    static const engine::MeshPtr m = softened(engine::primitives::capsule(0.5f, 2.0f, 12, 8));
    return m;
}
inline const engine::MeshPtr& roundMesh() {
    static const engine::MeshPtr m = softened(engine::primitives::cylinder(0.5f, 2.0f, 16));
    return m;
}

// A drawn part under `parent`.
inline engine::SceneObject& part(engine::Engine& e, const char* name, engine::Transform& parent,
                                 const engine::MeshPtr& mesh, const engine::MaterialPtr& mat,
                                 const engine::Vector3& pos, const engine::Vector3& scale,
                                 const engine::Vector3& euler = engine::Vector3{0.0f}) {
    engine::SceneObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalEulerAngles(euler);
    o.transform().setLocalScale(scale);
    o.addComponent<engine::MeshRenderer>(mesh, mat);
    return o;
}

// An empty joint under `parent`, which its children turn about.
inline engine::SceneObject& joint(engine::Engine& e, const char* name, engine::Transform& parent,
                                  const engine::Vector3& pos, const engine::Vector3& euler = engine::Vector3{0.0f}) {
    engine::SceneObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalEulerAngles(euler);
    return o;
}

// Eases a joint towards its pose; a frame that does not advance the
// animator (k = 0) leaves it where it is.
inline void ease(engine::SceneObject* o, const engine::Vector3& euler, float k) {
    if (!o) return;
    engine::Transform& t = o->transform();
    t.setLocalRotation(glm::slerp(t.localRotation(), engine::rotation::euler(euler), k));
}

}  // namespace Quillon::content::rig
