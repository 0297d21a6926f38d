#include "content/ComfortRowsUi.h"

#include "content/UiBuild.h"
#include "frontend/ComfortRows.h"

namespace Quillon::content {

using namespace engine;
namespace n = comfortNames;

void buildComfortRows(Engine& e, SceneObject& card, Vector2 topLeft) {
    ComfortRows& rows = card.addComponent<ComfortRows>();
    const float width = kComfortRowsSize.x;
    const Vector2 buttonSize{width, 150.0f};
    const float x = topLeft.x + width / 2.0f;
    // The quality's choice says what it does on a second line, in the
    // caption size, so that both lines fit at the largest text size.
    Button& textSize = button(e, n::kTextSizeButton, card, ComfortRows::textSizeText(100), Vector2(0.5f),
                              {x, topLeft.y - 75.0f}, buttonSize, palette::quiet,
                              on(rows, [](ComfortRows& r) { r.nextTextSize(); }));
    Button& quality = button(e, n::kQualityButton, card, ComfortRows::qualityText(comfort::Quality::Automatic),
                             Vector2(0.5f), {x, topLeft.y - 250.0f}, buttonSize, palette::quiet,
                             on(rows, [](ComfortRows& r) { r.nextQuality(); }));
    rows.textSizeLabel = textSize.sceneObject().getComponentInChildren<Text>(true);
    rows.qualityLabel = quality.sceneObject().getComponentInChildren<Text>(true);
    if (Text* t = rows.qualityLabel.get()) t->setFontSize(32);

    // The switches as the card's other switches are: a box and its words.
    Toggle& motion = toggle(e, n::kReducedMotionToggle, card, "Reduced motion", Vector2(0.5f),
                            {topLeft.x + 40.0f, topLeft.y - 400.0f});
    motion.onValueChanged.addListener([ref = Ref<ComfortRows>(rows)](bool isOn) {
        if (ComfortRows* r = ref.get()) r->setReducedMotion(isOn);
    });
    rows.reducedMotionToggle = motion;
    Toggle& contrast = toggle(e, n::kHighContrastToggle, card, "High contrast", Vector2(0.5f),
                              {topLeft.x + 40.0f, topLeft.y - 520.0f});
    contrast.onValueChanged.addListener([ref = Ref<ComfortRows>(rows)](bool isOn) {
        if (ComfortRows* r = ref.get()) r->setHighContrast(isOn);
    });
    rows.highContrastToggle = contrast;
}

}  // namespace Quillon::content
