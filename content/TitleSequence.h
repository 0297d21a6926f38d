#pragma once
// The title sequence's pack, shared by the front end and the first level: a
// dog runs out with the magnifying glass behind it, another dog runs with
// it, two more join in at the turn, and the pack runs back over a stage that
// lights up with the title. The title dog's component (TitleDogControl)
// drives it; the caller sets what differs between the two scenes (the
// background, the interface, the camera).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace Quillon {
class TitleDogControl;
}

namespace Quillon::content {

// Takes the title's own objects (its camera, its pack, its backdrop) away
// whenever the title is not playing: at once when the scene skips it, and
// once play begins. Made before the pack, it starts before the title dog
// does, so a skipped title never runs at all.
class TitleSequenceGuard : public engine::Behaviour {
public:
    std::function<bool()> playing;
    std::vector<engine::Ref<engine::SceneObject>> parts;

    void start() override { update(); }
    void update() override {
        if (playing && playing()) return;
        for (const engine::Ref<engine::SceneObject>& p : parts)
            if (engine::SceneObject* o = p.get()) o->setActive(false);
    }
};

// Builds the pack under `parent` (in front of the camera that shows it) and
// returns the title dog's component with its dogs, glass and title graphic
// set. `inGame`: the sequence runs over a level.
TitleDogControl& buildTitlePack(engine::Engine& e, engine::Transform& parent, bool inGame);

}  // namespace Quillon::content
