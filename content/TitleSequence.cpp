/*
 * Builds the pack of dogs, the glass and the stage for the title, and moves the dogs while it
 * plays. buildTitlePack creates the objects under one parent and hands them to the lead dog's
 * TitleDogControl, which holds the phase and the run's position. TitleRunMotion sits on the same
 * lead dog and reads that phase and position in each lateUpdate, turning them into places, facings
 * and leg movement for the pack. Control flows one way: the motion writes to the dogs and not back
 * to the controller.
 */
#include "content/TitleSequence.h"

#include "content/DogRig.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "frontend/TitleDogControl.h"
#include "motion/DogAnimation.h"

namespace Quillon::content {

using namespace engine;

namespace {

// The pack's feet: the title dog measures the run (its dogPos), and this
// carries the dogs along it, facing the way they run, with their legs
// running while they go.
class TitleRunMotion : public Behaviour {
public:
    Ref<TitleDogControl> title;

    void lateUpdate() override {
        TitleDogControl* t = title.get();
        if (!t) return;
        // Phases up to and including kRunningOut face +90 degrees and later ones face -90, so this
        // comparison relies on the order of the phase values. A dog waiting between the two runs
        // keeps a facing but gets movement 0.
        const bool out = t->titlePhase <= TitleDogControl::kRunningOut;
        const bool running = t->titlePhase == TitleDogControl::kRunningOut || t->titlePhase == TitleDogControl::kRunningBack;
        const float facing = out ? 90.0f : -90.0f;
        auto carry = [&](SceneObject* dog, float x) {
            if (!dog) return;
            // Just x is replaced, so each dog keeps the height and the z lane that buildTitlePack
            // gave it.
            Vector3 p = dog->transform().localPosition();
            p.x = x;
            dog->transform().setLocalPosition(p);
            dog->transform().setLocalEulerAngles({0.0f, facing, 0.0f});
            if (auto* a = dog->getComponent<Animator>()) a->setFloat(dogAnimation::kMovement, running ? 2.0f : 0.0f);
        };
        carry(&t->sceneObject(), t->dogPos.x);
        carry(t->otherDog1.get(), t->dogPos.x + 0.3f);
        // Until the way back, the joining dogs stay where they were built. With dogPos.x at kTurnX
        // the offsets 0.6 and 1.1 give exactly those places, so they don't jump when the carrying
        // starts.
        if (!out)
            for (std::size_t i = 0; i < t->otherDogs.size(); ++i)
                carry(t->otherDogs[i].get(), t->dogPos.x + 0.6f + 0.5f * static_cast<float>(i));
    }
};

}  // namespace

TitleDogControl& buildTitlePack(Engine& e, Transform& parent, bool inGame) {
    auto runner = [&](const char* name, int look, float z) -> SceneObject& {
        DogLook l = dogLook(look);
        l.size = 0.45f;
        DogParts d = buildDog(e, name, l, &parent);
        d.root->transform().setLocalPosition({TitleDogControl::kStartX, 0.0f, z});
        d.root->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        return *d.root;
    };
    SceneObject& lead = runner("Title Dog", 0, 0.0f);
    TitleDogControl& tdc = lead.addComponent<TitleDogControl>();
    tdc.inGame = inGame;
    tdc.otherDog1 = runner("Title Dog 2", 1, 0.4f);
    // The joining dogs take looks 2 and 3 and lanes -0.4 and -0.7. The runner helper puts them at
    // the start facing out, so place and facing are set again here for the turn, and they stay
    // inactive until they are needed.
    for (int i = 0; i < 2; ++i) {
        SceneObject& d = runner(i == 0 ? "Title Dog 3" : "Title Dog 4", 2 + i, -0.4f - 0.3f * i);
        d.transform().setLocalPosition({TitleDogControl::kTurnX + 0.6f + 0.5f * i, 0.0f, -0.4f - 0.3f * i});
        d.transform().setLocalEulerAngles({0.0f, -90.0f, 0.0f});
        d.setActive(false);
        tdc.otherDogs.emplace_back(d);
    }
    SceneObject& glass = e.createObject("Title Glass", &parent);
    glass.transform().setLocalPosition({TitleDogControl::kStartX - 0.8f, 0.5f, -0.2f});
    // Tips the cylinder's axis from vertical to the parent's z, so its round face looks along z.
    // The handle is a child and its offset is measured in this tipped frame.
    glass.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    glass.addComponent<MeshRenderer>(primitives::cylinder(0.35f, 0.05f, 24),
                                     Material::create("Title Glass", Color::rgb8(190, 230, 255, 150),
                                                      ShaderKind::Transparent));
    SceneObject& rim = e.createObject("Title Glass Handle", &glass.transform());
    // Down and to the right of the lens, in its plane.
    rim.transform().setLocalPosition({0.42f, 0.0f, -0.42f});
    rim.transform().setLocalEulerAngles({0.0f, 45.0f, 90.0f});
    rim.addComponent<MeshRenderer>(primitives::cylinder(0.06f, 0.5f, 12),
                                   Material::create("Title Glass Handle", Color::rgb8(120, 70, 40)));
    tdc.magGlass = glass;

    // The stage the dogs run on, which lights up with the title.
    SceneObject& title = e.createObject("Title Stage", &parent);
    title.transform().setLocalPosition({0.4f, 0.0f, 0.0f});
    title.addComponent<MeshRenderer>(primitives::sphere(0.5f, 24, 8),
                                     Material::create("Title Stage", Color::rgb8(255, 245, 215, 0),
                                                      ShaderKind::Unlit));
    title.transform().setLocalScale({6.0f, 0.02f, 1.6f});
    tdc.titleGraphic = title;
    lead.addComponent<TitleRunMotion>().title = tdc;
    return tdc;
}

}  // namespace Quillon::content
