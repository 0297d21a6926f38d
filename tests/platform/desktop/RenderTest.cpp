// The renderer in a real window (Xvfb, Mesa's software renderer): the demo
// scene against its reference picture, the faults the comparison must catch,
// and what the picture must do when the scene changes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ImageCompare.h"
#include "ReferenceImage.h"
#include "app/zarbo/DemoScene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/DesktopApp.h"
#include "tests/platform/desktop/TestWindow.h"
#include "platform/desktop/UiRenderer.h"

namespace {

namespace fs = std::filesystem;
using desktop::PixelImage;
using engine::Engine;

constexpr int kWidth = desktoptest::WindowTest::kWidth, kHeight = desktoptest::WindowTest::kHeight;
// The frame the process tests take of the demo too.
constexpr int kFrame = 40;

using desktoptest::WindowTest;

class DemoRender : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        engine_->sceneManager().addScene(zarbo::kDemoSceneName, zarbo::buildDemoScene);
        engine_->loadSceneNow(0);
    }
    // Runs to frame `n` and returns its picture.
    PixelImage runTo(int n) {
        while (app_->framesRun() < n - 1) app_->frame();
        app_->captureNextFrame();
        app_->frame();
        return app_->capturedFrame();
    }
    engine::SceneObject& object(const char* name) {
        engine::SceneObject* o = engine_->find(name);
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
    // Pixels within `r` (screen pixels) for which `test` holds.
    static int count(const PixelImage& img, engine::Rect r, const std::function<bool(const std::uint8_t*)>& test) {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(img.height, int(r.yMax())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(img.width, int(r.xMax())); ++x) n += test(img.at(x, y));
        return n;
    }
    static bool red(const std::uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }

};

// Compares with a reference picture; ZARBO_UPDATE_REFERENCES=1 writes it.
void expectReference(const PixelImage& actual, const std::string& name) {
    desktoptest::expectReference(actual, name, ZARBO_REFERENCE_DIR, ZARBO_OUTPUT_DIR, "render-");
}

TEST_F(DemoRender, MatchesItsReference) {
    const PixelImage shot = runTo(kFrame);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    expectReference(shot, "demo_frame40.png");
    const desktop::FrameStats& stats = app_->renderer().stats();
    EXPECT_EQ(stats.scene.cameras, 2);
    // The magnifier's camera does not see the lens.
    EXPECT_GT(stats.scene.drawn, 10);
    EXPECT_EQ(stats.ui.graphics, 6);
}

