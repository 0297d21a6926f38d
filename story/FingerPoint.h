#pragma once
// The pointing fingers of the interface: FingerPoint sways its image from
// side to side (40 pixels either way, a cycle every 0.9 seconds), as a hint
// to drag; FingerTap dips its image like a finger tapping, once every 1.2
// seconds, and sends a ring out from under the fingertip at each tap.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Types.h"
#include "engine/ui/Ui.h"

namespace Quillon {

class FingerPoint : public engine::Behaviour {
public:
    float piOver180 = 0.017453292f;
    float pulse = 0.0f;  // degrees of the sway
    engine::Vector2 startPos{0.0f};

    void start() override;
    void update() override;
};

class FingerTap : public engine::Behaviour {
public:
    // The ring under the fingertip (set in the scene).
    engine::Ref<engine::Image> tapPoint;
    float piOver180 = 0.017453292f;
    float rot = 0.0f;  // degrees of the tap cycle
    float tapScale = 1.0f;
    float tapPointAlpha = 1.0f;

    void update() override;

private:
    void spreadRing(engine::Image& ring, float dt);
};

}  // namespace Quillon
