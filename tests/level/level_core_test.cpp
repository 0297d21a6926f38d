// The level's camera components and HUD in small scenes of their own, for
// the rules the City's levels do not reach: the right-button zoom (no City
// level carries one), the see-through list's limits, the celebrating dogs'
// placement, the HUD's clock carry, store panel choice and bonus table.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Ui.h"
#include "level/CameraLevelControl.h"
#include "level/Control.h"
#include "level/HUDControl.h"
#include "level/LevelEnd.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace Quillon;

namespace {

using zarbotest::kFrame;

// Owns one engine per test, so objects, input and time never carry over from one case to the next.
// References handed out by box() are valid only as long as the Scene.
struct Scene {
    Scene() { e.screen().setSize(1920, 1080); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.step(kFrame);
    }
    // The collider and the cube share one size, so what a ray can hit matches what is drawn. The
    // material carries the object's name.
    SceneObject& box(const std::string& name, Vector3 at, Vector3 size = Vector3(1.0f)) {
        SceneObject& o = e.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>(size);
        o.addComponent<MeshRenderer>(primitives::cube(size), Material::create(name));
        return o;
    }
    Engine e;
};

TEST(PinchToZoom, AFullRightButtonDragCentresThePointAndNarrowsTheView) {
    Scene s;
    SceneObject& camObject = s.e.createObject("Level Camera");
    camObject.setTag("MainCamera");
    Camera& cam = camObject.addComponent<Camera>();
    cam.setFieldOfView(53.1f);
    PinchToZoomControl& zoom = camObject.addComponent<PinchToZoomControl>();
    // Gives the press something to hit: the zoom point is taken from the scene, and the wall is
    // larger than the view at that distance.
    s.box("Wall", {0, 0, 20}, {60, 30, 1});
    const Vector3 start = camObject.transform().position();

    // Pressed on a point right of and below the middle, dragged 150 pixels right.
    const Vector2 at(1400, 300);
    Input& in = s.e.input();
    in.mouseMove(at);
    in.mouseButton(1, true);
    s.frames(1);
    ASSERT_TRUE(zoom.cameraPinchZoom);
    // Copied at the press, so that the later projection uses the point first chosen, whatever the
    // drag does to the field.
    const Vector3 point = zoom.cameraZoomPoint;
    in.mouseMove(at + Vector2(150, 0));
    s.frames(1);
    // The drag is 150 pixels long, but the amount is cut off at 100.
    EXPECT_FLOAT_EQ(zoom.dis, 100.0f) << "the zoom amount stops at 100";
    // At the full amount the view narrows by 0.33 degrees per unit: 53.1 - 0.33 * 100 = 20.1.
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 20.1f);
    const Vector3 onScreen = cam.worldToScreenPoint(point);
    // The centring walks in steps of 0.1 sideways and 0.01 up and down.
    EXPECT_NEAR(onScreen.x, 960.0f, 12.0f);
    // The middle of the 1920x1080 screen is (960, 540). The sideways tolerance is wider because
    // the sideways step is ten times as large.
    EXPECT_NEAR(onScreen.y, 540.0f, 3.0f);

    // Released, the zoom stays in force; halfway back it is half as strong.
    in.mouseButton(1, false);
    s.frames(2);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 20.1f);
    // Brings the pointer back to the old press point before pressing, so the second drag is
    // measured from there and not from the release point.
    in.mouseMove(at);
    in.mouseButton(1, true);
    s.frames(1);
    in.mouseMove(at + Vector2(50, 0));
    s.frames(1);
    // Fifty pixels give 53.1 - 16.5 = 36.6 degrees. The new drag sets the zoom from its own length
    // and does not add to the 100 already reached.
    EXPECT_NEAR(cam.fieldOfView(), 53.1f - 0.33f * 50.0f, 1e-3f);
    (void)start;
}

