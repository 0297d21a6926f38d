#pragma once
// StoreContainerControl: on the store canvas ("Canvas For Store", tagged
// "store"), which comes with the front-end scene and lives for the whole run.
// It holds the two store panels and the front end's starter-offer popup.

#include "economy/StoreControl.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace Quillon {

// A near-square (tablet-shaped) screen: height over width above 0.65. The
// front end and the level's HUD pick the near-square store panel there.
inline bool nearSquareScreen(const engine::Screen& screen) {
    return static_cast<float>(screen.height()) / static_cast<float>(screen.width()) > 0.65f;
}

class StoreContainerControl : public engine::Behaviour {
public:
    StoreContainerControl() { wantsUpdate_ = false; }

    // The wide-screen panel and the near-square one.
    engine::Ref<StoreControl> sc;
    engine::Ref<StoreControl> scIPAD;
    // The front end's starter-offer popup and its countdown label.
    engine::Ref<engine::SceneObject> starterOffer;
    engine::Ref<engine::Text> starterOfferPopupTimer;
    // The no-advert popup the advert controller shows when no rewarded
    // advert is ready.
    engine::Ref<engine::SceneObject> noAdsAvailable;

    // When a second front-end load brings a second canvas, that copy removes
    // itself at the end of the frame; the canvas survives scene loads.
    void awake() override;

    // The panel for this screen's shape.
    StoreControl* panelFor(const engine::Screen& screen) const {
        return nearSquareScreen(screen) ? scIPAD.get() : sc.get();
    }
};

}  // namespace Quillon
