#include "story/EndSceneControl.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/SceneNames.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

namespace {
// The first word appears a second after the scene starts; the voice may
// fall silent in a pause from 1.35 s on.
constexpr float kFirstWordSeconds = 1.0f;
constexpr float kQuietStartSeconds = 1.35f;

engine::Text* textAt(const std::vector<engine::Ref<engine::Text>>& texts, std::int32_t i) {
    if (i < 0 || static_cast<std::size_t>(i) >= texts.size()) return nullptr;
    return texts[static_cast<std::size_t>(i)].get();
}
}  // namespace

void EndSceneControl::start() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::loadGameFromDevice();
    const std::int32_t alldone = PlayerPrefs::GetInt(keys::alldone);
    talkType = alldone == 1 ? 0 : 1;
    if (engine::SceneObject* panel = talkType == 0 ? allDogsFoundOnly.get() : everythingFound.get())
        panel->setActive(true);
    else
        engine().log().warning("End scene: no panel for alldone " + std::to_string(alldone));
    if (!textAt(tutorialTextsCopy, talkType))
        engine().log().warning("End scene: no closing line " + std::to_string(talkType) + ", the officer stays quiet");
    const float now = engine().time().time();
    talk.begin(now);
    talk.talkDelayStart = now + kQuietStartSeconds;
    talk.tutorialDelay = now + kFirstWordSeconds;
}

engine::Text* EndSceneControl::visibleLine() const { return textAt(tutorialTexts, talkType); }

void EndSceneControl::update() {
    engine::Engine& e = engine();
    const float now = e.time().time();
    // A finished line is not typed again: the officer has had their say.
    if (!finished && talk.tutorialDelay < now) {
        if (const engine::Text* full = textAt(tutorialTextsCopy, talkType)) {
            if (talk.typeStep(full->text(), visibleLine(), now, e.log())) finished = true;
        } else {
            finished = true;  // nothing to say: the tap at the end still leads home
        }
    }
    if (e.input().getMouseButtonUp(0) && finished) fadeValue = kFadeStart;
    if (talk.talkOn) talk.runVoice(audioTalk.get(), officers, now);
    if (engine::Image* black = fade.get()) black->setColor(engine::Color(0.0f, 0.0f, 0.0f, fadeValue));
    if (fadeValue >= kFadeEnd && !leaving_) {
        leaving_ = true;
        e.sceneManager().loadScene(names::kFrontEndBuildIndex);
    }
    if (fadeValue > 0.0f) fadeValue += e.time().deltaTime();
}

}  // namespace Quillon
