#include "services/RateUs.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/NetworkTime.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon {

std::int64_t NetworkTimeSource::networkTimeMillis() const {
    engine::Component* owner = owner_.get();
    if (!owner || !clockOf_) return 0;
    return clockOf_(*owner).networkTimeMillis();
}

void RateUs::init() {
    if (PlayerPrefs::GetInt(keys::RateUsComplete) == 1) return;
    if (!game.connected()) {
        // Without network time the rule below can never let the prompt
        // through; say why once per offer.
        engine().log().warning("Rate us: no front end to read the network time from; the prompt is not shown");
        return;
    }
    const std::int64_t now = game.networkTimeMillis();
    const std::int64_t last = PlayerPrefs::GetLong(keys::rateust);
    if (now - last < kSecondsBetweenShowings) {
        if (now <= 0)
            engine().log().log("Rate us: network time unknown; the prompt is not shown");
        else
            engine().log().log("Rate us: last shown " + std::to_string(now - last) +
                               " s ago; the prompt is not shown");
        return;
    }
    PlayerPrefs::SetLong(keys::rateust, now);
    sceneObject().setActive(true);
    engine().log().log("Rate us: prompt shown at network time " + std::to_string(now));
}

void RateUs::Pressed_RateUs() {
    PlayerPrefs::SetInt(keys::RateUsComplete, 1);
    PlayerPrefs::saveGameOnDevice();
    // The browser layer opens web addresses only; a refused or empty setting
    // costs the player nothing but the page.
    if (storePageUrl.empty() || !engine().application().openURL(storePageUrl))
        engine().log().warning("Rate us: could not open the store page \"" + storePageUrl + "\"");
    sceneObject().setActive(false);
}

void RateUs::Pressed_Never() { PlayerPrefs::SetInt(keys::RateUsComplete, 1); }

void RateUs::Pressed_Later() { PlayerPrefs::SetInt(keys::RateUsComplete, 0); }

}  // namespace Quillon
