// The level controller's camera work: the drag pan with its walls and height
// limits, the flight to a dog hidden behind a door, and the see-through list
// of the hint flight.

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "game/Comfort.h"
#include "game/Layers.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelSupport.h"
#include "level/ObjectsToFindControl.h"

namespace Quillon {

namespace {

constexpr float kWallCastLength = 100.0f;
constexpr float kPushBackStep = 0.01f;
constexpr int kPushBackSteps = 1000;
// The hidden-dog flight stops this far short of its point.
constexpr float kZoomShortOf = 12.0f;
constexpr float kZoomSmoothTime = 0.25f;
// Reduced motion: the same flight, shorter.
float zoomSmoothTime() { return comfort::motionSeconds(kZoomSmoothTime); }
constexpr float kZoomHomeDistance = 0.1f;
constexpr float kZoomStepOneSeconds = 2000.0f;

}  // namespace

void Control::pushBackFromWall(int layer, const engine::Vector3& towardsWall) {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    engine::Physics& physics = engine().physics();
    auto clear = [&] {
        // A cast that hits nothing counts as a wall at distance 0.
        const bool hit =
            physics.raycast(t.position(), towardsWall, rhit, kWallCastLength, engine::Layers::maskOf(layer));
        return hit && rhit.distance >= kWallDistance;
    };
    if (clear()) return;
    for (int i = 0; i < kPushBackSteps; ++i) {
        t.setPosition(t.position() - towardsWall * kPushBackStep);
        mouseDown = false;  // the next frame starts a new drag from here
        if (clear()) return;
    }
}

void Control::panCamera(float dx, float dy) {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const engine::Vector3 right = t.right();
    // Sideways from where the drag began; the height is the camera's own,
    // which the vertical step below changes frame by frame.
    engine::Vector3 sideways = mouseStart + right * (dx * kPanUnitsPerPixel);
    sideways.y = t.position().y;
    t.setPosition(sideways);
    pushBackFromWall(layers::kLeftWall, -right);
    pushBackFromWall(layers::kRightWall, right);
    engine::Vector3 p = t.position();
    const float lower = clc ? clc->cameraLimitLower : 6.0f;
    const float upper = clc ? clc->cameraLimitUpper : 10.5f;
    p.y = std::clamp(p.y + dy * kPanUnitsPerPixel, lower, upper);
    t.setPosition(p);
}

void Control::initZoomCameraForHiddenObject(const engine::Vector3& zoomPoint) {
    // The flight comes back to where the player had the camera: during a
    // hint that is where the hint took it from, not the dog it flew to.
    if (tapToZoomActive == 0 && mainCamera)
        cameraZoomStart = hintActive > 0 ? hintCameraStartPos : mainCamera->transform().position();
    const engine::Vector3 towards = zoomPoint - cameraZoomStart;
    const float length = glm::length(towards);
    const engine::Vector3 unit = length > 0.0f ? towards / length : engine::Vector3(0.0f);
    cameraZoomEnd = zoomPoint - unit * kZoomShortOf;
    hiddenObjectZoom = true;
    tapToZoomActive = 1;
    tapToZoomTimer = engine().time().time() + kZoomStepOneSeconds;
}

void Control::updateZoomCamera() {
    engine::Camera* cam = mainCamera.get();
    if (!cam || tapToZoomActive == 0) return;
    const float dt = engine().time().deltaTime();
    engine::Transform& t = cam->transform();
    if (tapToZoomActive == 1) {
        if (dt > 0.0f) t.setPosition(engine::Mathf::smoothDamp(t.position(), cameraZoomEnd, hintDogt, zoomSmoothTime(), dt));
        if (tapToZoomTimer < engine().time().time()) tapToZoomActive = 2;
        return;
    }
    if (dt > 0.0f) t.setPosition(engine::Mathf::smoothDamp(t.position(), cameraZoomStart, hintDogt, zoomSmoothTime(), dt));
    const bool home = glm::distance(t.position(), cameraZoomStart) < kZoomHomeDistance;
    if (home) tapToZoomActive = 0;
    // The glass button is put away for the flight back and returns with the
    // camera, in a level that has the glass.
    if (hudcontrol) level::setShown(hudcontrol->magBackButton, home && glassAllowed());
    hiddenObjectZoom = false;
}

void Control::endHiddenDogZoom() {
    if (ObjectsToFindControl* o = otfc()) o->endCameraZoom();
    // A dog behind a door that a hint showed also started the flight to its
    // door; with the catalogue's zoom over, that flight comes home too, or
    // the camera would stay at the door with every drag refused.
    endDoubleTapZoom();
}

void Control::endDoubleTapZoom() {
    if (tapToZoomActive > 0) tapToZoomActive = 2;
}

void Control::addToHitObjectList(engine::SceneObject& t) {
    seethrough::add(hitObjectsList, hitObjectsMaterials, hitObjectsListPnt, t, otrans);
}

void Control::restoreHitObjectList() { seethrough::restore(hitObjectsList, hitObjectsMaterials, hitObjectsListPnt); }

}  // namespace Quillon