// Each fault changes the scene the way a broken renderer would change the
// picture; the comparison with the reference must see every one.
TEST_F(DemoRender, TheComparisonCatchesWhatABrokenPictureLacks) {
    const auto reference = desktop::readPng(fs::path(ZARBO_REFERENCE_DIR) / "demo_frame40.png");
    ASSERT_TRUE(reference.has_value());
    struct Fault {
        const char* what;
        std::function<void(DemoRender&)> apply;
    };
    const Fault faults[] = {
        {"a missing object",
         [](DemoRender& t) { t.object("Blue Sphere").getComponent<engine::MeshRenderer>()->setEnabled(false); }},
        {"a wrong colour",
         [](DemoRender& t) {
             t.object("Yellow Column").getComponent<engine::MeshRenderer>()->ownMaterial()->color =
                 engine::Color::rgb8(40, 200, 80);
         }},
        {"the wrong camera on the screen",
         [](DemoRender& t) {
             auto* magnifier = t.object(zarbo::kDemoMagnifierCameraName).getComponent<engine::Camera>();
             magnifier->setTargetTexture(nullptr);
             magnifier->setDepth(5);
         }},
        {"a lens without its camera's picture",
         [](DemoRender& t) { t.object(zarbo::kDemoMagnifierCameraName).getComponent<engine::Camera>()->setEnabled(false); }},
        {"a missing title", [](DemoRender& t) { t.object(zarbo::kDemoTitleName).getComponent<engine::Text>()->setText(""); }},
        {"a missing hint line", [](DemoRender& t) { t.object("Hint").setActive(false); }},
        {"a faded panel",
         [](DemoRender& t) { t.object("Title Panel").getComponent<engine::CanvasGroup>()->setAlpha(0.3f); }},
        {"glass drawn opaque",
         [](DemoRender& t) {
             t.object("Glass Box").getComponent<engine::MeshRenderer>()->ownMaterial()->shader = engine::ShaderKind::Opaque;
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        TearDown();
        SetUp();
        f.apply(*this);
        const desktoptest::Comparison c = desktoptest::compareImages(*reference, runTo(kFrame));
        EXPECT_FALSE(c.matches) << f.what << " went unseen: " << c.summary();
    }
}

TEST_F(DemoRender, TheLensShowsWhatItsCameraSeesNow) {
    engine::Camera* main = engine::Camera::main(*engine_);
    ASSERT_NE(main, nullptr);
    const engine::Vector3 lens = main->worldToScreenPoint(object(zarbo::kDemoLensName).transform().position());
    const engine::Rect lensRect{lens.x - 40, lens.y - 40, 80, 80};
    // The magnified left edge of the red box fills part of the lens.
    EXPECT_GT(count(runTo(2), lensRect, red), 400);
    // Moved away, it is gone from the lens (and the lens still shows the ground).
    object(zarbo::kDemoRedBoxName).transform().setPosition({8, 0.5f, 12});
    const PixelImage after = runTo(4);
    EXPECT_EQ(count(after, lensRect, red), 0);
    EXPECT_GT(count(after, lensRect, [](const std::uint8_t* p) { return p[1] > p[0] + 30; }), 2000);
}

TEST_F(DemoRender, TexturesAreUploadedAgainWhenTheyChange) {
    auto* image = object(zarbo::kDemoPictureName).getComponent<engine::Image>();
    const engine::Rect r = image->screenRect();
    const auto blue = [](const std::uint8_t* p) { return p[2] > 200 && p[0] < 40 && p[1] < 40; };
    EXPECT_EQ(count(runTo(2), r, blue), 0);
    image->sprite()->texture->fill(engine::Color::blue());
    EXPECT_GT(count(runTo(3), r, blue), int(r.width * r.height * 0.9f));
}

TEST_F(DemoRender, TheScreenFollowsTheWindowSize) {
    runTo(1);
    auto* button = object(zarbo::kDemoButtonName).getComponent<engine::RectTransform>();
    const float before = button->screenRect().width;
    SDL_SetWindowSize(app_->window().sdl(), 960, 540);
    const PixelImage shot = runTo(3);
    EXPECT_EQ(engine_->screen().width(), 960);
    EXPECT_EQ(engine_->screen().height(), 540);
    EXPECT_EQ(shot.width, 960);
    // The canvas scales with the screen: the button is half as large again.
    EXPECT_NEAR(button->screenRect().width, before * 1.5f, 1.0f);
    // And it is drawn there: its orange fills its place.
    const engine::Rect r = button->screenRect();
    const engine::Rect corner{r.x + 20, r.y + 5, 30, 10};
    EXPECT_EQ(count(shot, corner, [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 100 && p[2] < 80; }), 300);
}

}  // namespace

namespace {

// What the game hears of the application.
struct AppRecorder : engine::Behaviour {
    std::vector<std::string> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void onApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "unfocus"); }
};

SDL_Event windowEvent(desktop::Window& w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = w.id();
    e.window.event = what;
    return e;
}

TEST_F(DemoRender, WindowEventsReachTheGame) {
    auto& recorder = engine_->createObject("Recorder").addComponent<AppRecorder>();
    runTo(1);
    SDL_Event e = windowEvent(app_->window(), SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&e);
    runTo(2);
    e = windowEvent(app_->window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&e);
    runTo(3);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"unfocus", "focus"}));

    // Minimised, the game is paused and does not step; restored, it goes on.
    e = windowEvent(app_->window(), SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&e);
    const int frames = engine_->time().frameCount();
    EXPECT_TRUE(app_->frame());
    EXPECT_TRUE(app_->frame());
    EXPECT_EQ(engine_->time().frameCount(), frames);
    EXPECT_TRUE(engine_->application().isPaused());
    e = windowEvent(app_->window(), SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&e);
    EXPECT_TRUE(app_->frame());
    EXPECT_EQ(engine_->time().frameCount(), frames + 1);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"unfocus", "focus", "pause", "resume"}));

    // Closing: the pause comes first, and no frame runs after it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app_->frame());
    EXPECT_EQ(engine_->time().frameCount(), frames + 1);
    EXPECT_EQ(recorder.heard.back(), "pause");
}

