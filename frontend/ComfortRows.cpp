/*
 * Keeps the option rows of a settings card equal to the saved options. A press reads the saved
 * options, changes one field and hands the whole set to comfort::choose, after which the rows are
 * refreshed. The same refresh runs on enabling and on every update, so it writes to a label or
 * switch only when the value differs. No copy of the options is held here; the saved ones are the
 * single source.
 */
#include "frontend/ComfortRows.h"

#include "engine/core/Engine.h"

namespace Quillon {

namespace {

void setText(const engine::Ref<engine::Text>& t, const std::string& text) {
    // An unset label is skipped, and equal text is not written again, since this runs on every
    // update.
    if (engine::Text* label = t.get(); label && label->text() != text) label->setText(text);
}

void setToggle(const engine::Ref<engine::Toggle>& t, bool on) {
    // Set without notification: showing a saved value is not a press, and must not call the
    // handlers that would save it again.
    if (engine::Toggle* toggle = t.get(); toggle && toggle->isOn() != on) toggle->setIsOnWithoutNotify(on);
}

// The button's cycle: automatic, high, medium, low, then automatic again. A value outside the
// enumeration also leads to automatic.
comfort::Quality next(comfort::Quality q) {
    switch (q) {
        case comfort::Quality::Automatic: return comfort::Quality::High;
        case comfort::Quality::High: return comfort::Quality::Medium;
        case comfort::Quality::Medium: return comfort::Quality::Low;
        case comfort::Quality::Low: return comfort::Quality::Automatic;
    }
    return comfort::Quality::Automatic;
}

}  // namespace

std::string ComfortRows::textSizeText(std::int32_t percent) { return "Text size: " + std::to_string(percent) + " %"; }

std::string ComfortRows::qualityText(comfort::Quality quality) {
    switch (quality) {
        case comfort::Quality::Automatic: return "Quality: automatic\n(the game decides)";
        case comfort::Quality::High: return "Quality: high\n(shadows on)";
        case comfort::Quality::Medium: return "Quality: medium\n(no shadows)";
        case comfort::Quality::Low: return "Quality: low\n(no shadows, fewer pixels)";
    }
    // Reached only by a value outside the enumeration; the call ends at once because automatic has
    // its own case.
    return qualityText(comfort::Quality::Automatic);
}

void ComfortRows::choose(const comfort::Options& options) {
    comfort::choose(engine(), options);
    // Refreshes right away, so the press shows without waiting for the next update.
    show();
}

void ComfortRows::nextTextSize() {
    // Starts from the saved options because choose takes the complete set; a fresh Options would
    // reset the other choices.
    comfort::Options o = comfort::saved();
    o.textSize = comfort::nextTextSize(o.textSize);
    choose(o);
    engine().log().log("Text size: " + std::to_string(o.textSize) + "%");
}

void ComfortRows::nextQuality() {
    comfort::Options o = comfort::saved();
    o.quality = next(o.quality);
    choose(o);
    engine().log().log(qualityText(o.quality));
}

void ComfortRows::setReducedMotion(bool on) {
    comfort::Options o = comfort::saved();
    o.reducedMotion = on;
    choose(o);
}

void ComfortRows::setHighContrast(bool on) {
    comfort::Options o = comfort::saved();
    o.highContrast = on;
    choose(o);
}

void ComfortRows::show() {
    const comfort::Options o = comfort::saved();
    setText(textSizeLabel, textSizeText(o.textSize));
    setText(qualityLabel, qualityText(o.quality));
    setToggle(reducedMotionToggle, o.reducedMotion);
    setToggle(highContrastToggle, o.highContrast);
}

void ComfortRows::onEnable() { show(); }

// The save may change under the card (the other panel of the same scene, a
// reload): the rows follow it, as the sound switch does.
void ComfortRows::update() { show(); }

}  // namespace Quillon