TEST(SeeThrough, TheListTakesSixtyFourRendererObjectsAndWallsKeepTheirLayer) {
    Scene s;
    SceneObject& controlObject = s.e.createObject("Control");
    Control& c = controlObject.addComponent<Control>();
    // The list methods are called directly below; switched off, the controller's own frame update
    // cannot change the list in between.
    c.setEnabled(false);
    c.otrans = Material::create("See-through", Color(1, 1, 1, 0.3f), ShaderKind::Transparent);

    SceneObject& bare = s.e.createObject("No Renderer");
    c.addToHitObjectList(bare);
    EXPECT_EQ(c.hitObjectsListPnt, 0) << "nothing to make see-through";

    SceneObject& wall = s.box("Left Wall", {0, 0, 0});
    wall.setLayer(6);
    // Kept to compare after the restore, which has to hand back this very material and not a
    // similar one.
    const MaterialPtr wallLook = wall.getComponent<MeshRenderer>()->material();
    c.addToHitObjectList(wall);
    // The second call must neither take another slot nor record the see-through material as the
    // wall's original one.
    c.addToHitObjectList(wall);
    EXPECT_EQ(c.hitObjectsListPnt, 1) << "listed once";
    EXPECT_EQ(wall.layer(), 6) << "a wall stays a wall";
    EXPECT_EQ(wall.getComponent<MeshRenderer>()->material(), c.otrans);

    std::vector<SceneObject*> more;
    for (int i = 0; i < 70; ++i) more.push_back(&s.box("Box " + std::to_string(i), {float(i), 0, 5}));
    for (SceneObject* o : more) c.addToHitObjectList(*o);
    // The wall holds the first of the 64 slots, so 63 of the 70 boxes fit: more[0] to more[62].
    // more[63] would be the 65th object and keeps its layer 0.
    EXPECT_EQ(c.hitObjectsListPnt, 64);
    EXPECT_EQ(more[62]->layer(), 9);
    EXPECT_EQ(more[63]->layer(), 0) << "the 65th object is not listed";

    // Hidden while listed, to show that the restore switches objects on as well as giving their
    // material back.
    more[0]->setActive(false);
    c.restoreHitObjectList();
    EXPECT_EQ(c.hitObjectsListPnt, 0);
    EXPECT_EQ(wall.getComponent<MeshRenderer>()->material(), wallLook);
    EXPECT_TRUE(more[0]->activeSelf()) << "a restored object is shown";
    EXPECT_EQ(more[0]->layer(), 9) << "the layer is not given back";
}

TEST(CelebratingDogs, TheFirstRowsOfTheTableStandCloserWhenTheCameraCannotMove) {
    for (bool nomove : {false, true}) {
        Scene s;
        SceneObject& camObject = s.e.createObject("Level Camera");
        CameraLevelControl& clc = camObject.addComponent<CameraLevelControl>();
        clc.nomove = nomove;
        SceneObject& group = s.e.createObject("End Dogs", &camObject.transform());
        // Starts hidden, so the later activeSelf check proves that initEndDogs() shows the group.
        group.setActive(false);
        clc.endDogs = group;
        // Each call builds one dog under the parent it is given, which is how the dogs come to be
        // counted as children of the group.
        clc.endDog = Prefab("End Dog", [](Engine& e, Transform* parent) -> SceneObject& {
            SceneObject& d = e.createObject("End Dog", parent);
            d.addComponent<EndDogAnimations>();
            return d;
        });
        clc.initEndDogs(4);
        ASSERT_EQ(group.transform().childCount(), 4u);
        EXPECT_TRUE(group.activeSelf());
        EXPECT_FLOAT_EQ(group.transform().localPosition().z, nomove ? 0.1f : 0.5f);
        // Index 2 is the third dog. Its place in the row also gives its animationType, so
        // position, turn and first action all follow from the same index.
        Transform& third = *group.transform().child(2);
        EXPECT_NEAR(third.localPosition().y, -0.24f + 0.1f, 1e-5f);
        EXPECT_NEAR(third.localEulerAngles().y, 171.0f, 1e-3f);
        EXPECT_EQ(third.sceneObject().getComponent<EndDogAnimations>()->animationType, 2);
    }
}

