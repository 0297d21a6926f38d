/*
 * Two separate camera behaviours. The first places the stop walls beside the camera at the start;
 * then, in each frame without a hidden-object zoom, it undoes the last material swaps and swaps
 * whatever a sphere sweep ahead of the camera meets. It also sets out the celebrating dogs on
 * request. The second turns a right-button drag into a zoom: the press fixes a start and an end
 * position, and the drag blends between them.
 */
#include "level/CameraLevelControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Layers.h"
#include "level/Control.h"
#include "level/LevelEnd.h"
#include "motion/MotionSupport.h"

namespace Quillon {

// ---- The see-through lists ----------------------------------------------------------

namespace seethrough {

void add(std::array<engine::Ref<engine::SceneObject>, 64>& list, std::array<engine::MaterialPtr, 64>& materials,
         std::int32_t& count, engine::SceneObject& t, const engine::MaterialPtr& otrans) {
    // A second entry for one object would save otrans as its own material, and restore, working
    // upwards, would leave it see-through.
    for (std::int32_t i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)].get() == &t) return;
    auto* renderer = t.getComponent<engine::MeshRenderer>();
    // Without a renderer, or with all 64 slots taken, the object is left untouched.
    if (!renderer || count >= static_cast<std::int32_t>(list.size())) return;
    const auto slot = static_cast<std::size_t>(count++);
    list[slot] = &t;
    materials[slot] = renderer->material();
    // The end walls keep their own layers, because the level's rays and cameras mask by them.
    if (t.layer() != layers::kLeftWall && t.layer() != layers::kRightWall) t.setLayer(layers::kSeeThrough);
    renderer->setMaterial(otrans);
}

void restore(std::array<engine::Ref<engine::SceneObject>, 64>& list, std::array<engine::MaterialPtr, 64>& materials,
             std::int32_t& count) {
    for (std::int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (engine::SceneObject* o = list[slot].get()) {
            o->setActive(true);
            if (auto* renderer = o->getComponent<engine::MeshRenderer>()) renderer->setMaterial(materials[slot]);
        }
        list[slot] = nullptr;
        materials[slot] = nullptr;
    }
    count = 0;
}

}  // namespace seethrough

// ---- CameraLevelControl ----------------------------------------------------------------

void CameraLevelControl::start() {
    engine::Transform& cam = transform();
    const float heading = cam.eulerAngles().y;
    // Only the heading comes from the camera; the wall's other two angles stay as they were.
    auto place = [&](const engine::Ref<engine::SceneObject>& wall, const engine::Vector3& at) {
        engine::SceneObject* w = wall.get();
        if (!w) return;
        engine::Vector3 e = w->transform().eulerAngles();
        e.y = heading;
        w->transform().setEulerAngles(e);
        w->transform().setPosition(at);
    };
    place(leftLimitStop, cam.position() - cam.right() * leftLimitDistance);
    place(rightLimitStop, cam.position() + cam.right() * rightLimitDistance);
}

void CameraLevelControl::update() {
    Control* c = control.get();
    if (!c) {
        motion::warnOnce(*this, warnedNoControl_, "CameraLevelControl", "no level controller; nothing turns see-through");
        return;
    }
    // Leaving before the restore freezes the lists, so what was see-through when the zoom began
    // stays so until it ends.
    if (c->hiddenObjectZoom) return;
    // Must come before the sweep: scenery no longer in the way gets its material back, and the
    // next add saves real materials rather than otrans.
    restoreHitObjectList();
    engine::Transform& cam = transform();
    const auto hits = engine().physics().sphereCastAll(cam.position() + engine::Vector3(0, 1, 0), kNearSweepRadius,
                                                       cam.forward(), kNearSweepLength,
                                                       engine::Layers::DefaultRaycastLayers);
    for (const engine::RaycastHit& h : hits)
        if (h.sceneObject) addToHitObjectList(*h.sceneObject);
}

void CameraLevelControl::addToHitObjectList(engine::SceneObject& t) {
    seethrough::add(hitObjectsList, hitObjectsMaterials, hitObjectsListPnt, t, control ? control->otrans : nullptr);
}

void CameraLevelControl::restoreHitObjectList() {
    seethrough::restore(hitObjectsList, hitObjectsMaterials, hitObjectsListPnt);
}

