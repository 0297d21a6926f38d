/*
 * Builds a small scene in code and gives it its behaviour. Three components run on their own once
 * attached: one moves and zooms the main camera from touches, one drives the circling box from the
 * clock, and one handles the back key and logs pause and focus. The builder places the main camera
 * first, because the magnifier and its lens are worked out from that camera's position and
 * rotation and hang below it. The canvas comes last, with a button whose listener keeps its own
 * count and reaches the other components through references it checks on every click.
 */
#include "app/zarbo/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Ui.h"

namespace zarbo {

namespace {

using namespace engine;

// Drag to pan over the ground, pinch to zoom (the field of view).
class DemoCameraControl : public Behaviour {
public:
    // One finger pans and two fingers zoom; the touch count keeps the two apart, so a pinch never
    // pans as well.
    void update() override {
        Input& input = engine().input();
        Camera* camera = sceneObject().getComponent<Camera>();
        if (!camera) return;
        if (input.touchCount() == 1 && input.touch(0).phase == TouchPhase::Moved) {
            const Vector2 d = input.touch(0).deltaPosition;
            // A drag over the full height of the screen moves the camera 12 units, whatever the
            // window's size: at 720 pixels, 60 pixels are 1 unit. The height is held to at least 1
            // so that it can be divided by.
            const float unitsPerPixel = 12.0f / static_cast<float>(std::max(engine().screen().height(), 1));
            Vector3 p = transform().position();
            // The camera goes against the drag, so that the ground seems to follow the finger.
            p.x -= d.x * unitsPerPixel;
            p.z -= d.y * unitsPerPixel;
            // The limits keep the camera near the props. From its start at x 0, z -9 it can go 6
            // units to either side, 5 back and 7 forward; its height stays as it is.
            p.x = std::clamp(p.x, -6.0f, 6.0f);
            p.z = std::clamp(p.z, -14.0f, -2.0f);
            transform().setPosition(p);
        }
        if (input.touchCount() == 2) {
            const Touch& a = input.touch(0);
            const Touch& b = input.touch(1);
            // Taking each finger's last movement off its position gives the distance before this
            // frame, so no state is kept between frames.
            const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
            const float now = glm::length(a.position - b.position);
            // Spreading the fingers narrows the view, a tenth of a degree a pixel: from 200 to 250
            // pixels apart, 50 degrees become 45. The result stays between 20 and 75.
            camera->setFieldOfView(std::clamp(camera->fieldOfView() - (now - before) * 0.1f, 20.0f, 75.0f));
        }
    }
};

// Circles the middle of the scene, bobbing and turning.
class DemoMover : public Behaviour {
public:
    // The place is worked out from the time alone and not added up frame by frame, so the path
    // does not drift with the frame rate. A lap of radius 3.2 around x 0, z 1 takes about 7
    // seconds (2 pi / 0.9). The absolute sine makes hops from 0.45 up to 0.7, and the box turns
    // once in 4 seconds.
    void update() override {
        const float t = engine().time().time();
        transform().setPosition({3.2f * std::cos(t * 0.9f), 0.45f + 0.25f * std::abs(std::sin(t * 2.0f)),
                                 1.0f + 3.2f * std::sin(t * 0.9f)});
        transform().setLocalEulerAngles({0.0f, t * 90.0f, 0.0f});
    }
};

// Escape is the back action: at the top of the demo it quits. Pause and
// focus are logged, where the game saves.
class DemoControls : public Behaviour {
public:
    void update() override {
        Input& input = engine().input();
        if (input.getKeyDown(KeyCode::Escape) || input.getKeyDown(KeyCode::Back)) {
            engine().log().log("Demo: back pressed; quitting");
            engine().application().quit();
        }
    }
    void onApplicationPause(bool paused) override {
        engine().log().log(paused ? "Demo: application paused (the game saves here)" : "Demo: application resumed");
    }
    void onApplicationFocus(bool focused) override {
        engine().log().log(focused ? "Demo: focus gained" : "Demo: focus lost");
    }
};

TexturePtr checkerTexture() {
    auto t = Texture::create(2, 2, "Checker");
    // Equal colours lie on the diagonals, so the 2x2 pattern carries on without a seam when it
    // repeats. Point filtering keeps the squares' edges hard.
    t->setPixel(0, 0, Color::rgb8(96, 150, 72));
    t->setPixel(1, 1, Color::rgb8(96, 150, 72));
    t->setPixel(1, 0, Color::rgb8(120, 176, 88));
    t->setPixel(0, 1, Color::rgb8(120, 176, 88));
    t->filterMode = FilterMode::Point;
    t->wrapMode = WrapMode::Repeat;
    return t;
}

// A round dog's face: ears, eyes and a nose, on a clear background.
TexturePtr dogFaceTexture() {
    constexpr int n = 64;
    auto t = Texture::create(n, n, "Dog Face", Color::clear());
    const auto disc = [&](Vector2 c, float r, Color color) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measured from the middle of the pixel, hence the half added to both coordinates.
                const float d = glm::length(Vector2(x + 0.5f, y + 0.5f) - c);
                if (d <= r) t->setPixel(x, y, color);
            }
    };
    const Color ear = Color::rgb8(92, 58, 30), fur = Color::rgb8(196, 140, 80), dark = Color::rgb8(30, 24, 20);
    // Later discs paint over earlier ones, so the order matters: the ears come first and the fur
    // covers their inner halves, then the eyes and nose go on top. The ears have the higher y, so
    // row 0 is taken as the bottom of the picture.
    disc({14, 46}, 12, ear);
    disc({50, 46}, 12, ear);
    disc({32, 30}, 24, fur);
    disc({23, 36}, 4, dark);
    disc({41, 36}, 4, dark);
    disc({32, 22}, 5, dark);
    return t;
}

