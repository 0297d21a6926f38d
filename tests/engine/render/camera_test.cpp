// Cameras: the three point conversions, rays through the screen, the
// matrices the renderer draws with, and which camera is the main one.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

void expectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;  // degrees
    float fov;
    int width, height;
    bool orthographic = false;
};

const Pose kPoses[] = {
    {"origin, landscape", {0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
    {"level camera looking down", {3, 12, -20}, {25, 40, 0}, 53.1f, 1920, 1080},
    {"rolled, portrait phone", {-5, 2, 7}, {-10, 200, 30}, 45, 1080, 1920},
    {"magnifier, narrow view", {0.5f, 1, 0}, {5, -75, 0}, 2.1f, 800, 600},
    {"wide, tiny screen", {100, -4, 60}, {80, 10, 0}, 120, 64, 48},
    {"orthographic", {2, 5, -3}, {30, 45, 0}, 60, 1024, 768, true},
};

Camera& makeCamera(Engine& e, const Pose& p) {
    e.screen().setSize(p.width, p.height);
    SceneObject& o = e.createObject(p.name);
    o.transform().setPosition(p.position);
    o.transform().setEulerAngles(p.euler);
    Camera& c = o.addComponent<Camera>();
    c.setFieldOfView(p.fov);
    c.setOrthographic(p.orthographic);
    return c;
}

}  // namespace

TEST(Camera, ConversionsInvertEachOtherOverPosesFieldsOfViewAndScreens) {
    for (const Pose& pose : kPoses) {
        Engine e;
        Camera& cam = makeCamera(e, pose);
        const Transform& t = cam.transform();
        // Screen points across the screen and depth range, and back.
        const Vector2 size(static_cast<float>(pose.width), static_cast<float>(pose.height));
        for (const Vector2 frac : {Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1, 1), Vector2(0.1f, 0.85f)})
            for (const float depth : {0.3f, 1.7f, 12.0f, 300.0f}) {
                const Vector3 screen(frac * size, depth);
                const Vector3 world = cam.screenToWorldPoint(screen);
                const std::string what = std::string(pose.name) + " screen " + std::to_string(frac.x) + "," +
                                         std::to_string(frac.y) + " depth " + std::to_string(depth);
                // z is the distance along the camera's forward.
                EXPECT_NEAR(glm::dot(world - t.position(), t.forward()), depth, depth * 1e-4f) << what;
                expectNear(cam.worldToScreenPoint(world), screen, 0.05f + depth * 1e-4f, what);
                // The world point lies on the ray through the screen point.
                const Ray ray = cam.screenPointToRay(Vector2(screen));
                const Vector3 along = world - ray.origin;
                EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f, 1e-3f * (1 + glm::length(along)))
                    << what;
                EXPECT_GT(glm::dot(along, ray.direction), -1e-3f) << what;
                // Viewport points are the same screen points over the pixel rectangle.
                expectNear(cam.worldToViewportPoint(world), Vector3(frac, depth), 1e-4f + depth * 1e-5f, what);
                expectNear(cam.viewportToWorldPoint(Vector3(frac, depth)), world, 1e-3f * (1 + depth), what);
            }
        // World points in front of the camera, to the screen and back.
        for (const Vector3 local : {Vector3(0, 0, 5), Vector3(1, -2, 10), Vector3(-30, 12, 150)}) {
            const Vector3 world = t.transformPoint(local);
            const Vector3 screen = cam.worldToScreenPoint(world);
            expectNear(cam.screenToWorldPoint(screen), world, 2e-3f * glm::length(local), pose.name);
        }
    }
}

TEST(Camera, RayThroughTheScreenCentrePointsAlongForwardFromTheNearPlane) {
    for (const Pose& pose : kPoses) {
        Engine e;
        Camera& cam = makeCamera(e, pose);
        cam.setNearClipPlane(0.5f);
        const Ray ray = cam.screenPointToRay(Vector2(pose.width * 0.5f, pose.height * 0.5f));
        expectNear(ray.direction, cam.transform().forward(), 1e-5f, pose.name);
        expectNear(ray.origin, cam.transform().position() + cam.transform().forward() * 0.5f, 1e-4f, pose.name);
    }
}