TEST_F(DemoRender, FingersAndF11) {
    runTo(1);
    // A finger on a touch screen: positions come as fractions of the window,
    // y down; the game's are pixels, y up.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    runTo(2);
    ASSERT_EQ(engine_->input().touchCount(), 1);
    EXPECT_EQ(engine_->input().touch(0).fingerId, 0);
    EXPECT_EQ(engine_->input().touch(0).position, engine::Vector2(160, 270));
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    runTo(3);
    EXPECT_EQ(engine_->input().touch(0).phase, engine::TouchPhase::Ended);

    // F11 switches to full screen (the whole virtual display) and back.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = app_->window().id();
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    runTo(6);
    EXPECT_TRUE(engine_->screen().fullScreen());
    for (int i = 0; i < 20 && engine_->screen().width() != 1280; ++i) runTo(7 + i);
    EXPECT_EQ(engine_->screen().width(), 1280);
    EXPECT_EQ(engine_->screen().height(), 720);
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    const int at = app_->framesRun();
    for (int i = 0; i < 20 && engine_->screen().width() != kWidth; ++i) runTo(at + 1 + i);
    EXPECT_FALSE(engine_->screen().fullScreen());
    EXPECT_EQ(engine_->screen().width(), kWidth);
}

}  // namespace

namespace {

// Interface shapes on a plain canvas (one canvas unit a pixel, no camera:
// the screen is black), checked pixel by pixel where they must and must not
// cover.
class UiShapes : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        canvas_ = &engine_->createObject("Canvas");
        canvas_->addComponent<engine::RectTransform>();
        canvas_->addComponent<engine::Canvas>();
    }
    // An image with its lower left corner at (x, y) pixels.
    engine::Image& image(float x, float y, float w, float h, engine::SpritePtr sprite = nullptr) {
        engine::SceneObject& o = engine_->createObject("Image", &canvas_->transform());
        o.addComponent<engine::RectTransform>().withPivot({0, 0}).place({0, 0}, {x, y}, {w, h});
        engine::Image& im = o.addComponent<engine::Image>(std::move(sprite));
        im.setColor(engine::Color::white());
        return im;
    }
    PixelImage draw() {
        app_->captureNextFrame();
        app_->frame();
        return app_->capturedFrame();
    }
    static bool lit(const PixelImage& img, int x, int y) { return img.at(x, y)[0] > 128; }

    engine::SceneObject* canvas_ = nullptr;
};