TEST(Hud, TheClockCarriesAPenaltyIntoTheMinutesBeforeItIsShown) {
    Scene s;
    SceneObject& hudObject = s.e.createObject("HUD");
    HUDControl& hud = hudObject.addComponent<HUDControl>();
    SceneObject& clockObject = s.e.createObject("Clock");
    hud.clock = &clockObject.addComponent<Text>();
    // 58.5 seconds of play, then a wrong tap.
    for (int i = 0; i < 234; ++i) s.e.step(0.25f);
    ASSERT_EQ(hud.getTime(), "00m 58s");
    hud.add5Seconds();
    // The penalty is added between frames, and the clock text is looked at after the next one.
    // 58.5 + 5 = 63.5 seconds, shown as one minute and three seconds.
    s.frames(1);
    EXPECT_EQ(hud.clock->text(), "01m 03s");
    EXPECT_EQ(hud.getTime(), "01m 03s");
    EXPECT_NEAR(hud.timePlayed(), 63.5f + kFrame, 1e-3f);
    EXPECT_NEAR(hud.bonusClock(), 63.5f + kFrame, 1e-3f) << "the penalty is on the bonus clock too";
}

TEST(Hud, ANearSquareScreenUsesTheNearSquareStorePanel) {
    struct Case {
        int width, height;
        bool square;
    };
    // The first two sizes lie close on either side of the limit: 2000/1300 is about 1.54 and still
    // wide, 2000/1320 is about 1.52 and near-square. 1920/1080 is about 1.78.
    for (const Case c : {Case{2000, 1300, false}, Case{2000, 1320, true}, Case{1920, 1080, false}}) {
        Scene s;
        // Replaces the size set by the Scene, and must come before the first frame, in which the
        // HUD picks its panel.
        s.e.screen().setSize(c.width, c.height);
        SceneObject& hudObject = s.e.createObject("HUD");
        HUDControl& hud = hudObject.addComponent<HUDControl>();
        SceneObject& wide = s.e.createObject("Store Wide");
        SceneObject& square = s.e.createObject("Store Square");
        hud.storePopup = wide;
        hud.storePopupIPAD = square;
        s.frames(1);
        // The choice is made by replacing storePopup itself, so code that opens the store needs
        // only that one field.
        EXPECT_EQ(hud.storePopup.get(), c.square ? &square : &wide) << c.width << "x" << c.height;
    }
}

TEST(Hud, TheTimeBonusTablePaysMoreOnTheHarderLevels) {
    // Needs no engine or scene: the table depends on its two arguments alone.
    HUDControl hud;
    struct Row {
        int level;
        int within60, within90, within120;
    };
    // Level numbers count from zero, so the last level is 29. Levels 1 and 28 are the ordinary
    // neighbours of the better paid 0, 3 and 29 or their like; level 0 pays least of all.
    for (const Row r : {Row{0, 15, 10, 5}, Row{3, 25, 15, 10}, Row{29, 25, 15, 10}, Row{1, 20, 10, 5}, Row{28, 20, 10, 5}}) {
        EXPECT_EQ(hud.getTimeBonusForLevel(r.level, 0), r.within60) << r.level;
        EXPECT_EQ(hud.getTimeBonusForLevel(r.level, 1), r.within90) << r.level;
        EXPECT_EQ(hud.getTimeBonusForLevel(r.level, 2), r.within120) << r.level;
        // The three paying bands are 0 to 2; a slower time falls into band 3 and earns nothing.
        EXPECT_EQ(hud.getTimeBonusForLevel(r.level, 3), 0);
    }
    EXPECT_EQ(hud.getTimeBonusForLevel(30, 0), 0) << "no level 31";
}

}  // namespace
