#pragma once
// A camera: a perspective (or orthographic) view from its object along the
// object's forward (+z), drawn by the back end in depth order, lowest first.
//
// Screen points are pixels, origin bottom left, y up; their z is the distance
// in front of the camera along its forward. Viewport points are the same with
// x and y in 0..1 over the camera's pixel rectangle. The view space is the
// engine's left-handed frame: x right, y up, z forward.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    // What the camera does to its pixels before drawing: fill them with the
    // background colour, clear only depth (draw over cameras below it), or
    // neither; Sky fills them with the scene environment's sky gradient (the
    // background colour when the scene has no environment).
    enum class ClearFlags { SolidColor, DepthOnly, Nothing, Sky };

    Camera() { wantsUpdate_ = false; }

    // The tag that marks the main camera.
    static constexpr const char* kMainCameraTag = "MainCamera";
    // The first enabled camera, active in the hierarchy, on an object tagged
    // "MainCamera" (in creation order); null when there is none.
    static Camera* main(Engine& engine);
    // Every enabled camera on an active object, lowest depth first (equal
    // depths in creation order): the order the back end draws them in.
    static std::vector<Camera*> allCameras(Engine& engine);

    // Vertical field of view in degrees, kept within 0.01..179.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d);
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d);
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }

    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    bool seesLayer(int layer) const { return (cullingMask_ & Layers::maskOf(layer)) != 0; }
    ClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(ClearFlags f) { clearFlags_ = f; }
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }

    // Draws into this texture instead of the screen when set.
    const TexturePtr& targetTexture() const { return target_; }
    void setTargetTexture(TexturePtr t) { target_ = std::move(t); }
    // The part of the screen (or target) the camera draws to, in 0..1.
    const Rect& rect() const { return viewport_; }
    void setRect(const Rect& r) { viewport_ = r; }
    // That part in pixels.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    // Width over height of the pixel rectangle, unless set by hand.
    float aspect() const;
    void setAspect(float a) { aspectOverride_ = a; }
    void resetAspect() { aspectOverride_ = 0; }

    // Matrices for the renderer (OpenGL clip space, depth -1..1).
    Matrix4 projectionMatrix() const;
    // World to view space (from the object's position and rotation; its
    // scale does not count).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 cameraToWorldMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, unit direction.
    Ray screenPointToRay(const Vector2& screen) const;
    Ray screenPointToRay(const Vector3& screen) const { return screenPointToRay(Vector2(screen)); }
    Ray viewportPointToRay(const Vector2& viewport) const;

    // In the engine's render world while active and enabled.
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderWorld;
    int renderSlot_ = -1;
    // The view-space points on the near and far planes under a viewport point.
    void viewLine(const Vector2& viewport, Vector3& nearPoint, Vector3& farPoint) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = Layers::Everything;
    ClearFlags clearFlags_ = ClearFlags::SolidColor;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
    TexturePtr target_;
    Rect viewport_{0, 0, 1, 1};
    float aspectOverride_ = 0;
};

}  // namespace engine
