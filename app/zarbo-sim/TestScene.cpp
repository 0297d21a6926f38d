#include "app/zarbo-sim/TestScene.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"

namespace zarboSim {

namespace {

using engine::Rect;
using engine::Vector3;

// Something on screen that a tap or a click lands on.
class ScreenTarget : public engine::Behaviour {
public:
    Rect area;

protected:
    bool pointerInside() const { return area.contains(engine().input().mousePosition()); }
};

// A box that logs every tap on it.
class TapLogger : public ScreenTarget {
public:
    void update() override {
        if (engine().input().getMouseButtonDown(0) && pointerInside()) engine().log().log("tapped " + name());
    }
};

// A press and a release over the same button is a click.
class ScreenButton : public ScreenTarget {
public:
    std::string label;
    std::function<void()> onClick;

    void update() override {
        engine::Input& input = engine().input();
        if (input.getMouseButtonDown(0)) pressed_ = pointerInside();
        if (input.getMouseButtonUp(0)) {
            if (pressed_ && pointerInside()) {
                engine().log().log("clicked " + label + " button");
                if (auto* sound = sceneObject().getComponent<engine::AudioSource>())
                    sound->playOneShot(sound->clip());
                if (onClick) onClick();
            }
            pressed_ = false;
        }
    }

private:
    bool pressed_ = false;
};

// Turns a box about its vertical axis while its animator is in "Spin".
class SpinAnimation : public engine::AnimationSet {
public:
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
    camera.addComponent<engine::AudioListener>();

    e.createObject("Watcher").addComponent<SceneWatcher>();

    auto spin = std::make_shared<engine::AnimatorController>("Spinner");
    spin->addState("Idle").addState("Spin").addFloat("Turns", 1.0f).setAnimationSet(std::make_shared<SpinAnimation>());

    engine::Animator* spinner = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto& box = e.createObject("Box " + std::to_string(i + 1));
        box.transform().setPosition({-3.0f + 3.0f * static_cast<float>(i), 0, 0});
        auto& target = box.addComponent<TapLogger>();
        target.area = {240.0f + 320.0f * static_cast<float>(i), 300, 160, 160};
        if (i == 2) spinner = &box.addComponent<engine::Animator>(spin);
    }

    auto& button = e.createObject("Spin Button");
    auto& click = button.addComponent<ScreenButton>();
    click.area = {540, 40, 200, 80};
    click.label = "Spin";
    button.addComponent<engine::AudioSource>().setClip(engine::AudioClip::tone("click", 0.05f, 880.0f));
    engine::Ref<engine::Animator> spinnerRef(spinner);
    engine::Log* log = &e.log();
    click.onClick = [spinnerRef, log] {
        engine::Animator* a = spinnerRef.get();
        if (!a) return;
        const bool start = !a->isInState("Spin");
        a->play(start ? "Spin" : "Idle");
        log->log(start ? "Box 3 spins" : "Box 3 stops");
    };
}

}  // namespace zarboSim
