#pragma once
// A window of the interface onto what a camera sees: the level-complete
// popup's dog, the level select's area dog. The camera draws into a texture
// the size of the screen, into the part of it where the window lies on the
// screen, and the window shows that part; so the camera's own screen-point
// ray goes through the pointer onto what it shows, and that shows inside
// the window, above the scene and under whatever the interface draws after
// the window. A stage (the objects only this camera looks at) shows and
// hides with the window.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"

namespace Quillon::content {

class CameraWindow : public engine::Behaviour {
public:
    engine::Ref<engine::Image> window;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SceneObject> stage;
    // Above 0: the camera shows things at the size a camera of this field
    // of view would over the whole screen (its own view is cut down to the
    // window's share of the screen's height).
    float screenFieldOfView = 0.0f;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    // Matches the camera's target, its rectangle and the window's picture
    // to the window's place on the screen now.
    void fit();

private:
    engine::Rect fitted_{};
    int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace Quillon::content
