#include "content/Officer.h"

#include "content/PersonRig.h"

namespace Quillon::content {

// A first officer: one of the game's people in a navy uniform. The officer's
// own rig and voice replace it.
engine::SceneObject& buildOfficer(engine::Engine& e, const std::string& name, engine::Transform* parent) {
    PersonLook look;
    look.shirt = engine::Color::rgb8(40, 60, 120);
    look.trousers = engine::Color::rgb8(30, 40, 80);
    engine::SceneObject& officer = buildPerson(e, name, look, parent);
    if (auto* animator = officer.getComponent<engine::Animator>()) animator->setController(officerController());
    return officer;
}

engine::AnimatorControllerPtr officerController() { return cheerController(); }

engine::AudioClipPtr officerVoice() { return engine::AudioClip::tone("Officer Voice", 2.0f, 220.0f, 0.3f); }

}  // namespace Quillon::content
