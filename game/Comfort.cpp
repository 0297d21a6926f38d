/*
 * Filters the player's comfort options on their way between PlayerPrefs and the engine's display
 * options. Loading, applying and saving share the same two filters, so an unknown text size or
 * quality reaches neither the display nor the save. Reduced motion is not pushed to the engine; it
 * is read from PlayerPrefs on each call.
 */
#include "game/Comfort.h"

#include <algorithm>
#include <iterator>

#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::comfort {

namespace {

// Only exact entries pass: 140 becomes 100, not the nearer 150.
std::int32_t knownTextSize(std::int32_t percent) {
    return std::find(std::begin(kTextSizes), std::end(kTextSizes), percent) != std::end(kTextSizes) ? percent : 100;
}

Quality knownQuality(std::int32_t q) {
    return q >= 0 && q <= static_cast<std::int32_t>(Quality::Low) ? static_cast<Quality>(q) : Quality::Automatic;
}

}  // namespace

Options saved() {
    Options o;
    o.textSize = knownTextSize(PlayerPrefs::GetInt(keys::textsize));
    o.reducedMotion = PlayerPrefs::GetBool(keys::reducedmotion);
    o.highContrast = PlayerPrefs::GetBool(keys::highcontrast);
    o.quality = knownQuality(PlayerPrefs::GetInt(keys::quality));
    return o;
}

void apply(engine::Engine& e, const Options& options) {
    engine::DisplayOptions& d = e.display();
    d.textScale = static_cast<float>(knownTextSize(options.textSize)) / 100.0f;
    d.highContrast = options.highContrast;
    const Quality q = knownQuality(static_cast<std::int32_t>(options.quality));
    d.automaticQuality = q == Quality::Automatic;
    // Medium differs from High only by dropping shadows; Low also halves the scene resolution.
    d.shadows = q == Quality::Automatic || q == Quality::High;
    d.sceneResolution = q == Quality::Low ? 0.5f : 1.0f;
}

void choose(engine::Engine& e, const Options& options) {
    PlayerPrefs::SetInt(keys::textsize, knownTextSize(options.textSize));
    PlayerPrefs::SetBool(keys::reducedmotion, options.reducedMotion);
    PlayerPrefs::SetBool(keys::highcontrast, options.highContrast);
    PlayerPrefs::SetInt(keys::quality, static_cast<std::int32_t>(knownQuality(static_cast<std::int32_t>(options.quality))));
    apply(e, options);
    PlayerPrefs::saveGameOnDevice();
}

std::int32_t nextTextSize(std::int32_t percent) {
    // The filter guarantees a match, so the increment below never starts from the end: 150 wraps
    // to 100, and an unlisted 110 counts as 100 and gives 125.
    const auto* at = std::find(std::begin(kTextSizes), std::end(kTextSizes), knownTextSize(percent));
    return ++at == std::end(kTextSizes) ? kTextSizes[0] : *at;
}

bool reducedMotion() { return PlayerPrefs::GetBool(keys::reducedmotion); }

float motionSeconds(float seconds) { return reducedMotion() ? seconds * 0.4f : seconds; }

}  // namespace Quillon::comfort