TEST(Camera, KnownProjectionsMatchTheFieldOfViewAndScreen) {
    Engine e;
    e.screen().setSize(1920, 1080);
    Camera& cam = e.createObject("cam").addComponent<Camera>();
    cam.setFieldOfView(90);
    // With a 90 degree view a point as far up as it is ahead sits on the top edge.
    const Vector3 top = cam.worldToScreenPoint({0, 10, 10});
    EXPECT_NEAR(top.x, 960, 1e-3f);
    EXPECT_NEAR(top.y, 1080, 1e-2f);
    EXPECT_NEAR(top.z, 10, 1e-5f);
    // x right on the screen is +x in the world (left-handed, looking along +z).
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 10}).x, 960);
    // A point behind the camera has a negative distance.
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -4}).z, 0);
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.0f / 1080.0f);

    // The renderer's matrices put a point at the near plane at clip depth -1
    // and one at the far plane at +1.
    cam.setNearClipPlane(1);
    cam.setFarClipPlane(100);
    const Matrix4 vp = cam.viewProjectionMatrix();
    const Vector4 n = vp * Vector4(0, 0, 1, 1), f = vp * Vector4(0, 0, 100, 1);
    EXPECT_NEAR(n.z / n.w, -1, 1e-4f);
    EXPECT_NEAR(f.z / f.w, 1, 1e-4f);
}

TEST(Camera, RenderTargetAndViewportSetThePixelRectangle) {
    Engine e;
    e.screen().setSize(1280, 720);
    Camera& cam = e.createObject("magnifier").addComponent<Camera>();
    cam.setTargetTexture(Texture::renderTarget(256, 256, "lens"));
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    EXPECT_FLOAT_EQ(cam.worldToScreenPoint({0, 0, 5}).x, 128);

    cam.setTargetTexture(nullptr);
    cam.setRect({0.5f, 0, 0.5f, 1});  // the right half of the screen
    const Rect r = cam.pixelRect();
    EXPECT_FLOAT_EQ(r.x, 640);
    EXPECT_FLOAT_EQ(r.width, 640);
    EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 5}).x, 960, 1e-3f);
    // The aspect follows the screen when it changes.
    e.screen().setSize(1280, 1280);
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5f);
}

TEST(Camera, MainIsTheFirstEnabledActiveCameraTaggedMainCamera) {
    Engine e;
    EXPECT_EQ(Camera::main(e), nullptr);

    SceneObject& untagged = e.createObject("untagged");
    untagged.addComponent<Camera>().setDepth(-5);
    SceneObject& hidden = e.createObject("hidden");
    hidden.setTag("MainCamera");
    hidden.addComponent<Camera>();
    hidden.setActive(false);
    SceneObject& disabled = e.createObject("disabled");
    disabled.setTag("MainCamera");
    disabled.addComponent<Camera>().setEnabled(false);
    SceneObject& level = e.createObject("level");
    level.setTag("MainCamera");
    Camera& levelCam = level.addComponent<Camera>();
    levelCam.setDepth(2);
    SceneObject& second = e.createObject("second");
    second.setTag("MainCamera");
    Camera& secondCam = second.addComponent<Camera>();
    secondCam.setDepth(1);

    EXPECT_EQ(Camera::main(e), &levelCam);
    hidden.setActive(true);
    EXPECT_EQ(Camera::main(e), hidden.getComponent<Camera>());

    // Every enabled active camera, by depth.
    const auto all = Camera::allCameras(e);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], untagged.getComponent<Camera>());
    EXPECT_EQ(all[1], hidden.getComponent<Camera>());  // depth 0
    EXPECT_EQ(all[2], &secondCam);
    EXPECT_EQ(all[3], &levelCam);

    // Destroyed at the end of the frame: the next one takes over.
    e.destroy(hidden);
    e.step(1 / 60.f);
    EXPECT_EQ(Camera::main(e), &levelCam);
}
