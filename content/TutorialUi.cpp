#include "content/TutorialUi.h"

#include <algorithm>

#include "content/CameraWindow.h"
#include "content/LevelPictures.h"
#include "content/Officer.h"
#include "content/UiBuild.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/SceneNames.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "story/FingerPoint.h"
#include "story/TutorialControl.h"

namespace Quillon::content {

using namespace engine;
namespace n = tutorialUiNames;

namespace {

// The officer's stand, far below the level where no level camera looks.
constexpr Vector3 kOfficerStagePosition{0.0f, -5000.0f, 0.0f};
// The officer's window, bottom left beside the text panel, and the panel.
constexpr Vector2 kOfficerWindowPosition{-650.0f, 300.0f};
constexpr Vector2 kOfficerWindowSize{440.0f, 600.0f};
constexpr Vector2 kPanelPosition{170.0f, 200.0f};
constexpr Vector2 kPanelSize{1160.0f, 300.0f};

// Each lesson's first phase, by level.
constexpr std::array<std::int32_t, 3> kFirstPhase = {TutorialControl::kFirstLessonPhase,
                                                     TutorialControl::kSecondLessonPhase,
                                                     TutorialControl::kThirdLessonPhase};

Image& picture(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
               Vector2 size, SpritePtr sprite) {
    Image& image = panel(e, name, parent, anchor, position, size, Color::white());
    image.setSprite(std::move(sprite));
    image.setPreserveAspect(true);
    image.setRaycastTarget(false);
    return image;
}

// The officer on a stand of its own, seen by a camera that draws into a
// window of the overlay. Returns the officer.
SceneObject& buildOfficerWindow(Engine& e, SceneObject& overlay, TutorialControl& tc) {
    SceneObject& stage = e.createObject("Tutorial Officer Stage");
    stage.transform().setPosition(kOfficerStagePosition);
    SceneObject& officer = buildOfficer(e, n::kOfficer, &stage.transform());
    tc.tutorialOfficers.push_back(officer);
    tc.officers.push_back(officer);
    // The panels after the first lend the officer their moves.
    for (int p = 1; p < 3; ++p) {
        SceneObject& lender = e.createObject("Tutorial Officer Moves " + std::to_string(p + 1), &stage.transform());
        lender.addComponent<Animator>(officerController());
        lender.setActive(false);
        tc.tutorialOfficers.push_back(lender);
    }

    SceneObject& cameraObject = e.createObject("Tutorial Officer Camera", &stage.transform());
    cameraObject.transform().setLocalPosition({0.0f, 1.0f, -4.6f});
    cameraObject.transform().lookAt(stage.transform().position() + Vector3(0.0f, 0.9f, 0.0f));
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(30.0f);
    camera.setNearClipPlane(0.1f);
    camera.setFarClipPlane(20.0f);
    camera.setDepth(6.0f);
    camera.setCullingMask(Layers::maskOf(kOfficerLayer));
    camera.setBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));  // clear around the officer
    stage.setLayerRecursively(kOfficerLayer);
    stage.setActive(false);

    Image& window = panel(e, n::kOfficerWindow, overlay, {0.5f, 0.0f}, kOfficerWindowPosition, kOfficerWindowSize,
                          Color::white());
    window.setRaycastTarget(false);
    CameraWindow& view = window.sceneObject().addComponent<CameraWindow>();
    view.window = window;
    view.camera = camera;
    view.stage = stage;
    return officer;
}

// A finger that taps on a HUD button, and the ring it sends out, carried by
// the button's call-out so that they come and go with it.
void pointAtButton(Engine& e, SceneObject& callout, const std::string& name, Vector2 finger, Vector2 button) {
    Image& ring = picture(e, name + " Ring", callout, Vector2(0.5f), button, {110.0f, 110.0f}, tapRingPicture());
    ring.sceneObject().setActive(false);
    Image& hand = picture(e, name, callout, Vector2(0.5f), finger, {100.0f, 100.0f}, fingerPicture());
    if (auto* r = hand.sceneObject().getComponent<RectTransform>()) r->setPivot({0.5f, 1.0f});
    hand.sceneObject().addComponent<FingerTap>().tapPoint = ring;
}

void moveTo(const Ref<SceneObject>& o, Vector2 position) {
    if (SceneObject* s = o.get())
        if (auto* r = s->getComponent<RectTransform>()) r->setAnchoredPosition(position);
}

