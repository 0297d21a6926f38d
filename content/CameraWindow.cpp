/*
 * Keeps a camera's target texture, its viewport and an interface image lined up, so the image
 * shows the part of the screen-sized texture lying under it. Enabling the component shows the
 * stage and fits at once; lateUpdate then calls fit again, which returns early while the window's
 * rectangle and the screen size stay the same.
 */
#include "content/CameraWindow.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Quillon::content {

using namespace engine;

void CameraWindow::onEnable() {
    if (SceneObject* s = stage.get()) s->setActive(true);
    fit();
}

void CameraWindow::onDisable() {
    if (SceneObject* s = stage.get()) s->setActive(false);
}

void CameraWindow::lateUpdate() { fit(); }

void CameraWindow::fit() {
    Image* w = window.get();
    Camera* c = camera.get();
    if (!w || !c) return;
    const Screen& screen = engine().screen();
    const int width = screen.width(), height = screen.height();
    const Rect r = w->screenRect();
    const bool sameSize = width == targetWidth_ && height == targetHeight_ && c->targetTexture();
    if (sameSize && r.x == fitted_.x && r.y == fitted_.y && r.width == fitted_.width && r.height == fitted_.height)
        return;
    // A camera without a target also lands here, so the first fit makes the texture and later size
    // changes resize it.
    if (!sameSize) {
        if (c->targetTexture())
            c->targetTexture()->resize(width, height);
        else
            c->setTargetTexture(Texture::renderTarget(width, height, "Camera Window View"));
        targetWidth_ = width;
        targetHeight_ = height;
    }
    fitted_ = r;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    c->setRect({r.x / fw, r.y / fh, r.width / fw, r.height / fh});
    if (screenFieldOfView > 0.0f) {
        // With 60 degrees and a window half the screen's height: tan 30 is 0.577, halved 0.289,
        // giving a view of about 32 degrees.
        const float half = glm::radians(screenFieldOfView) / 2.0f;
        c->setFieldOfView(glm::degrees(2.0f * std::atan(std::tan(half) * r.height / fh)));
    }
    // The window shows the part of the texture that lies under it.
    w->setSprite(Sprite::create(c->targetTexture(), r, Vector4(0.0f), "Camera Window View"));
    w->setColor(Color::white());
}

}  // namespace Quillon::content
