/*
 * Holds a mesh and its materials for drawing, and tracks whether the first material is a private
 * copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace engine {

const MaterialPtr& MeshRenderer::material() const {
    // Gives the returned reference something that outlives the call when the list is empty.
    static const MaterialPtr none;
    return materials_.empty() ? none : materials_.front();
}

void MeshRenderer::setMaterial(MaterialPtr m) {
    materials_.clear();
    if (m) materials_.push_back(std::move(m));
    ownsFirst_ = false;
}

void MeshRenderer::setMaterials(std::vector<MaterialPtr> ms) {
    materials_ = std::move(ms);
    // The new first material may be shared, so the next ownMaterial call must clone again.
    ownsFirst_ = false;
}

MaterialPtr MeshRenderer::ownMaterial() {
    if (materials_.empty() || !materials_.front()) return nullptr;
    if (!ownsFirst_) {
        materials_.front() = materials_.front()->clone();
        ownsFirst_ = true;
    }
    return materials_.front();
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh_ || mesh_->positions.empty()) return {t.position(), Vector3(0)};
    const Bounds local = mesh_->bounds();
    const Matrix4& m = t.localToWorldMatrix();
    const Vector3 lo = local.min(), hi = local.max();
    Bounds out{Vector3(m * Vector4(lo, 1.0f)), Vector3(0)};
    // Rotation can make any corner the extreme one, so all eight are transformed. The bits of i
    // pick high or low per axis: 5 gives (hi.x, lo.y, hi.z), and 0 is the starting corner above.
    for (int i = 1; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        out.encapsulate(Vector3(m * Vector4(corner, 1.0f)));
    }
    return out;
}

void MeshRenderer::onEnable() { engine().renderWorld().add(*this); }
void MeshRenderer::onDisable() { engine().renderWorld().remove(*this); }

}  // namespace engine
