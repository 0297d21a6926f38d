#pragma once
// EndSceneControl: the end of the game. Once every dog of every level is
// home the front end brings the player here. The officer thanks them in
// one closing line, typed out with the voice, beside the panel that fits
// how much they found ("alldone" 1: every dog; otherwise every dog and every
// sticker too). A tap after the line is complete fades the screen to black
// in a second and goes back to the front end; a tap while the line is still
// being typed does nothing, and a tap during the fade starts it over.

#include <cstdint>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"
#include "story/OfficerTalk.h"

namespace Quillon {

class EndSceneControl : public engine::Behaviour {
public:
    // Every dog and every sticker found.
    engine::Ref<engine::SceneObject> everythingFound;
    // Every dog found, some stickers still out there.
    engine::Ref<engine::SceneObject> allDogsFoundOnly;
    // The officers on stage; their animation follows the voice.
    std::vector<engine::Ref<engine::SceneObject>> officers;
    engine::Ref<engine::AudioSource> audioTalk;
    // The full-screen black of the fade out.
    engine::Ref<engine::Image> fade;
    // What the officer has said so far of line 0 and line 1, and the full
    // lines (the scene writes them; the visible ones start as it sets them).
    std::vector<engine::Ref<engine::Text>> tutorialTexts;
    std::vector<engine::Ref<engine::Text>> tutorialTextsCopy;

    // Which line is spoken: 0 every dog only, 1 everything.
    std::int32_t talkType = 0;
    // The black fade's opacity: 0 until the tap at the end, then 0.1 up.
    float fadeValue = 0.0f;
    // The line is fully shown.
    bool finished = false;
    // The typing and voice state of the talk.
    story::OfficerTalk talk;

    // A tap at the end starts the fade here; the front end loads once it
    // reaches kFadeEnd, a second later.
    static constexpr float kFadeStart = 0.1f;
    static constexpr float kFadeEnd = 1.1f;

    void start() override;
    void update() override;

private:
    engine::Text* visibleLine() const;
    bool leaving_ = false;
};

}  // namespace Quillon
