#include "content/EndScene.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "content/AreaLight.h"
#include "content/CityProps.h"
#include "content/DogRig.h"
#include "content/Officer.h"
#include "content/ScreenShapeLayout.h"
#include "content/Sounds.h"
#include "content/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/Comfort.h"
#include "motion/DogAnimation.h"
#include "story/EndSceneControl.h"

namespace Quillon::content {

using namespace engine;
namespace n = endSceneNames;

namespace {

constexpr float kTau = 6.2831853f;

// The officer's closing lines. Each ends on an exclamation mark, which
// ends the voice with the line.
constexpr std::array<const char*, 2> kLines{{
    "Well done, detective! Every lost dog is safe at home again. A few stickers are still hiding, so keep "
    "looking. Thank you!",
    "Outstanding work, detective! Every dog is home and every sticker is found. The whole station is proud of "
    "you. Thank you!",
}};

// The camera keeps the whole gathering in view on a narrow screen: the
// field of view widens until the stage's width fits across.
class EndStageFraming : public Behaviour {
public:
    Ref<Camera> camera;
    float wideFieldOfView = 40.0f;  // degrees, vertical, on a 16:9 screen

    void lateUpdate() override {
        Camera* c = camera.get();
        const float w = static_cast<float>(engine().screen().width());
        const float h = static_cast<float>(engine().screen().height());
        if (!c || w <= 0.0f || h <= 0.0f) return;
        const float wide = 16.0f / 9.0f;
        const float aspect = w / h;
        float fov = wideFieldOfView;
        if (aspect < wide) {
            const float halfWidth = std::tan(wideFieldOfView * 0.5f * kTau / 360.0f) * wide;
            fov = 2.0f * std::atan(halfWidth / aspect) * 360.0f / kTau;
        }
        c->setFieldOfView(std::min(fov, 100.0f));
    }
};

// Confetti falling over the lawn for as long as the scene lasts: flat
// coloured bits that flutter down, spinning and swaying, and start again
// above the view once they reach the grass. On the scaled clock.
class EndConfetti : public Behaviour {
public:
    struct Bit {
        Ref<SceneObject> object;
        Vector3 spin{0.0f};  // degrees a second
        float fall = 1.0f;   // metres a second
        float sway = 0.0f;   // phase
        Vector3 turn{0.0f};
    };
    std::vector<Bit> bits;
    float top = 5.5f;
    float bottom = 0.0f;

    void update() override {
        const float dt = engine().time().deltaTime();
        if (dt <= 0.0f) return;
        age_ += dt;
        for (Bit& b : bits) {
            SceneObject* o = b.object.get();
            if (!o) continue;
            Transform& t = o->transform();
            Vector3 p = t.localPosition();
            p.y -= b.fall * dt;
            p.x += 0.35f * std::sin(age_ * 1.7f + b.sway) * dt;
            if (p.y < bottom) p.y += top - bottom;
            t.setLocalPosition(p);
            b.turn += b.spin * dt;
            t.setLocalEulerAngles(b.turn);
        }
    }

private:
    float age_ = 0.0f;
};

// "Tap to go back to the map" once the officer has finished; gone when the
// fade starts.
class EndTapHint : public Behaviour {
public:
    Ref<EndSceneControl> control;
    Ref<CanvasGroup> group;

    void update() override {
        const EndSceneControl* c = control.get();
        CanvasGroup* g = group.get();
        if (!c || !g) return;
        if (!c->finished || c->fadeValue > 0.0f) {
            g->setAlpha(0.0f);
            shown_ = 0.0f;
            return;
        }
        shown_ += engine().time().deltaTime();
        const float in = std::min(1.0f, shown_ * 2.0f);
        // It breathes gently, unless the player asked for less motion.
        const float pulse = comfort::reducedMotion() ? 1.0f : 0.75f + 0.25f * std::sin(shown_ * kTau * 0.6f);
        g->setAlpha(in * pulse);
    }

private:
    float shown_ = 0.0f;
};

// The officers wave hello until the first word, talk while the line is
// said (the control sets their speed from the voice) and stand easy once it
// is done, at full speed again.
class EndOfficerMoods : public Behaviour {
public:
    Ref<EndSceneControl> control;

    void lateUpdate() override {
        const EndSceneControl* c = control.get();
        if (!c) return;
        const bool before = !c->talk.talkOn && !c->finished;
        const bool done = !c->talk.talkOn && c->finished;
        const char* state = before ? officerStates::kRise : done ? officerStates::kIdle : officerStates::kTalk;
        for (const Ref<SceneObject>& officer : c->officers) {
            SceneObject* o = officer.get();
            Animator* a = o ? o->getComponent<Animator>() : nullptr;
            if (!a) continue;
            if (!a->isInState(state)) a->play(state);
            if (before || done) a->setSpeed(1.0f);
        }
    }
};

// On the desktop the keys that press a button or go back (Return, Space,
// Escape, the phone's back key) go on as a tap does, once the line is said.
class EndKeyboardTap : public Behaviour {
public:
    Ref<EndSceneControl> control;

