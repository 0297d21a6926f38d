#pragma once
// ComfortRows: the rows of the comfort and quality options on a settings
// card (the front end's settings panel and a level's pause panel): the text
// size and the quality, each a button that steps to the next choice, and the
// reduced-motion and high-contrast switches. Every press goes through
// comfort::choose, so the choice is saved and shown at once; while the card
// shows, the rows show the saved values.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Ui.h"
#include "game/Comfort.h"

namespace Quillon {

class ComfortRows : public engine::Behaviour {
public:
    // Set by the scene.
    engine::Ref<engine::Text> textSizeLabel, qualityLabel;
    engine::Ref<engine::Toggle> reducedMotionToggle, highContrastToggle;

    // What the rows' buttons and switches call.
    void nextTextSize();
    void nextQuality();
    void setReducedMotion(bool on);
    void setHighContrast(bool on);

    // The rows' words for a choice.
    static std::string textSizeText(std::int32_t percent);
    static std::string qualityText(comfort::Quality quality);

    void onEnable() override;
    void update() override;

private:
    void choose(const comfort::Options& options);
    // Shows the saved values on the rows.
    void show();
};

}  // namespace Quillon
