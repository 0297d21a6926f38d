// The desktop's purchase confirmation drawn by the renderer in a real window,
// against its reference picture: the product, its price, the sentence that
// no payment is taken, and the two buttons, over a dimmed screen.
#include <gtest/gtest.h>

#include <memory>

#include "ReferenceImage.h"
#include "content/PurchasePanel.h"
#include "content/UiBuild.h"
#include "economy/Products.h"
#include "platform/desktop/DesktopApp.h"
#include "tests/platform/desktop/TestWindow.h"

namespace {

TEST(PurchasePanelPicture, TheConfirmationMatchesItsReference) {
    engine::Engine e;
    std::string error;
    auto app = desktoptest::openTestWindow(e, 960, 540, error);
    ASSERT_TRUE(app) << error;
    // Something under the panel, so that the dimmed backdrop shows.
    e.sceneManager().addScene("Under", [](engine::Engine& en) {
        engine::SceneObject& canvas = Quillon::content::makeCanvas(en, "Under Canvas", 0);
        Quillon::content::filler(en, "Under Sky", canvas)
            .addComponent<engine::Image>()
            .setColor(engine::Color::rgb8(120, 190, 230));
        Quillon::content::label(en, "Under Text", canvas, "Store", Quillon::content::kTitleSize, {0.5f, 1.0f},
                                {0.0f, -80.0f}, {900.0f, 100.0f});
    });
    e.loadSceneNow(0);
    auto layer = std::make_shared<Quillon::content::LocalPurchases>(e);
    layer->buy(*Quillon::products::pack(Quillon::products::kMightyBundle), [](services::PurchaseResult) {});
    while (app->framesRun() < 9) app->frame();
    app->captureNextFrame();
    app->frame();
    desktoptest::expectReference(app->capturedFrame(), "purchase_confirmation.png", ZARBO_REFERENCE_DIR,
                                 ZARBO_OUTPUT_DIR, "purchase-");
}

}  // namespace