void CameraLevelControl::initEndDogs(std::int32_t n) {
    engine::SceneObject* group = endDogs.get();
    if (!group || !endDog) {
        engine().log().warning("CameraLevelControl: no celebrating dog or group; the level end shows none");
        return;
    }
    // Bounds the rows read below; a count of 0 or less adds no dogs but still shows the group.
    n = std::clamp(n, 0, kMaxEndDogs);
    for (std::int32_t j = 0; j < n; ++j) {
        // Four numbers per dog: x, y, z and heading. Dog 2 reads entries 8 to 11.
        const auto row = static_cast<std::size_t>(j) * 4;
        engine::SceneObject& dog = engine().instantiate(endDog, &group->transform());
        dog.transform().setLocalPosition(
            engine::Vector3(endDogPositions[row], endDogPositions[row + 1] + 0.1f, endDogPositions[row + 2]));
        dog.transform().setLocalEulerAngles(engine::Vector3(0.0f, endDogPositions[row + 3], 0.0f));
        if (auto* a = dog.getComponent<EndDogAnimations>()) a->animationType = j;
        dog.setActive(true);
    }
    group->transform().setLocalPosition(engine::Vector3(0.0f, 0.0f, nomove ? 0.1f : 0.5f));
    group->setActive(true);
}

// ---- PinchToZoomControl -----------------------------------------------------------------

namespace {

// The camera this component zooms: its own object's, else the main camera.
engine::Camera* zoomCamera(engine::Component& c) {
    if (auto* own = c.sceneObject().getComponent<engine::Camera>()) return own;
    return engine::Camera::main(c.engine());
}

}  // namespace

void PinchToZoomControl::update() {
    engine::Engine& e = engine();
    pos = engine::Vector3(e.input().mousePosition(), 0.0f);
    // Letting go ends only the drag: dis and cameraPinchZoom stay, so the camera holds the zoom it
    // reached.
    if (!e.input().getMouseButton(1)) {
        mouseDownRight = false;
    } else if (mouseDownRight) {
        // One pixel to the right is one percent: pressed at 400, the pointer at 450 gives 50, left
        // of 400 gives 0, and from 500 on it stays 100.
        dis = std::clamp(pos.x - px, 0.0f, 100.0f);
    } else {
        e.log().log("init mouse right");
        mouseDownRight = true;
        if (engine::Camera* cam = zoomCamera(*this)) {
            if (e.physics().raycast(cam->screenPointToRay(pos), rhit, engine::Mathf::Infinity)) {
                initPinchToZoom(rhit.point);
                px = pos.x;
            }
        }
    }
    if (cameraPinchZoom) updatePinchToZoom(dis);
}

// Finds the end position by trial: moves the real camera until zoomPoint projects onto the
// screen's centre, notes the position and puts the camera back.
void PinchToZoomControl::initPinchToZoom(const engine::Vector3& zoomPoint) {
    engine::Camera* cam = zoomCamera(*this);
    if (!cam) return;
    engine::Transform& t = cam->transform();
    cameraZoomStart = t.position();
    cameraZoomPoint = zoomPoint;
    cameraPinchZoom = true;
    const float midX = std::floor(static_cast<float>(engine().screen().width()) / 2.0f);
    const float midY = std::floor(static_cast<float>(engine().screen().height()) / 2.0f);
    auto centre = [&](float mid, int axis, const engine::Vector3& dir, float step) {
        const bool beyond = cam->worldToScreenPoint(zoomPoint)[axis] > mid;
        // Steps towards the point until its projection reaches or crosses the middle: from x 900
        // with the middle at 640, right by 0.1 until it is 640 or less. The cap ends a search that
        // never gets there, after 100 units sideways or 10 vertically.
        for (int i = 0; i < 1000; ++i) {
            t.setPosition(t.position() + (beyond ? dir : -dir) * step);
            const float s = cam->worldToScreenPoint(zoomPoint)[axis];
            if (beyond ? s <= mid : s >= mid) break;
        }
    };
    centre(midX, 0, t.right(), 0.1f);
    centre(midY, 1, t.up(), 0.01f);
    cameraZoomEnd = t.position();
    t.setPosition(cameraZoomStart);
}

void PinchToZoomControl::updatePinchToZoom(float amount) {
    engine().log().log(fmt::format("dis = {}", amount));
    engine::Camera* cam = zoomCamera(*this);
    if (!cam) return;
    // At amount 50 the camera is halfway and the field of view is 53.1 - 16.5 = 36.6; at 100 it
    // stands at the end position with 20.1.
    cam->transform().setPosition(cameraZoomStart + (cameraZoomEnd - cameraZoomStart) * amount / 100.0f);
    cam->setFieldOfView(53.1f - 0.33f * amount);
}

}  // namespace Quillon
