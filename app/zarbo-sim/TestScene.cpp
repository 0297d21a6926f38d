/*
 * Builds a small scene in code alone, with no level file, so that input, picking, animation, sound
 * and the interface can be followed through the log. Press handling is split in two: the tap
 * behaviour drops presses that land on the interface and casts a ray into the scenery for the
 * others, while the button's listener handles its own clicks. That listener only switches the
 * animator's state, and the animation set does the turning for as long as the state lasts. The
 * state and parameter names are plain strings shared between the builder, the listener and the
 * animation set, so they must be changed together.
 */
#include "app/zarbo-sim/TestScene.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Ui.h"

namespace zarboSim {

namespace {

using engine::Vector3;

// Taps on the scenery: a ray from the main camera through the tap, and the
// box it hits logs it (taps on the interface are the buttons').
class TapCaster : public engine::Behaviour {
public:
    // Acts only in the frame the button goes down, so a long press logs one line. The interface is
    // asked before the ray is cast, otherwise a click on the Spin button could also log a box
    // behind it.
    void update() override {
        engine::Input& input = engine().input();
        if (!input.getMouseButtonDown(0)) return;
        const engine::Vector2 at = input.mousePosition();
        if (engine().eventSystem().isPointerOverGameObject(at)) return;
        engine::Camera* camera = engine::Camera::main(engine());
        if (!camera) return;
        engine::RaycastHit hit;
        if (engine().physics().raycast(camera->screenPointToRay(at), hit))
            engine().log().log("tapped " + hit.sceneObject->name());
    }
};

// Turns a box about its vertical axis while its animator is in "Spin".
class SpinAnimation : public engine::AnimationSet {
public:
    // The step is scaled by the frame's seconds, so the speed does not depend on the frame rate:
    // with Turns at 1, a frame of 1/60 s adds 1.5 degrees. Each step adds to the current rotation,
    // so a stopped box keeps its angle.
    void apply(engine::Animator& animator, float seconds) override {
        if (animator.isInState("Spin"))
            animator.transform().rotate(Vector3(0, 90.0f * seconds * animator.getFloat("Turns"), 0), false);
    }
};

// Logs what happens to the application, and quits on Escape.
class SceneWatcher : public engine::Behaviour {
public:
    void start() override {
        engine().log().log(fmt::format("test scene started, screen {}x{}", engine().screen().width(),
                                       engine().screen().height()));
    }
    void update() override {
        if (engine().input().getKeyDown(engine::KeyCode::Escape)) {
            engine().log().log("escape pressed, quitting");
            engine().application().quit();
        }
    }
    void onApplicationPause(bool paused) override {
        engine().log().log(paused ? "application paused" : "application resumed");
    }
    void onApplicationFocus(bool focused) override {
        engine().log().log(focused ? "application focused" : "application lost focus");
    }
};

}  // namespace

void buildTestScene(engine::Engine& e) {
    auto& camera = e.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 2, -8});
    camera.transform().lookAt(Vector3(0, 0, 0));
    camera.addComponent<engine::Camera>();
    camera.addComponent<engine::AudioListener>();

    e.createObject("Watcher").addComponent<SceneWatcher>();
    e.createObject("Taps").addComponent<TapCaster>();

    auto spin = std::make_shared<engine::AnimatorController>("Spinner");
    spin->addState("Idle").addState("Spin").addFloat("Turns", 1.0f).setAnimationSet(std::make_shared<SpinAnimation>());

    const engine::MeshPtr cube = engine::primitives::cube();
    const engine::Color colours[] = {engine::Color::rgb8(200, 60, 50), engine::Color::rgb8(60, 140, 200),
                                     engine::Color::rgb8(230, 180, 40)};
    engine::Animator* spinner = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto& box = e.createObject("Box " + std::to_string(i + 1));
        // The boxes stand at x = -3, 0 and 3, so the camera looks straight at the middle one.
        box.transform().setPosition({-3.0f + 3.0f * static_cast<float>(i), 0, 0});
        box.addComponent<engine::MeshRenderer>(cube, engine::Material::create(box.name(), colours[i]));
        box.addComponent<engine::BoxCollider>();
        // Only the third box gets an animator; the listener's fixed "Box 3" texts rely on this.
        if (i == 2) spinner = &box.addComponent<engine::Animator>(spin);
    }

    // The interface: a canvas at the screen's own size with one button.
    auto& canvas = e.createObject("Canvas");
    canvas.setLayer(engine::Layers::UI);
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    auto& button = e.createObject("Spin Button", &canvas.transform());
    button.setLayer(engine::Layers::UI);
    // The place is relative to the middle of the bottom edge, so the button stays centred at other
    // widths: on a 1920 wide screen it covers 860 to 1060.
    button.addComponent<engine::RectTransform>().place({0.5f, 0.0f}, {0, 80}, {200, 80});
    auto& face = button.addComponent<engine::Image>();
    face.setColor(engine::Color::rgb8(240, 140, 40));
    auto& click = button.addComponent<engine::Button>();
    auto& label = e.createObject("Label", &button.transform());
    label.setLayer(engine::Layers::UI);
    label.addComponent<engine::RectTransform>().stretch();
    auto& text = label.addComponent<engine::Text>();
    text.setText("Spin");
    text.setFontSize(32);
    text.setAlignment(engine::TextAnchor::MiddleCenter);
    // The label covers the whole button, so it is kept out of pointer hits and leaves them to the
    // button's image.
    text.setRaycastTarget(false);
    auto& sound = button.addComponent<engine::AudioSource>();
    sound.setClip(engine::AudioClip::tone("click", 0.05f, 880.0f));

    // The listener holds references it can test instead of bare pointers, because the box or the
    // sound may be gone when a click comes. The log is a plain pointer, so the listener must not
    // outlive the engine.
    engine::Ref<engine::Animator> spinnerRef(spinner);
    engine::Ref<engine::AudioSource> soundRef(sound);
    engine::Log* log = &e.log();
    click.onClick.addListener([spinnerRef, soundRef, log] {
        log->log("clicked Spin button");
        if (engine::AudioSource* s = soundRef.get()) s->playOneShot(s->clip());
        engine::Animator* a = spinnerRef.get();
        if (!a) return;
        // Read before play() changes the state, since the log line below needs the same answer.
        const bool start = !a->isInState("Spin");
        a->play(start ? "Spin" : "Idle");
        log->log(start ? "Box 3 spins" : "Box 3 stops");
    });
}

}  // namespace zarboSim