    void update() override {
        EndSceneControl* c = control.get();
        if (!c || !c->finished) return;
        const Input& in = engine().input();
        for (KeyCode k : {KeyCode::Return, KeyCode::Space, KeyCode::Escape, KeyCode::Back})
            if (in.getKeyDown(k)) {
                c->fadeValue = EndSceneControl::kFadeStart;
                return;
            }
    }
};

void buildPark(Engine& e, Transform& stage) {
    for (int x = -2; x <= 2; ++x)
        for (int z = -1; z <= 2; ++z)
            buildProp(e, "grass", "Lawn", 0, &stage)
                .root->transform()
                .setLocalPosition({10.0f * static_cast<float>(x), 0.0f, 10.0f * static_cast<float>(z)});
    struct Placed {
        const char* kind;
        int variant;
        Vector3 at;
        float turn;
    };
    const Placed props[] = {
        {"fountain", 0, {0.0f, 0.0f, 7.0f}, 0.0f},    {"tree", 0, {-6.0f, 0.0f, 6.0f}, 0.0f},
        {"tree", 1, {6.5f, 0.0f, 5.5f}, 40.0f},       {"tree", 2, {-11.0f, 0.0f, 10.0f}, 0.0f},
        {"tree", 0, {11.0f, 0.0f, 11.0f}, 0.0f},      {"bench", 0, {-3.6f, 0.0f, 5.0f}, 0.0f},
        {"bench", 1, {3.6f, 0.0f, 5.0f}, 0.0f},       {"lamp", 0, {-5.2f, 0.0f, 2.5f}, 0.0f},
        {"lamp", 0, {5.2f, 0.0f, 2.5f}, 0.0f},        {"hedge", 0, {-8.0f, 0.0f, 13.0f}, 0.0f},
        {"hedge", 0, {8.0f, 0.0f, 13.0f}, 0.0f},      {"house", 0, {-9.0f, 0.0f, 20.0f}, 0.0f},
        {"shop", 1, {0.0f, 0.0f, 21.0f}, 0.0f},       {"house", 2, {9.0f, 0.0f, 20.0f}, 0.0f},
        {"bush", 0, {-2.4f, 0.0f, 8.5f}, 0.0f},       {"bush", 1, {2.4f, 0.0f, 8.5f}, 0.0f},
    };
    for (const Placed& p : props) {
        const PropParts parts = buildProp(e, p.kind, std::string("Park ") + p.kind, p.variant, &stage);
        if (!parts.root) continue;
        parts.root->transform().setLocalPosition(p.at);
        parts.root->transform().setLocalEulerAngles({0.0f, p.turn, 0.0f});
    }
}

// Every coat of the game's dogs, grown-ups and pups, in two rows facing the
// camera, each celebrating its own way.
void gatherDogs(Engine& e, Transform& stage) {
    // Sit, jump, spin, play bow, roll, look about: the dogs' own actions.
    constexpr std::array<int, 6> kActions{{10, 1, 11, 4, 10, 2}};
    for (int i = 0; i < n::kDogCount; ++i) {
        const bool front = i % 2 == 0;
        const int slot = i / 2;  // 0 to 5 across each row
        DogLook look = dogLook(i);
        look.size = i >= 8 ? 0.42f : (front ? 0.55f : 0.62f);
        DogParts d = buildDog(e, n::kDogPrefix + std::to_string(i + 1), look, &stage);
        const float x = -2.5f + 1.0f * static_cast<float>(slot) + (front ? 0.0f : 0.5f) - 0.25f;
        const float z = front ? -1.6f : -0.4f;
        d.root->transform().setLocalPosition({x, 0.0f, z});
        // Towards the camera, turned to show their sides, every other one
        // the other way.
        const float turn = (slot % 2 == 0) == front ? 40.0f : -40.0f;
        d.root->transform().setLocalEulerAngles({0.0f, 180.0f + turn, 0.0f});
        if (auto* a = d.root->getComponent<Animator>())
            a->setInteger(dogAnimation::kActionType, kActions[static_cast<std::size_t>((i * 5 + 1) % 6)]);
    }
}

void scatterConfetti(Engine& e, Transform& stage) {
    SceneObject& root = e.createObject(n::kConfetti, &stage);
    EndConfetti& confetti = root.addComponent<EndConfetti>();
    const std::array<Color, 6> colours{{Color::rgb8(255, 90, 90), Color::rgb8(255, 200, 50), Color::rgb8(90, 200, 120),
                                        Color::rgb8(80, 160, 255), Color::rgb8(200, 110, 230),
                                        Color::rgb8(255, 150, 60)}};
    std::vector<MaterialPtr> materials;
    for (std::size_t i = 0; i < colours.size(); ++i)
        materials.push_back(Material::create("Confetti " + std::to_string(i), colours[i], ShaderKind::Unlit));
    const MeshPtr mesh = primitives::cube();
    std::minstd_rand rng(1977u);
    std::uniform_real_distribution<float> uni(0.0f, 1.0f);
    for (int i = 0; i < 110; ++i) {
        SceneObject& bit = e.createObject("Confetti Bit", &root.transform());
        bit.addComponent<MeshRenderer>(mesh, materials[static_cast<std::size_t>(i) % materials.size()]);
        bit.transform().setLocalScale({0.09f, 0.05f, 0.005f});
        EndConfetti::Bit b;
        b.object = bit;
        b.spin = {90.0f + 200.0f * uni(rng), 60.0f + 150.0f * uni(rng), 40.0f * uni(rng)};
        b.fall = 0.5f + 0.6f * uni(rng);
        b.sway = kTau * uni(rng);
        b.turn = {360.0f * uni(rng), 360.0f * uni(rng), 0.0f};
        bit.transform().setLocalPosition(
            {-5.5f + 11.0f * uni(rng), confetti.top * uni(rng), -3.5f + 5.0f * uni(rng)});
        bit.transform().setLocalEulerAngles(b.turn);
        confetti.bits.push_back(b);
    }
}

// One of the two thank-you panels, hidden until the control shows it.
SceneObject& thankYouPanel(Engine& e, SceneObject& canvas, const char* name, const std::string& heading,
                           const std::string& badgeText, const std::string& text) {
    Image& card = panel(e, name, canvas, {0.5f, 1.0f}, {0.0f, -170.0f}, {1240.0f, 260.0f}, palette::panel);
    SceneObject& c = card.sceneObject();
    title(e, std::string(name) + " Title", c, heading, {0.5f, 1.0f}, {0.0f, -62.0f}, {1180.0f, 100.0f});
    if (!badgeText.empty())
        badge(e, std::string(name) + " Badge", c, badgeText, kCaptionSize, {0.5f, 1.0f}, {0.0f, -132.0f},
              {560.0f, 48.0f}, palette::gold, palette::ink);
    body(e, std::string(name) + " Text", c, text, {0.5f, 0.0f}, {0.0f, badgeText.empty() ? 80.0f : 50.0f},
         {1160.0f, badgeText.empty() ? 120.0f : 64.0f});
    c.setActive(false);
    return c;
}

// On a screen held upright (1080 units across) the cards narrow and grow
// taller, the heading shrinks a little to fit, and the speech card and its
// hint stand higher over the lawn.
void layOutForScreenShapes(SceneObject& canvas) {
    ScreenShapeLayout& layout = canvas.addComponent<ScreenShapeLayout>();
    auto place = [&](const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, float scale = 1.0f) {
        if (Transform* t = canvas.transform().find(name))
            if (RectTransform* r = t->sceneObject().getComponent<RectTransform>())
                layout.upright(*r, {anchor, position, size, scale});
    };
    const Vector2 top{0.5f, 1.0f}, bottom{0.5f, 0.0f};
    const std::string dogs = n::kAllDogsFoundOnly, all = n::kEverythingFound;
    place(dogs, top, {0.0f, -225.0f}, {1040.0f, 330.0f});
    place(dogs + "/" + dogs + " Title", top, {0.0f, -62.0f}, {1180.0f, 100.0f}, 0.85f);
    place(dogs + "/" + dogs + " Text", bottom, {0.0f, 95.0f}, {980.0f, 160.0f});
    place(all, top, {0.0f, -200.0f}, {1040.0f, 280.0f});
    place(all + "/" + all + " Title", top, {0.0f, -62.0f}, {1180.0f, 100.0f}, 0.85f);
    place(all + "/" + all + " Text", bottom, {0.0f, 60.0f}, {980.0f, 64.0f});
    const std::string card = n::kSpeechCard;
    place(card, bottom, {0.0f, 250.0f}, {1040.0f, 340.0f});
    for (int i = 0; i < static_cast<int>(kLines.size()); ++i)
        place(card + "/Officer Line " + std::to_string(i), Vector2(0.5f), {0.0f, -10.0f}, {960.0f, 280.0f});
    place(n::kTapHint, bottom, {0.0f, 490.0f}, {620.0f, 60.0f});
}

}  // namespace

const char* endSceneLine(int talkType) {
    return talkType >= 0 && talkType < static_cast<int>(kLines.size()) ? kLines[static_cast<std::size_t>(talkType)]
                                                                       : "";
}

void buildEndScene(Engine& e) {
    // The view: the park from the path, the dogs in front, the fountain
    // behind them. The camera looks along +z and the scene's props face it.
    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0.0f, 1.9f, -8.2f});
    cameraObject.transform().setEulerAngles({9.0f, 0.0f, 0.0f});
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setClearFlags(Camera::ClearFlags::Sky);
    camera.setBackgroundColor(areaLight(0).skyHorizon);
    EndStageFraming& framing = cameraObject.addComponent<EndStageFraming>();
    framing.camera = camera;
    camera.setFieldOfView(framing.wideFieldOfView);
    addSceneLight(e, areaLight(0), 0.0f);

    SceneObject& stage = e.createObject("End Stage");
    buildPark(e, stage.transform());
    gatherDogs(e, stage.transform());
    scatterConfetti(e, stage.transform());

    SceneObject& controlObject = e.createObject(n::kControl);
    EndSceneControl& control = controlObject.addComponent<EndSceneControl>();
    for (const char* name : {n::kOfficerLeft, n::kOfficerRight}) {
        SceneObject& officer = buildOfficer(e, name, &stage.transform());
        const bool left = name == n::kOfficerLeft;
        officer.transform().setLocalPosition({left ? -3.7f : 3.7f, 0.0f, -1.0f});
        // Turned a little towards the dogs.
        officer.transform().setLocalEulerAngles({0.0f, left ? -22.0f : 22.0f, 0.0f});
        control.officers.emplace_back(officer);
    }
    controlObject.addComponent<EndOfficerMoods>().control = control;
    controlObject.addComponent<EndKeyboardTap>().control = control;
    AudioSource& voice = e.createObject(n::kVoice).addComponent<AudioSource>();
    voice.setClip(officerVoice());
    voice.loop = true;
    control.audioTalk = voice;
    // A cheerful tune once, under the officer's words.
    AudioSource& music = e.createObject("End Music").addComponent<AudioSource>();
    music.setClip(sound(Sound::EndMusic));
    music.setVolume(0.45f);
    music.playOnAwake = true;

    SceneObject& canvas = makeCanvas(e, n::kCanvas, 0);
    control.allDogsFoundOnly =
        thankYouPanel(e, canvas, n::kAllDogsFoundOnly, "EVERY DOG IS HOME!", "",
                      "Thank you for playing Where's Zarbo! A few stickers are still out there, if you fancy "
                      "one more look around.");
    control.everythingFound =
        thankYouPanel(e, canvas, n::kEverythingFound, "YOU FOUND EVERYTHING!", "EVERY DOG - EVERY STICKER",
                      "Thank you for playing Where's Zarbo!");

    // The officer's speech card along the bottom: what has been said so far
    // of each line, and the full lines, hidden, that the typing reads.
    Image& speech = panel(e, n::kSpeechCard, canvas, {0.5f, 0.0f}, {0.0f, 155.0f}, {1500.0f, 230.0f}, palette::panel);
    SceneObject& card = speech.sceneObject();
    badge(e, "Officer Name", card, "OFFICER", kCaptionSize, {0.0f, 1.0f}, {150.0f, 0.0f}, {220.0f, 52.0f},
          Color::rgb8(34, 52, 104), Color::white());
    for (int i = 0; i < static_cast<int>(kLines.size()); ++i) {
        const std::string name = "Officer Line " + std::to_string(i);
        control.tutorialTexts.emplace_back(
            body(e, name, card, "", {0.5f, 0.5f}, {0.0f, -6.0f}, {1400.0f, 190.0f}, TextAnchor::MiddleLeft));
        Text& full = body(e, name + " Full", card, kLines[static_cast<std::size_t>(i)], {0.5f, 0.5f}, {0.0f, -6.0f},
                          {1400.0f, 190.0f}, TextAnchor::MiddleLeft);
        full.sceneObject().setActive(false);
        control.tutorialTextsCopy.emplace_back(full);
    }
    SceneObject& hint = badge(e, n::kTapHint, canvas, "Tap to go back to the map", kCaptionSize, {0.5f, 0.0f},
                              {0.0f, 305.0f}, {620.0f, 60.0f}, palette::ink, Color::white());
    EndTapHint& tapHint = hint.addComponent<EndTapHint>();
    tapHint.control = control;
    tapHint.group = hint.addComponent<CanvasGroup>();
    tapHint.group->setAlpha(0.0f);

    layOutForScreenShapes(canvas);

    Image& fade = filler(e, n::kFade, canvas).addComponent<Image>();
    fade.setColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    fade.setRaycastTarget(false);
    control.fade = fade;
}

}  // namespace Quillon::content
