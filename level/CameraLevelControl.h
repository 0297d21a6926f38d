#pragma once
// The level camera's own components.
//
// CameraLevelControl: places the two invisible pan walls beside the camera's
// start, makes scenery right in front of the camera see-through every frame,
// and sets up the celebrating dogs of the level end.
//
// PinchToZoomControl: while the right mouse button is dragged, zooms the
// camera towards the point that was under the mouse at the press.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"

namespace Quillon {

class Control;

class CameraLevelControl : public engine::Behaviour {
public:
    static constexpr int kSeeThroughCapacity = 64;
    static constexpr int kMaxEndDogs = 6;
    // Sweep of the near-field see-through check.
    static constexpr float kNearSweepRadius = 2.25f;
    static constexpr float kNearSweepLength = 2.0f;

    // ---- Set in the scene ----
    engine::Ref<Control> control;
    engine::Ref<engine::SceneObject> leftLimitStop;
    engine::Ref<engine::SceneObject> rightLimitStop;
    engine::Ref<engine::SceneObject> endDogs;
    // One celebrating dog (it carries an EndDogAnimations).
    engine::Prefab endDog;
    bool nomove = false;
    float leftLimitDistance = 10.0f;
    float rightLimitDistance = 10.0f;
    float cameraLimitLower = 6.0f;
    float cameraLimitUpper = 10.5f;

    // x, y, z and turn of each celebrating dog.
    std::array<float, 24> endDogPositions = {
        -0.38f, -0.2f,  0.5f,  134.0f,  //
        0.29f,  -0.2f,  0.5f,  227.0f,  //
        0.0f,   -0.24f, 0.5f,  171.0f,  //
        0.15f,  -0.18f, 0.61f, 182.0f,  //
        -0.24f, -0.1f,  0.61f, 123.0f,  //
        0.0f,   -0.1f,  0.8f,  195.0f,
    };

    // ---- Working state: the near-field see-through list ----
    std::array<engine::Ref<engine::SceneObject>, kSeeThroughCapacity> hitObjectsList{};
    std::array<engine::MaterialPtr, kSeeThroughCapacity> hitObjectsMaterials{};
    std::int32_t hitObjectsListPnt = 0;

    void start() override;
    void update() override;

    void addToHitObjectList(engine::SceneObject& t);
    void restoreHitObjectList();
    // Sets up `n` (at most 6) celebrating dogs in front of the camera.
    void initEndDogs(std::int32_t n);

private:
    bool warnedNoControl_ = false;
};

class PinchToZoomControl : public engine::Behaviour {
public:
    // The zoom in force: how far it has gone, the point it centres, and
    // whether one runs.
    float dis = 0.0f;
    engine::Vector3 cameraZoomPoint{0};
    bool cameraPinchZoom = false;

    void update() override;
    void initPinchToZoom(const engine::Vector3& zoomPoint);
    void updatePinchToZoom(float dis);

private:
    bool mouseDownRight = false;
    engine::RaycastHit rhit;
    float px = 0.0f;
    engine::Vector3 pos{0};
    engine::Vector3 cameraZoomStart{0};
    engine::Vector3 cameraZoomEnd{0};
};

namespace seethrough {

// The see-through rules both lists follow: `t` is listed (its material
// remembered, moved to layer 9 unless it is a pan wall, given `otrans`)
// when it has a mesh renderer, is not listed yet and the list has room.
void add(std::array<engine::Ref<engine::SceneObject>, 64>& list, std::array<engine::MaterialPtr, 64>& materials,
         std::int32_t& count, engine::SceneObject& t, const engine::MaterialPtr& otrans);
// Shows every listed object and gives it its material back; the list is
// then empty. The layer stays.
void restore(std::array<engine::Ref<engine::SceneObject>, 64>& list, std::array<engine::MaterialPtr, 64>& materials,
             std::int32_t& count);

}  // namespace seethrough

}  // namespace Quillon
