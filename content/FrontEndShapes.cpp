#include "content/FrontEndShapes.h"

#include <functional>
#include <string>

#include "content/FrontEndScene.h"
#include "content/LevelData.h"
#include "content/ScreenShapeLayout.h"
#include "frontend/LevelSelect.h"

namespace Quillon::content {

using namespace engine;
namespace n = frontEndNames;

namespace {

// Widest a popup's card may be on an upright screen (1080 units across).
constexpr float kUprightCardWidth = 1040.0f;

Transform* findBelow(Transform& root, const std::string& name) {
    for (Transform* c : root.children()) {
        if (c->name() == name) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}

void eachBelow(Transform& root, const std::function<void(Transform&)>& fn) {
    for (Transform* c : root.children()) {
        fn(*c);
        eachBelow(*c, fn);
    }
}

class Placer {
public:
    Placer(Engine& e, SceneObject& canvas)
        : e_(e), canvas_(canvas), layout_(canvas.addComponent<ScreenShapeLayout>()) {}

    RectTransform* element(const std::string& name) {
        Transform* t = findBelow(canvas_.transform(), name);
        RectTransform* r = t ? t->sceneObject().getComponent<RectTransform>() : nullptr;
        if (!r) e_.log().warning("front end layout: no element \"" + name + "\" on " + canvas_.name());
        return r;
    }
    // `name` on an upright screen: at `position` from `anchor`, its size
    // kept unless given.
    void upright(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size = Vector2(0.0f),
                 float scale = 1.0f) {
        if (RectTransform* r = element(name))
            layout_.upright(*r, {anchor, position, size.x > 0.0f ? size : r->sizeDelta(), scale});
    }
    void uprightHeight(const std::string& name, float y) {
        if (RectTransform* r = element(name)) layout_.uprightHeight(*r, y);
    }
    // Every popup card too wide for an upright screen shrinks to fit it,
    // enlarged for a tablet-shaped screen or not.
    void fitCards() {
        eachBelow(canvas_.transform(), [&](Transform& t) {
            const std::string& name = t.name();
            if (name.size() < 5 || name.compare(name.size() - 5, 5, " Card") != 0) return;
            if (RectTransform* r = t.sceneObject().getComponent<RectTransform>())
                layout_.uprightFitWidth(*r, kUprightCardWidth);
        });
    }

private:
    Engine& e_;
    SceneObject& canvas_;
    ScreenShapeLayout& layout_;
};

// On an upright screen (1080 units across, 1920 or more down) the menu and
// the level select stack what stands side by side on a wide one: the
// counters along the top, then the buttons of the corners, the title, and
// the play panel; the level select's areas in two rows of three, its levels
// in a row of three over a row of two, and its sticker book, sticker count,
// results, play button and dog in two rows at the bottom.
void layOutMainCanvas(Engine& e, SceneObject& canvas) {
    Placer p(e, canvas);
    const Vector2 top{0.5f, 1.0f}, bottom{0.5f, 0.0f};
    p.upright("Currency Bar", top, {0.0f, -100.0f});
    p.upright(n::kSettingsButton, {0.0f, 1.0f}, {190.0f, -270.0f});
    p.upright(n::kHelpButton, {1.0f, 1.0f}, {-190.0f, -270.0f});
    p.upright("Game Title", top, {0.0f, -420.0f});
    p.upright("Play Panel", Vector2(0.5f), {0.0f, 60.0f});
    p.uprightHeight(n::kFreeStuffButton, -360.0f);

    p.upright(n::kHomeButton, {0.0f, 1.0f}, {190.0f, -265.0f});
    p.upright(n::kLevelSelectTitle, top, {190.0f, -265.0f}, {620.0f, 90.0f});
    for (int a = 0; a < names::kAreaCount; ++a)
        p.upright(n::areaToggleName(a), top,
                  {-330.0f + 330.0f * static_cast<float>(a % 3), -390.0f - 120.0f * static_cast<float>(a / 3)});
    for (int s = 0; s < names::kLevelsPerArea; ++s) {
        const bool firstRow = s < 3;
        const float x =
            firstRow ? -330.0f + 330.0f * static_cast<float>(s) : -165.0f + 330.0f * static_cast<float>(s - 3);
        p.upright(n::slotName(s), Vector2(0.5f), {x, firstRow ? 145.0f : -325.0f}, Vector2(0.0f), 0.9f);
    }
    for (const char* book :
         {n::kLevelSelectStickerBook, "Level Select Sticker Book Shadow", "Level Select Sticker Book Black"})
        p.upright(book, bottom, {-350.0f, 250.0f});
    p.upright("Level Select Sticker Notification", bottom, {-200.0f, 290.0f});
    // The finger's tip and the ring under it, on the book's top edge.
    p.upright("Sticker Book Finger", bottom, {-270.0f, 305.0f});
    p.upright("Sticker Book Tap Point", bottom, {-270.0f, 305.0f});
    p.upright("Sticker Book Hint", bottom, {110.0f, 355.0f});
    for (int a = 0; a < names::kAreaCount; ++a)
        p.upright(std::string("Sticker Count ") + areaName(a), bottom, {30.0f, 250.0f});
    p.upright(n::kResultsPanel, bottom, {-215.0f, 90.0f});
    p.upright(n::kPlayLevelButton, bottom, {300.0f, 90.0f});
    p.upright("Area Dog Window", {1.0f, 0.0f}, {-170.0f, 250.0f}, {300.0f, 140.0f});
    p.upright("Area Dog Position", {1.0f, 0.0f}, {-240.0f, 300.0f});
    p.fitCards();
}

}  // namespace

void layOutFrontEndForScreenShapes(Engine& e, SceneObject& canvas, SceneObject& storeCanvas, SceneObject& titleIntro) {
    layOutMainCanvas(e, canvas);
    Placer(e, storeCanvas).fitCards();
    Placer title(e, titleIntro);
    if (findBelow(titleIntro.transform(), "Title Name"))
        title.upright("Title Name", {0.5f, 1.0f}, {0.0f, -200.0f}, {1000.0f, 120.0f});
}

}  // namespace Quillon::content