// The object is handed back so that the caller can add to it, as the mover does with its
// behaviour.
SceneObject& prop(Engine& e, const char* name, MeshPtr mesh, MaterialPtr material, Vector3 position,
                  Vector3 scale = Vector3(1.0f)) {
    SceneObject& o = e.createObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// In the calls below the anchor and the pivot are the same point, so the position is the gap from
// that corner or edge of the canvas: anchor {1, 0} with {-24, 24} sets the button 24 units in from
// the bottom right.
SceneObject& uiElement(Engine& e, const char* name, SceneObject& parent, Vector2 anchor, Vector2 pivot,
                       Vector2 position, Vector2 size) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().withPivot(pivot).place(anchor, position, size);
    return o;
}

}  // namespace

// The click count and the components are made anew on each call, so nothing carries over from an
// earlier build of the scene.
void buildDemoScene(Engine& e) {
    e.layers().setName(kDemoLensLayer, "Magnifier");
    e.createObject("Demo Controls").addComponent<DemoControls>();

    // The main camera looks down at the middle of the scene.
    SceneObject& cameraObject = e.createObject("Main Camera");
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0.0f, 4.5f, -9.0f});
    // Needs the position set just before, as the direction is taken from there.
    cameraObject.transform().lookAt(Vector3(0.0f, 0.6f, 0.5f));
    Camera& camera = cameraObject.addComponent<Camera>();
    camera.setFieldOfView(50.0f);
    camera.setBackgroundColor(Color::rgb8(150, 196, 232));
    // Includes the lens layer, which the magnifier's camera leaves out: the lens is seen by this
    // camera only.
    camera.setCullingMask(Layers::Everything);
    cameraObject.addComponent<DemoCameraControl>();
    cameraObject.addComponent<AudioListener>();

    // Scenery.
    MaterialPtr ground = Material::create("Ground", Color::white(), ShaderKind::Opaque, checkerTexture());
    // Ten repeats rely on the Repeat wrap mode that the checker texture sets.
    ground->textureScale = {10.0f, 10.0f};
    prop(e, "Ground", primitives::plane({24.0f, 24.0f}, 4), ground, {0.0f, 0.0f, 2.0f});
    prop(e, kDemoRedBoxName, primitives::cube(), Material::create("Red", Color::rgb8(214, 52, 40)), {-2.6f, 0.5f, 0.0f});
    prop(e, "Blue Sphere", primitives::sphere(), Material::create("Blue", Color::rgb8(46, 96, 214)), {2.5f, 0.6f, 0.2f},
         Vector3(1.2f));
    prop(e, "Yellow Column", primitives::cylinder(), Material::create("Yellow", Color::rgb8(236, 196, 40)),
         {0.6f, 1.0f, 3.4f}, {0.8f, 1.0f, 0.8f});
    prop(e, "Glass Box", primitives::cube(),
         Material::create("Glass", Color(0.55f, 0.9f, 1.0f, 0.45f), ShaderKind::Transparent), {-0.4f, 0.7f, -2.4f},
         Vector3(1.4f));
    prop(e, "Glow Ball", primitives::sphere(), Material::create("Glow", Color::rgb8(255, 150, 40), ShaderKind::Unlit),
         {2.0f, 2.4f, 2.6f}, Vector3(0.7f));
    // Starts where the mover's path is at time 0, so the box does not jump at its first update.
    prop(e, kDemoMoverName, primitives::cube(), Material::create("Purple", Color::rgb8(150, 60, 200)),
         {3.2f, 0.45f, 1.0f}, Vector3(0.7f)).addComponent<DemoMover>();

    // The magnifying glass: a lens in front of the main camera, over the
    // left edge of the red box, and a second camera that looks through it
    // with a narrow view into a texture the lens shows.
    const Vector3 lookAt = cameraObject.transform().inverseTransformDirection(Vector3(-3.3f, 0.6f, 0.0f) -
                                                                              cameraObject.transform().position());
    // Only the direction is kept: the lens sits 5 units out on that line, about halfway to the
    // point.
    const Vector3 lensAt = glm::normalize(lookAt) * 5.0f;  // from the main camera
    TexturePtr view = Texture::renderTarget(256, 256, "Magnifier View");
    SceneObject& magnifier = e.createObject(kDemoMagnifierCameraName, &cameraObject.transform());
    // It looks from the main camera's own place along the line through the lens, so the middle of
    // its picture is what lies behind the middle of the lens.
    magnifier.transform().setLocalRotation(rotation::lookRotation(lensAt));
    Camera& magnifierCamera = magnifier.addComponent<Camera>();
    // The lens, 1.2 wide at 5 units, covers about 13.7 degrees of the main view. Showing 6 degrees
    // on it makes things look about 2.3 times larger, so a change to the lens's size or distance
    // changes the magnification too.
    magnifierCamera.setFieldOfView(6.0f);
    magnifierCamera.setDepth(-1.0f);
    magnifierCamera.setBackgroundColor(Color::rgb8(150, 196, 232));
    // The lens hangs straight in this camera's line of sight. Were it drawn here, it would hide
    // the scene and show the very texture being drawn into.
    magnifierCamera.setCullingMask(Layers::Everything & ~Layers::maskOf(kDemoLensLayer));
    magnifierCamera.setTargetTexture(view);
    SceneObject& rim = e.createObject("Lens Rim", &cameraObject.transform());
    rim.setLayer(kDemoLensLayer);
    // One hundredth farther out than the lens, so the rim stays behind it and the two do not fight
    // over the same depth. Its greater width, 1.36 against 1.2, leaves a border of 0.08 on each
    // side.
    rim.transform().setLocalPosition(lensAt * 1.01f);
    rim.addComponent<MeshRenderer>(primitives::quad(Vector2(1.36f)),
                                   Material::create("Rim", Color::rgb8(60, 40, 24), ShaderKind::Unlit));
    SceneObject& lens = e.createObject(kDemoLensName, &cameraObject.transform());
    lens.setLayer(kDemoLensLayer);
    lens.transform().setLocalPosition(lensAt);
    // Unlit and white, so the view's colours come through unchanged; the scene's light is already
    // in the picture.
    lens.addComponent<MeshRenderer>(primitives::quad(Vector2(1.2f)),
                                    Material::create("Lens", Color::white(), ShaderKind::Unlit, view));

    // The interface, laid out for 1280x720 and scaled to the window.
    SceneObject& canvas = e.createObject("Canvas");
    canvas.setLayer(Layers::UI);
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>().scaleWithScreenSize({1280.0f, 720.0f}, 0.5f);

    // A rounded panel: a sliced sprite without a texture.
    auto rounded = std::make_shared<Sprite>();
    rounded->name = "Rounded";
    rounded->rect = {0, 0, 64, 64};
    // The 18 at each edge leaves 28 of the 64 to stretch, so the corners keep their shape at any
    // size. The title panel and the button share this one sprite.
    rounded->border = Vector4(18.0f);
    SceneObject& panel = uiElement(e, "Title Panel", canvas, {0, 1}, {0, 1}, {24, -24}, {560, 96});
    panel.addComponent<CanvasGroup>().setAlpha(0.85f);
    Image& panelImage = panel.addComponent<Image>(rounded);
    panelImage.setType(Image::Type::Sliced);
    panelImage.setColor(Color::rgb8(30, 34, 60));
    // The texts and the other pictures on the canvas give up raycasts like this one; only the
    // button's own image keeps them.
    panelImage.setRaycastTarget(false);
    SceneObject& title = e.createObject(kDemoTitleName, &panel.transform());
    title.setLayer(Layers::UI);
    title.addComponent<RectTransform>().stretch({24, 8}, {16, 8});
    Text& titleText = title.addComponent<Text>("Where's Zarbo?");
    titleText.setFontSize(52);
    titleText.setBold(true);
    titleText.setColor(Color::rgb8(255, 236, 150));
    titleText.setAlignment(TextAnchor::MiddleLeft);
    titleText.setRaycastTarget(false);

    SceneObject& picture = uiElement(e, kDemoPictureName, canvas, {0, 0}, {0, 0}, {24, 24}, {150, 150});
    Image& pictureImage = picture.addComponent<Image>(Sprite::create(dogFaceTexture(), "Dog Face"));
    pictureImage.setPreserveAspect(true);
    pictureImage.setRaycastTarget(false);

    SceneObject& hint = uiElement(e, "Hint", canvas, {0.5f, 0}, {0.5f, 0}, {0, 24}, {620, 48});
    Text& hintText = hint.addComponent<Text>("Drag to pan, pinch to zoom, Esc quits");
    hintText.setFontSize(26);
    hintText.setColor(Color::white());
    hintText.setAlignment(TextAnchor::MiddleCenter);
    hintText.setRaycastTarget(false);

    SceneObject& button = uiElement(e, kDemoButtonName, canvas, {1, 0}, {1, 0}, {-24, 24}, {300, 100});
    Image& buttonImage = button.addComponent<Image>(rounded);
    buttonImage.setType(Image::Type::Sliced);
    buttonImage.setColor(Color::rgb8(240, 140, 40));
    Button& buttonControl = button.addComponent<Button>();
    auto beep = AudioClip::tone("Beep", 0.15f, 880.0f, 0.4f);
    AudioSource& sound = button.addComponent<AudioSource>();
    sound.setClip(beep);
    SceneObject& label = e.createObject(kDemoButtonLabelName, &button.transform());
    label.setLayer(Layers::UI);
    label.addComponent<RectTransform>().stretch();
    Text& labelText = label.addComponent<Text>("Click me");
    labelText.setFontSize(40);
    labelText.setBold(true);
    labelText.setColor(Color::rgb8(40, 24, 10));
    labelText.setAlignment(TextAnchor::MiddleCenter);
    // Without this the label, which covers the button, could take the clicks meant for it.
    labelText.setRaycastTarget(false);

    // The listener holds these and not plain references, and asks each one on every click whether
    // its component is still there.
    Ref<Text> labelRef(labelText);
    Ref<Image> imageRef(buttonImage);
    Ref<AudioSource> soundRef(sound);
    // A pointer, because capturing the reference by value would copy the engine itself. The engine
    // has to outlive the button's listener.
    Engine* engine = &e;
    // Shared, because values captured by copy are constant inside the listener, and so that copies
    // of the listener raise the same count.
    auto clicks = std::make_shared<int>(0);
    buttonControl.onClick.addListener([=] {
        // Raised before it is shown, so the first click reads "Clicked 1". The button turns green
        // at that click and stays so.
        ++*clicks;
        engine->log().log("Demo: button clicked (" + std::to_string(*clicks) + ")");
        if (Text* t = labelRef.get()) t->setText("Clicked " + std::to_string(*clicks));
        if (Image* i = imageRef.get()) i->setColor(Color::rgb8(90, 200, 110));
        if (AudioSource* s = soundRef.get()) s->play();
    });
}

}  // namespace zarbo
