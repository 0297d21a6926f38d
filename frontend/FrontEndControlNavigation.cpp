// The front end's navigation: the title's skip, the back key and the quit
// question, and the privacy information's buttons.
#include <string>

#include "economy/StoreContainerControl.h"
#include "economy/StoreControl.h"
#include "engine/core/Engine.h"
#include "frontend/BackKey.h"
#include "frontend/FrontEndControl.h"
#include "frontend/LevelSelect.h"
#include "frontend/TitleDogControl.h"
#include "motion/InterfaceMotion.h"
#include "services/AdsController.h"
#include "state/PlayerPrefs.h"

namespace Quillon {

namespace {

bool showing(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

void setShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* s = o.get()) s->setActive(shown);
}

bool anyChildShown(const engine::SceneObject& o) {
    for (const engine::Transform* child : o.transform().children())
        if (child->sceneObject().activeSelf()) return true;
    return false;
}

// A tap, a click or a key that went down this frame. F11 is the window's
// full-screen switch, not the player's answer to the title.
bool pressedThisFrame(const engine::Input& in) {
    for (const engine::Touch& t : in.touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    for (int b = 0; b < engine::Input::kMouseButtons; ++b)
        if (in.getMouseButtonDown(b)) return true;
    using engine::KeyCode;
    for (KeyCode k : {KeyCode::Escape, KeyCode::Back, KeyCode::Space, KeyCode::Return, KeyCode::Tab,
                      KeyCode::LeftControl, KeyCode::RightControl, KeyCode::A, KeyCode::D, KeyCode::S, KeyCode::W,
                      KeyCode::Plus, KeyCode::Minus, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                      KeyCode::RightArrow, KeyCode::LeftShift, KeyCode::RightShift})
        if (in.getKeyDown(k)) return true;
    return false;
}

}  // namespace

// ---- The title -----------------------------------------------------------------------

bool FrontEndControl::titlePlaying() const { return showing(titleIntro); }

void FrontEndControl::skipTitle() {
    if (!titlePlaying()) return;
    if (TitleDogControl* dog = titleDog.get()) dog->skip();
    // The cover goes with the rest: the menu takes the very next press.
    setShown(titleIntro, false);
    setBackground();
    engine().log().log("Title skipped");
}

void FrontEndControl::navigationStep() {
    engine::Input& in = engine().input();
    if (titlePlaying()) {
        // The title is over once the dogs are done and its cover has faded
        // away; until then it keeps the menu's timed popups back.
        const TitleDogControl* dog = titleDog.get();
        if ((!dog || dog->titlePhase == TitleDogControl::kDone) && !anyChildShown(*titleIntro)) {
            setShown(titleIntro, false);
        } else {
            // The press that skips the title does nothing else: the cover
            // took it before it went.
            if (pressedThisFrame(in)) skipTitle();
            return;
        }
    }
    if (backKeyDown(in)) backKey();
}

// ---- The back key ----------------------------------------------------------------------

void FrontEndControl::backKey() {
    // On the way out to a level the screen is already fading.
    if (leavingScene()) return;
    // A full-screen advert takes the key itself.
    if (const AdsController* a = ads.get(); a && a->advertOnScreen()) return;
    // The store's canvas lies over every other: its popups, then its panels.
    if (StoreContainerControl* c = scc.get()) {
        StoreControl* wide = c->sc.get();
        for (const engine::Ref<engine::SceneObject>& p :
             {c->noAdsAvailable, c->starterOffer, wide ? wide->outOfEnergyFirstTimePopup : engine::Ref<engine::SceneObject>(),
              wide ? wide->outOfEnergyPopup : engine::Ref<engine::SceneObject>()})
            if (showing(p)) {
                setShown(p, false);
                return;
            }
        for (StoreControl* s : {wide, c->scIPAD.get()})
            if (s && s->sceneObject().activeInHierarchy()) {
                s->exitStore();
                return;
            }
    }
    // The quit question lies over the rest of the front end's canvas.
    if (showing(quitQuestion)) {
        stayInGame();
        return;
    }
    for (const BackPanel& p : backPanels) {
        if (!showing(p.panel)) continue;
        if (engine::Button* b = p.close.get())
            b->click();
        else
            setShown(p.panel, false);
        return;
    }
    // The privacy policy is the first screen of the game: there is nothing
    // to go back to.
    if (showing(privacyPolicy)) {
        askToQuit();
        return;
    }
    if (levelSelectShowing()) {
        if (LevelSelect* ls = levelSelect.get()) ls->goBack();
        return;
    }
    askToQuit();
}

void FrontEndControl::askToQuit() {
    if (!quitQuestion) {
        engine().log().warning("FrontEndControl: no quit question in the scene; the back key leaves the game as it is");
        return;
    }
    setShown(quitQuestion, true);
}

void FrontEndControl::quitGame() {
    setShown(quitQuestion, false);
    // Everything is saved as it changes; one more save costs nothing.
    PlayerPrefs::saveGameOnDevice();
    engine().log().log("Quitting from the menu");
    engine().application().quit();
}

void FrontEndControl::stayInGame() { setShown(quitQuestion, false); }

// ---- Privacy -----------------------------------------------------------------------------

void FrontEndControl::tevanorPP() {
    if (!privacyPolicyText) {
        engine().log().warning("FrontEndControl: no privacy policy text in the scene");
        return;
    }
    setShown(privacyPolicyText, true);
}

void FrontEndControl::showPrivacyServiceNote(const char* service) {
    const std::string note = std::string("This build uses no ") + service + ": nothing is sent to one.";
    if (engine::Text* t = privacyServicesNote.get())
        t->setText(note);
    else
        engine().log().warning("FrontEndControl: no place for the note on the " + std::string(service));
    engine().log().log("Privacy: " + note);
}

void FrontEndControl::appsFlyerPP() { showPrivacyServiceNote("attribution service"); }
void FrontEndControl::gaPrivacy() { showPrivacyServiceNote("analytics service"); }
void FrontEndControl::fbPrivacy() { showPrivacyServiceNote("social network"); }

}  // namespace Quillon
