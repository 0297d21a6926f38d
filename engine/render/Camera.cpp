/*
 * Converts points between world, viewport and screen space and builds the matrices for it. Screen
 * conversions go through viewport space using pixelRect, and viewport conversions go through view
 * space using the projection and camera matrices. Nothing is cached, so each call reflects the
 * current transform, target and settings. Enabling and disabling the camera enters it into the
 * render world and takes it out.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/RenderWorld.h"

namespace engine {

Camera* Camera::main(Engine& engine) {
    for (SceneObject* o : engine.findAllWithTag(kMainCameraTag))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) { return engine.renderWorld().camerasByDepth(); }

void Camera::onEnable() { engine().renderWorld().add(*this); }
void Camera::onDisable() { engine().renderWorld().remove(*this); }

// The perspective matrix divides by the tangent of half this angle, so 0 and 180 degrees must stay
// out of reach.
void Camera::setFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f); }

void Camera::setNearClipPlane(float d) { near_ = std::max(d, 1e-4f); }

// Stored unchecked; projectionMatrix keeps it beyond the near plane, so the two planes can be set
// in either order.
void Camera::setFarClipPlane(float d) { far_ = d; }

Rect Camera::pixelRect() const {
    float w, h;
    if (target_) {
        w = static_cast<float>(target_->width());
        h = static_cast<float>(target_->height());
    } else {
        const Screen& s = engine().screen();
        w = static_cast<float>(s.width());
        h = static_cast<float>(s.height());
    }
    // A viewport of (0.5, 0, 0.5, 1) on an 800 by 600 target gives x 400, y 0, width 400, height
    // 600.
    return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
    // Zero means no override, and a negative value is ignored in the same way.
    if (aspectOverride_ > 0) return aspectOverride_;
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
    // The far plane must lie beyond the near one for the matrix to exist.
    const float farPlane = std::max(far_, near_ * 1.001f);
    if (orthographic_) {
        const float h = orthographicSize_, w = orthographicSize_ * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, farPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Vector3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Matrix4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    // Leaves out the object's scale so that this stays the inverse of worldToCameraMatrix.
    return glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
}

Vector3 Camera::screenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::viewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no projection; keep it finite.
    if (std::abs(clip.w) < 1e-12f) clip.w = clip.w < 0 ? -1e-12f : 1e-12f;
    const Vector2 ndc = Vector2(clip) / clip.w;
    // z is the view depth rather than the clip depth, which is what viewportToWorldPoint needs to
    // reverse this. With a perspective camera, a point behind it has negative w and comes out
    // mirrored in x and y, so check z first.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

void Camera::viewLine(const Vector2& viewport, Vector3& nearPoint, Vector3& farPoint) const {
    const Matrix4 inverseProjection = glm::inverse(projectionMatrix());
    // Viewport 0..1 becomes clip -1..1, so the centre 0.5 maps to 0; clip depths -1 and 1 are the
    // near and far planes.
    const Vector2 ndc = viewport * 2.0f - 1.0f;
    const Vector4 n = inverseProjection * Vector4(ndc, -1.0f, 1.0f);
    const Vector4 f = inverseProjection * Vector4(ndc, 1.0f, 1.0f);
    nearPoint = Vector3(n) / n.w;
    farPoint = Vector3(f) / f.w;
}

Vector3 Camera::viewportToWorldPoint(const Vector3& v) const {
    Vector3 n, f;
    viewLine(Vector2(v), n, f);
    // The view-space line through both planes, at view depth v.z.
    const float t = (v.z - n.z) / (f.z - n.z);
    Vector3 view = n + (f - n) * t;
    view.z = v.z;
    return Vector3(cameraToWorldMatrix() * Vector4(view, 1.0f));
}

Vector3 Camera::screenToWorldPoint(const Vector3& s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Ray Camera::viewportPointToRay(const Vector2& viewport) const {
    Vector3 n, f;
    viewLine(viewport, n, f);
    const Matrix4 toWorld = cameraToWorldMatrix();
    const Vector3 origin = Vector3(toWorld * Vector4(n, 1.0f));
    // With w 0 the camera's position does not shift the direction.
    const Vector3 direction = glm::normalize(Vector3(toWorld * Vector4(f - n, 0.0f)));
    return {origin, direction};
}

Ray Camera::screenPointToRay(const Vector2& s) const {
    return viewportPointToRay(Vector2(screenToViewportPoint(Vector3(s, 0.0f))));
}

}  // namespace engine