TEST_F(UiShapes, FilledImagesShowTheirPart) {
    using Method = engine::Image::FillMethod;
    struct Case {
        const char* what;
        Method method;
        int origin;
        float amount;
        std::vector<std::pair<int, int>> on, off;  // points within the 100x100 image
    };
    const Case cases[] = {
        {"horizontal from the left, half", Method::Horizontal, 0, 0.5f, {{10, 50}, {45, 50}}, {{55, 50}, {90, 50}}},
        {"vertical from the top, a quarter", Method::Vertical, 1, 0.25f, {{50, 90}}, {{50, 70}, {50, 10}}},
        {"a quarter turn from the bottom, clockwise", Method::Radial360, 0, 0.25f, {{30, 20}}, {{70, 20}, {30, 80}, {70, 80}}},
        {"half a quarter about the lower left corner", Method::Radial90, 0, 0.5f, {{10, 80}}, {{80, 10}}},
        {"half of a half turn about the bottom edge", Method::Radial180, 0, 0.5f, {{20, 30}}, {{80, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        engine::Image& im = image(100, 100, 100, 100);
        im.setType(engine::Image::Type::Filled);
        im.setFillMethod(c.method);
        im.setFillOrigin(c.origin);
        im.setFillAmount(c.amount);
        const PixelImage shot = draw();
        for (auto [x, y] : c.on) EXPECT_TRUE(lit(shot, 100 + x, 100 + y)) << x << "," << y;
        for (auto [x, y] : c.off) EXPECT_FALSE(lit(shot, 100 + x, 100 + y)) << x << "," << y;
    }
}

TEST_F(UiShapes, SlicedSpritesKeepTheirCornersAndTiledOnesRepeat) {
    // A 3x3 picture: red corners, a green middle, blue edges.
    auto t = engine::Texture::create(3, 3, "Frame", engine::Color::blue());
    t->filterMode = engine::FilterMode::Point;
    for (int y : {0, 2})
        for (int x : {0, 2}) t->setPixel(x, y, engine::Color::red());
    t->setPixel(1, 1, engine::Color::green());
    engine::Image& sliced = image(20, 20, 200, 100, engine::Sprite::create(t, {0, 0, 3, 3}, engine::Vector4(1)));
    sliced.setType(engine::Image::Type::Sliced);
    sliced.sprite()->pixelsPerUnit = 10;  // each border pixel is 10 canvas units
    // A 2x2 checker tiled over 40x20 units at 10 units a pixel: 2 tiles by 1.
    auto checker = engine::Texture::create(2, 2, "Checker", engine::Color::black());
    checker->filterMode = engine::FilterMode::Point;
    checker->setPixel(0, 0, engine::Color::white());
    checker->setPixel(1, 1, engine::Color::white());
    engine::Image& tiled = image(300, 20, 40, 20, engine::Sprite::create(checker));
    tiled.setType(engine::Image::Type::Tiled);
    tiled.sprite()->pixelsPerUnit = 10;
    const PixelImage shot = draw();
    const auto colour = [&](int x, int y) {
        const std::uint8_t* p = shot.at(x, y);
        return std::array<int, 3>{p[0] > 128, p[1] > 128, p[2] > 128};
    };
    using C = std::array<int, 3>;
    EXPECT_EQ(colour(25, 25), (C{1, 0, 0}));    // a corner keeps 10x10
    EXPECT_EQ(colour(215, 115), (C{1, 0, 0}));
    EXPECT_EQ(colour(35, 25), (C{0, 0, 1}));    // the bottom edge stretches
    EXPECT_EQ(colour(120, 70), (C{0, 1, 0}));   // the middle fills the rest
    EXPECT_EQ(colour(25, 70), (C{0, 0, 1}));
    EXPECT_EQ(colour(305, 25), (C{1, 1, 1}));   // tile 1
    EXPECT_EQ(colour(315, 25), (C{0, 0, 0}));
    EXPECT_EQ(colour(325, 25), (C{1, 1, 1}));   // tile 2 repeats it
    EXPECT_EQ(colour(335, 35), (C{1, 1, 1}));
}

TEST_F(UiShapes, RoundedPanelsAndTextAlignment) {
    auto rounded = std::make_shared<engine::Sprite>();
    rounded->border = engine::Vector4(20);
    engine::Image& panel = image(20, 200, 200, 100, rounded);
    panel.setType(engine::Image::Type::Sliced);
    for (auto [anchor, name] : {std::pair{engine::TextAnchor::MiddleLeft, "Left"},
                                std::pair{engine::TextAnchor::MiddleRight, "Right"}}) {
        engine::SceneObject& o = engine_->createObject(name, &canvas_->transform());
        o.addComponent<engine::RectTransform>().withPivot({0, 0}).place({0, 0}, {260, anchor == engine::TextAnchor::MiddleLeft ? 200.0f : 100.0f}, {300, 60});
        engine::Text& text = o.addComponent<engine::Text>("Zarbo");
        text.setFontSize(32);
        text.setColor(engine::Color::white());
        text.setAlignment(anchor);
    }
    const PixelImage shot = draw();
    // The corners are cut round; the edges' middles are not.
    EXPECT_FALSE(lit(shot, 21, 201));
    EXPECT_FALSE(lit(shot, 218, 298));
    EXPECT_TRUE(lit(shot, 120, 201));
    EXPECT_TRUE(lit(shot, 21, 250));
    EXPECT_TRUE(lit(shot, 30, 210));
    // Left-aligned ink sits in the left part of its rectangle, right-aligned in the right.
    const auto ink = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += lit(shot, x, y);
        return n;
    };
    EXPECT_GT(ink(260, 360, 200, 260), 150);
    EXPECT_EQ(ink(460, 560, 200, 260), 0);
    EXPECT_EQ(ink(260, 360, 100, 160), 0);
    EXPECT_GT(ink(460, 560, 100, 160), 150);
}

// The layout the legibility checks measure with is where the window draws the
// ink: each text's lit pixels fall within the block of lines the layout gives
// (a few pixels of glyph overhang aside) and fill most of it, for every
// alignment, wrapped, best-fit, cut and italic text, and at the player's
// largest text size.
TEST_F(UiShapes, TextInkLiesWhereTheLayoutPutsIt) {
    using A = engine::TextAnchor;
    struct Case {
        const char* what;
        const char* text;
        engine::Rect box;
        int size;
        A alignment;
        std::function<void(engine::Text&)> setUp;
        std::size_t lines;
    };
    const Case cases[] = {
        {"one line, upper left", "Zarbo", {20, 250, 300, 80}, 32, A::UpperLeft, {}, 1},
        {"two lines, centred", "Where is\nZarbo?", {340, 180, 280, 160}, 28, A::MiddleCenter, {}, 2},
        {"wrapped, lower right", "the dog hides behind the red door", {20, 20, 200, 200}, 24, A::LowerRight, {}, 3},
        {"best fit, centred", "Level complete", {240, 40, 380, 60}, 14, A::MiddleCenter,
         [](engine::Text& t) {
             t.setBestFit(true);
             t.setBestFitSizes(10, 80);
         },
         1},
        {"cut to its box", "one\ntwo\nthree\nfour", {20, 20, 300, 80}, 30, A::UpperLeft, {}, 2},
        {"italic", "Zarbo", {100, 100, 400, 100}, 40, A::MiddleRight,
         [](engine::Text& t) { t.setFontStyle(engine::FontStyle::Italic); }, 1},
        {"at the largest text size, wrapped", "the dog hides behind the red door", {20, 20, 300, 300}, 24,
         A::UpperLeft, [](engine::Text& t) { t.engine().display().textScale = 1.5f; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        engine::SceneObject& o = engine_->createObject("Text", &canvas_->transform());
        o.addComponent<engine::RectTransform>().withPivot({0, 0}).place({0, 0}, {c.box.x, c.box.y}, {c.box.width, c.box.height});
        engine::Text& text = o.addComponent<engine::Text>(c.text);
        text.setFontSize(c.size);
        text.setColor(engine::Color::white());
        text.setAlignment(c.alignment);
        if (c.setUp) c.setUp(text);
        const PixelImage shot = draw();

        const desktop::TextLayout layout =
            desktop::layoutText(app_->renderer().fonts(), text.frame(), text, 0, engine_->display().textScale);
        ASSERT_NE(layout.face, nullptr) << "no font to lay out with";
        if (!text.bestFit()) EXPECT_EQ(layout.size, static_cast<int>(std::lround(c.size * engine_->display().textScale)));
        EXPECT_EQ(layout.lines.size(), c.lines);
        const engine::Rect box = text.frame().screenRect();
        const engine::Rect ink = layout.ink();
        const engine::Rect laid{box.x + ink.x, box.y + ink.y, ink.width, ink.height};
        int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                if (lit(shot, x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        ASSERT_GE(maxX, 0) << "nothing drawn";
        constexpr float kOverhang = 3.0f;
        EXPECT_GE(minX, laid.x - kOverhang);
        EXPECT_LE(maxX + 1, laid.xMax() + kOverhang);
        EXPECT_GE(minY, laid.y - kOverhang);
        EXPECT_LE(maxY + 1, laid.yMax() + kOverhang);
        EXPECT_GT(maxX + 1 - minX, 0.85f * laid.width) << "the ink is narrower than the laid-out lines";
        EXPECT_GT(maxY + 1 - minY, 0.45f * laid.height) << "the ink is lower than the laid-out block";
    }
}

}  // namespace

namespace {

// The interface theme as the renderer draws it: panel looks, the states of a
// themed button, and high contrast.
class ThemeShapes : public UiShapes {
public:
    static engine::Color colourAt(const PixelImage& img, int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return engine::Color::rgb8(p[0], p[1], p[2]);
    }
    static float brightness(const PixelImage& img, int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return (p[0] + p[1] + p[2]) / 3.0f;
    }
    // How far the colour is from grey.
    static int saturation(const PixelImage& img, int x, int y) {
        const std::uint8_t* p = img.at(x, y);
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
    }
    // The pixels within `r` whose colour is near `c`, and the box around them.
    struct Found {
        int count = 0;
        int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
        int width() const { return maxX - minX + 1; }
    };
    static Found find(const PixelImage& img, engine::Rect r, const std::function<bool(const std::uint8_t*)>& test) {
        Found f;
        for (int y = std::max(0, int(r.y)); y < std::min(img.height, int(r.yMax())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(img.width, int(r.xMax())); ++x)
                if (test(img.at(x, y))) {
                    ++f.count;
                    f.minX = std::min(f.minX, x), f.maxX = std::max(f.maxX, x);
                    f.minY = std::min(f.minY, y), f.maxY = std::max(f.maxY, y);
                }
        return f;
    }
    // Kept beside the tests for a look at them.
    static void keep(const PixelImage& shot, const std::string& name) {
        std::filesystem::create_directories(ZARBO_OUTPUT_DIR);
        desktop::writePng(std::string(ZARBO_OUTPUT_DIR) + "/render-theme-" + name + ".png", shot);
    }
    engine::Text& label(engine::SceneObject& parent, const char* words, int size, engine::Color colour) {
        engine::SceneObject& o = engine_->createObject("Label", &parent.transform());
        o.addComponent<engine::RectTransform>().stretch();
        engine::Text& t = o.addComponent<engine::Text>(words);
        t.setFontSize(size);
        t.setColor(colour);
        t.setAlignment(engine::TextAnchor::MiddleCenter);
        return t;
    }
    // A press of the primary pointer (a finger) at a screen point, y up.
    void fingerDown(engine::Vector2 at) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x / kWidth;
        e.tfinger.y = 1.0f - at.y / kHeight;
        SDL_PushEvent(&e);
    }
};

TEST_F(ThemeShapes, APanelLookIsRoundedShadowedEdgedAndGlossy) {
    image(0, 0, kWidth, kHeight).setColor(engine::Color::white());
    // A blue card at (100, 100), 200 x 120, its shadow 20 below.
    engine::Image& card = image(100, 100, 200, 120);
    card.setColor(engine::Color::rgb8(60, 110, 170));
    engine::PanelLook look;
    look.cornerRadius = 30;
    look.shadowSoftness = 12;
    look.shadowOffset = {0, -20};
    look.shadowColor = engine::Color(0, 0, 0, 0.5f);
    look.borderWidth = 4;
    look.borderColor = engine::Color::red();
    look.gloss = 0.3f;
    card.setLook(look);
    // A pill: a radius past half its height rounds its ends fully.
    engine::Image& pill = image(360, 200, 200, 60);
    pill.setColor(engine::Color::black());
    engine::PanelLook round;
    round.cornerRadius = 1000;
    pill.setLook(round);
    // A picture clipped by the rounded shape.
    auto t = engine::Texture::create(4, 4, "Green", engine::Color::green());
    engine::Image& picture = image(360, 60, 120, 100, engine::Sprite::create(t));
    engine::PanelLook clip;
    clip.cornerRadius = 24;
    picture.setLook(clip);
    const PixelImage shot = draw();
    keep(shot, "panels");

    const auto white = [&](int x, int y) { return brightness(shot, x, y) > 245; };
    // Outside the top corners' radius: the white page; inside it: the card.
    EXPECT_TRUE(white(102, 217));
    EXPECT_TRUE(white(297, 217));
    EXPECT_FALSE(white(112, 208));
    // The edge line inside the edge, the card's colour further in.
    EXPECT_GT(shot.at(101, 160)[0], 200);
    EXPECT_LT(shot.at(101, 160)[1], 60);
    EXPECT_LT(shot.at(120, 160)[0], 150);
    // The top half lighter than the bottom half.
    EXPECT_GT(brightness(shot, 200, 200), brightness(shot, 200, 115) + 15);
    // The shadow: darker under the card where it is moved to, not beside it.
    EXPECT_LT(brightness(shot, 200, 88), 170);
    EXPECT_TRUE(white(200, 70));
    EXPECT_TRUE(white(200, 230));
    EXPECT_TRUE(white(330, 160));
    // Soft: it fades out over its softness.
    EXPECT_GT(brightness(shot, 200, 78), brightness(shot, 200, 88) + 20);
    // The pill's ends are half circles.
    EXPECT_TRUE(white(362, 202));
    EXPECT_TRUE(white(362, 258));
    EXPECT_LT(brightness(shot, 362, 230), 60);
    EXPECT_LT(brightness(shot, 460, 202), 60);
    // The picture keeps its colour inside and loses its corners.
    EXPECT_TRUE(white(361, 61));
    EXPECT_TRUE(white(478, 158));
    EXPECT_GT(shot.at(420, 110)[1], 200);
    EXPECT_LT(shot.at(420, 110)[0], 40);
}

TEST_F(ThemeShapes, AThemedButtonShowsItsPressedAndDisabledStates) {
    // Three orange buttons with a dark label on a white page: one at rest,
    // one pressed, one that cannot be pressed.
    image(0, 0, kWidth, kHeight).setColor(engine::Color::white());
    struct Made {
        engine::Button* button;
        engine::Rect rect;
    };
    const auto make = [&](float x) {
        engine::Image& face = image(x, 140, 160, 80);
        face.setColor(engine::Color::rgb8(255, 170, 40));
        engine::PanelLook look;
        look.cornerRadius = 20;
        look.shadowOffset = {0, -6};
        look.shadowColor = engine::Color::rgb8(170, 100, 20);
        face.setLook(look);
        auto& b = face.sceneObject().addComponent<engine::Button>();
        label(face.sceneObject(), "GO", 40, engine::Color::rgb8(40, 36, 48));
        return Made{&b, {x, 140, 160, 80}};
    };
    const Made rest = make(40), pressed = make(240), disabled = make(440);
    disabled.button->setInteractable(false);
    draw();
    fingerDown(pressed.rect.center());
    const PixelImage shot = draw();
    ASSERT_TRUE(pressed.button->state() == engine::Selectable::State::Pressed) << "the press did not arrive";
    keep(shot, "buttons");

    // The face, not its darker lip.
    const auto orangeish = [](const std::uint8_t* p) { return p[0] > 185 && p[1] > 120 && p[1] < 200 && p[2] < 60; };
    const auto around = [](const Made& m) { return engine::Rect{m.rect.x - 10, m.rect.y - 10, m.rect.width + 20, m.rect.height + 20}; };
    const Found atRest = find(shot, around(rest), orangeish);
    const Found down = find(shot, around(pressed), orangeish);
    // Pressed: smaller about its centre, and darker.
    EXPECT_LT(down.width(), atRest.width() - 3);
    EXPECT_NEAR((down.minX + down.maxX) / 2.0f, pressed.rect.center().x, 1.5f);
    EXPECT_LT(brightness(shot, 240 + 20, 200), brightness(shot, 40 + 20, 200) - 10);
    // Its lip stays where it was: the face sinks onto it.
    EXPECT_LT(down.maxY, atRest.maxY - 3);
    EXPECT_LT(down.minY, atRest.minY);
    // Disabled: grey, and its label faded.
    EXPECT_GT(saturation(shot, 40 + 20, 200), 150);
    EXPECT_LT(saturation(shot, 440 + 20, 200), 60);
    const auto darkest = [&](const Made& m) {
        float d = 255;
        for (int y = int(m.rect.y) + 10; y < int(m.rect.yMax()) - 10; ++y)
            for (int x = int(m.rect.x) + 40; x < int(m.rect.xMax()) - 40; ++x) d = std::min(d, brightness(shot, x, y));
        return d;
    };
    EXPECT_GT(darkest(disabled), darkest(rest) + 40) << "the label of a disabled button is faded";
    // The lip is gone under a disabled button.
    const auto lip = [&](const Made& m) { return brightness(shot, int(m.rect.center().x), int(m.rect.y) - 3); };
    EXPECT_LT(lip(rest), 200);
    EXPECT_GT(lip(disabled), 245) << "the white page shows where the lip was";
}

TEST_F(ThemeShapes, HighContrastMakesTextReadAndPanelsOpaque) {
    const auto build = [&] {
        image(0, 0, kWidth, kHeight).setColor(engine::Color::rgb8(220, 40, 40));
        // A cream card with quiet text, and a see-through one.
        engine::Image& card = image(40, 60, 300, 200);
        card.setColor(engine::Color::rgb8(0xFA, 0xF4, 0xE4));
        label(card.sceneObject(), "Where is Zarbo?", 36, engine::Color::rgb8(0x6E, 0x68, 0x78));
        image(380, 60, 200, 200).setColor(engine::Color(1, 1, 1, 0.4f));
        // A toggle that is on: a white box with a green mark.
        engine::Image& box = image(380, 280, 60, 60);
        auto& toggle = box.sceneObject().addComponent<engine::Toggle>();
        engine::SceneObject& mark = engine_->createObject("Mark", &box.transform());
        mark.addComponent<engine::RectTransform>().stretch({12, 12}, {12, 12});
        engine::Image& check = mark.addComponent<engine::Image>();
        check.setColor(engine::Color::rgb8(0x50, 0xB4, 0x5A));
        toggle.setGraphic(&check);
        toggle.setIsOn(true);
    };
    // The darkest and lightest pixels of the card's middle, as a contrast.
    const auto inkContrast = [&](const PixelImage& shot) {
        engine::Color dark = engine::Color::white(), light = engine::Color::black();
        for (int y = 120; y < 200; ++y)
            for (int x = 60; x < 320; ++x) {
                const engine::Color c = colourAt(shot, x, y);
                if (engine::relativeLuminance(c) < engine::relativeLuminance(dark)) dark = c;
                if (engine::relativeLuminance(c) > engine::relativeLuminance(light)) light = c;
            }
        return engine::contrastRatio(dark, light);
    };
    build();
    const PixelImage plain = draw();
    EXPECT_LT(inkContrast(plain), 7.0f) << "the quiet text is under 7:1 as the screens build it";
    EXPECT_GT(plain.at(480, 160)[0], plain.at(480, 160)[1] + 40) << "the see-through panel shows the red under it";

    TearDown();
    SetUp();
    engine_->display().highContrast = true;
    build();
    const PixelImage strong = draw();
    keep(plain, "contrast-off");
    keep(strong, "contrast-on");
    EXPECT_GE(inkContrast(strong), 7.0f);
    EXPECT_LT(std::abs(strong.at(480, 160)[0] - strong.at(480, 160)[1]), 10) << "no red through the panel";
    // The card's edge: a strong dark line.
    EXPECT_LT(brightness(strong, 41, 160), 40);
    // The toggle's mark in ink on its white box.
    EXPECT_GT(plain.at(410, 310)[1], 150);
    EXPECT_LT(brightness(strong, 410, 310), 40);
    EXPECT_GT(brightness(strong, 386, 310), 240);
}

}  // namespace
