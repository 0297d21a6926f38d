/*
 * Runs a scene that is only a title, a line of text and a way back to the menu.
 * buildPlaceholderScene lays out the camera and canvas and hands the control its title and fade
 * image. The back button saves and sets leaving; update(), which steps the fade every frame, then
 * turns it towards black and loads the front end when it is done.
 */
#include "content/PlaceholderScene.h"

#include "content/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/BlackFade.h"
#include "game/SceneNames.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::content {

using namespace engine;

void PlaceholderSceneControl::start() {
    // A scene starts from the saved file, as every scene controller does.
    PlayerPrefs::DeleteAll();
    // Must follow DeleteAll, which would wipe what was just read.
    PlayerPrefs::loadGameFromDevice();
    engine().log().log(sceneTitle + ": this scene is not built yet");
}

void PlaceholderSceneControl::update() {
    if (fade::step(fadeAlpha, !leaving, engine().time().deltaTime(), fadeImage.get()).finished) {
        leaving = false;
        engine().sceneManager().loadScene(names::kFrontEndBuildIndex);
    }
}

void PlaceholderSceneControl::backToFrontEnd() {
    // A second press during the fade would only save again.
    if (leaving) return;
    PlayerPrefs::SetBool(keys::returnToFrontEnd, true);
    // Saved before the scene changes: a scene that starts as this one does drops what is only in
    // memory, and the flag with it.
    PlayerPrefs::saveGameOnDevice();
    leaving = true;
}

void buildPlaceholderScene(Engine& e, const std::string& title) {
    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.addComponent<Camera>().setBackgroundColor(Color::rgb8(60, 70, 90));

    SceneObject& canvas = makeCanvas(e, "Placeholder Canvas", 0);
    PlaceholderSceneControl& control = canvas.addComponent<PlaceholderSceneControl>();
    control.sceneTitle = title;
    Text& heading = label(e, "Placeholder Title", canvas, title, kTitleSize, {0.5f, 0.5f}, {0.0f, 200.0f},
                          {1400.0f, 120.0f});
    heading.setColor(Color::white());
    heading.setBold(true);
    label(e, "Placeholder Text", canvas, "This scene is on its way.", kBodySize, {0.5f, 0.5f}, {0.0f, 60.0f},
          {1200.0f, 80.0f})
        .setColor(Color::white());
    button(e, "Back Button", canvas, "BACK TO THE MENU", {0.5f, 0.5f}, {0.0f, -120.0f}, {600.0f, 130.0f},
           palette::button, [ref = Ref<PlaceholderSceneControl>(control)] {
               if (PlaceholderSceneControl* c = ref.get()) c->backToFrontEnd();
           });
    Image& fade = filler(e, "Fade", canvas).addComponent<Image>();
    fade.setColor(Color::black());
    // The image lies over the button even when it is clear, so it must let presses through.
    fade.setRaycastTarget(false);
    control.fadeImage = fade;
}

}  // namespace Quillon::content
