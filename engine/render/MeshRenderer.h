#pragma once
// Draws a mesh with one or more materials (each material draws the whole
// mesh, first to last). The engine only holds the data; the back end draws
// every enabled renderer on an active object that a camera's culling mask
// sees, as the engine's render world lists them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() { wantsUpdate_ = false; }
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
        wantsUpdate_ = false;
        if (material) materials_.push_back(std::move(material));
    }

    const MeshPtr& mesh() const { return mesh_; }
    void setMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    // The first material (null when there is none). It may be shared with
    // other renderers: change it only through `ownMaterial` unless every
    // user should change.
    const MaterialPtr& material() const;
    // Uses `material` as the only material, shared with whoever holds it.
    void setMaterial(MaterialPtr material);
    const std::vector<MaterialPtr>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialPtr> materials);
    // This renderer's own copy of its first material, made on the first call
    // (and again after a new material is set); later calls return the same
    // copy. Null when the renderer has no material.
    MaterialPtr ownMaterial();
    bool hasOwnMaterial() const { return ownsFirst_; }

    // Bounds of the mesh in world space (an axis-aligned box around the
    // transformed mesh bounds); empty at the object's position without a mesh.
    Bounds bounds() const;
    Bounds localBounds() const { return mesh_ ? mesh_->bounds() : Bounds{}; }

    // Whether it throws a shadow from the scene's sun (glows, glass and
    // interface pictures in the world do not).
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool c) { castShadows_ = c; }

    // In the engine's render world while active and enabled.
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderWorld;
    int renderSlot_ = -1;
    MeshPtr mesh_;
    std::vector<MaterialPtr> materials_;
    bool ownsFirst_ = false;
    bool castShadows_ = true;
};

}  // namespace engine
