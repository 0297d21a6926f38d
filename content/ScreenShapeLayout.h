#pragma once
// ScreenShapeLayout: lays a canvas out for the shape of the screen. The
// elements are built for a wide screen; on a screen taller than it is wide
// (a phone held upright) the canvas scales from an upright reference size
// and the elements named here take their upright places. Either way the
// canvas scaler keeps the whole reference area on the screen.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/Ui.h"

namespace Quillon::content {

class ScreenShapeLayout : public engine::Behaviour {
public:
    // Where an element lies: as RectTransform::place, with its scale.
    struct Placement {
        engine::Vector2 anchor{0.5f};
        engine::Vector2 position{0.0f};
        engine::Vector2 size{100.0f};
        float scale = 1.0f;
    };

    // The reference sizes of the canvas scaler, wide and upright.
    engine::Vector2 wideReference{1920.0f, 1080.0f};
    engine::Vector2 uprightReference{1080.0f, 1920.0f};

    // On an upright screen `element` lies at `upright`; on a wide one where
    // it lies now.
    void upright(engine::RectTransform& element, const Placement& upright);
    // The same for an element whose horizontal place something else moves
    // (a button sliding in from an edge): only its height changes.
    void uprightHeight(engine::RectTransform& element, float y);

    // On an upright screen `element` shrinks until it is at most `width`
    // canvas units across, whatever its parents' scale (a popup the game
    // enlarges for tablet-shaped screens).
    void uprightFitWidth(engine::RectTransform& element, float width);

    void start() override { apply(); }
    void update() override;
    // Lays the canvas out for the screen now (nothing when it already is).
    void apply();
    bool isUpright() const { return applied_ == 1; }

private:
    struct Saved {
        engine::Vector2 anchorMin, anchorMax, pivot, position, size, scale;
    };
    struct Entry {
        engine::Ref<engine::RectTransform> element;
        Saved wide;
        Placement upright;
        bool onlyHeight = false;
        float fitWidth = 0.0f;  // above 0: only fit to this width
    };
    void fit(Entry& e);
    static Saved save(const engine::RectTransform& r);
    std::vector<Entry> entries_;
    int applied_ = -1;  // 0 wide, 1 upright
};

}  // namespace Quillon::content