// The HUD's call-outs stand clear of the buttons, and a finger taps each button.
void dressCallouts(Engine& e, HUDControl& hud) {
    // HUD places (anchored to its top right): the glass button at (-300,
    // -85), the hint button at (-110, -85); both 140 across.
    constexpr Vector2 glassCallout{-560.0f, -230.0f}, hintsCallout{-340.0f, -300.0f};
    moveTo(hud.magTutorial, glassCallout);
    moveTo(hud.hintsTutorial, hintsCallout);
    if (SceneObject* m = hud.magTutorial.get())
        pointAtButton(e, *m, n::kGlassFinger, Vector2(-300.0f, -160.0f) - glassCallout,
                      Vector2(-300.0f, -85.0f) - glassCallout);
    if (SceneObject* h = hud.hintsTutorial.get()) {
        // The hint step clears it through its opacity once a hint runs.
        h->addComponent<CanvasGroup>().setBlocksRaycasts(false);
        pointAtButton(e, *h, n::kHintsFinger, Vector2(-110.0f, -160.0f) - hintsCallout,
                      Vector2(-110.0f, -85.0f) - hintsCallout);
    }
}

}  // namespace

const std::array<std::string, 3>& lessonLines(int level) {
    static const std::array<std::array<std::string, 3>, 3> lines = {{
        // Looking around, then tapping a dog.
        {"Hello, I'm Officer Pip! Some dogs have run off around town. Drag your finger on the screen to look around.",
         "Great! Now look for a lost dog, and tap it when you spot it.",
         "Well done, you found one! Find the others the same way. Touch the screen to carry on."},
        // The glass, then a hint.
        {"Some dogs hide very well. Tap the glass button, drag the glass over the town, then tap the button again to "
         "put it away.",
         "Stuck? Tap the hint button, and I'll show you where a dog is hiding. Then tap the dog!",
         "That hint was free while you learn. From now on, each hint uses one of yours. Good luck!"},
        // Stickers.
        {"Stickers hide in every town too. Can you see the pizza sign? Tap it to take the sticker!",
         "Lovely! Your stickers go into your sticker book. Touch the screen to carry on.",
         ""},
    }};
    return lines[static_cast<std::size_t>(std::clamp(level, 0, 2))];
}

TutorialControl& buildTutorial(Engine& e, int level, Control& control) {
    SceneObject& holder = e.createObject(names::kTutorialControlName);
    TutorialControl& tc = holder.addComponent<TutorialControl>();
    tc.control = control;
    tc.tutorialPhase = kFirstPhase[static_cast<std::size_t>(std::clamp(level, 0, 2))];

    AudioSource& voice = holder.addComponent<AudioSource>();
    voice.setClip(officerVoice());
    voice.loop = true;
    tc.audioTalk = voice;

    // Above the HUD and its popups, under the store and the fade.
    SceneObject& canvas = makeCanvas(e, n::kCanvas, 1);
    SceneObject& overlay = filler(e, n::kOverlay, canvas);
    CanvasGroup& fade = overlay.addComponent<CanvasGroup>();
    fade.setAlpha(0.0f);
    // The player works the level through the lesson: no press is the overlay's.
    fade.setBlocksRaycasts(false);
    fade.setInteractable(false);
    tc.tutorialFade = fade;

    buildOfficerWindow(e, overlay, tc);

    const std::array<std::string, 3>& lines = lessonLines(level);
    for (int p = 0; p < 3; ++p) {
        Image& card = panel(e, n::kPanel + std::to_string(p + 1), overlay, {0.5f, 0.0f}, kPanelPosition, kPanelSize,
                            palette::panel);
        card.setRaycastTarget(false);
        Text& text = body(e, n::kPanel + std::to_string(p + 1) + " Text", card.sceneObject(),
                          lines[static_cast<std::size_t>(p)], Vector2(0.5f), Vector2(0.0f),
                          kPanelSize - Vector2(90.0f, 70.0f), TextAnchor::UpperLeft);
        text.setRaycastTarget(false);
        card.sceneObject().setActive(false);
        tc.tutorialTextPanels.push_back(card.sceneObject());
        tc.tutorialTexts.push_back(text);
    }

    // The first lesson's finger sways over the middle of the screen: drag.
    // The later lessons point at the HUD's buttons instead.
    if (level == 0) {
        Image& finger =
            picture(e, n::kFinger, overlay, Vector2(0.5f), {0.0f, 80.0f}, {150.0f, 150.0f}, fingerPicture());
        finger.sceneObject().setActive(false);
        tc.tutorialFinger = finger.sceneObject();
    }

    if (HUDControl* hud = control.hudcontrol.get()) dressCallouts(e, *hud);
    overlay.setActive(false);
    control.tutorialControl = tc;
    return tc;
}

}  // namespace Quillon::content
