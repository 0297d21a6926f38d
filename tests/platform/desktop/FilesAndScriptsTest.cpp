// Screenshot files and their comparison, input scripts fed to a running
// engine, and the keys the game hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImageCompare.h"
#include "platform/desktop/Keys.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/ScriptFeeder.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using desktop::PixelImage;

// Starts from an empty buffer and appends four bytes for each pixel, so the size of rgba ends up
// as w * h * 4, with alpha opaque throughout.
PixelImage filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PixelImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
    return img;
}

// The rectangle is half open: x1 and y1 are not painted, so 50..70 by 30..50 covers 20x20 pixels.
// Row 0 is the bottom one. Alpha stays as it was, and the caller keeps the rectangle within the
// image.
void paint(PixelImage& img, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

TEST(Png, KeepsPixelsAndTheBottomRowFirst) {
    PixelImage img = filled(5, 3, 10, 20, 30);
    // One row of another colour makes the picture asymmetric from top to bottom, so a file read
    // back upside down would fail the comparison of bytes below.
    paint(img, 0, 0, 5, 1, 200, 0, 0);  // the bottom row red
    const zarbotest::TempFolder folder{"zarbo-png"};
    const fs::path path = folder.file("shot.png");
    ASSERT_TRUE(desktop::writePng(path.string(), img));
    const auto back = desktop::readPng(path.string());
    fs::remove(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, img.rgba);
    // Failures come back as values: false for a folder that does not exist and for an image
    // without pixels, and an empty optional for a file that is not there.
    EXPECT_FALSE(desktop::writePng("/nonexistent/folder/shot.png", img));
    EXPECT_FALSE(desktop::writePng(path.string(), PixelImage{}));
    EXPECT_FALSE(desktop::readPng("/nonexistent/shot.png").has_value());
}

TEST(ImageCompare, ToleratesDriverNoiseButNotAChangedPicture) {
    // 200 x 100 gives 20000 pixels, of which the default tolerance of 0.001 lets 20 differ. The
    // cases below are sized to fall on either side of that number.
    const PixelImage reference = filled(200, 100, 100, 150, 200);
    struct Case {
        const char* what;
        PixelImage actual;
        bool matches;
    };
    PixelImage noisy = reference;
    // A step of 7 over 4-byte pixels reaches the red, green, blue and alpha bytes in turn. The
    // colours move by 6 levels, far below the threshold of 40. Alpha wraps from 255 to 5, which
    // does no harm because the comparison reads only the three colour channels.
    for (std::size_t i = 0; i < noisy.rgba.size(); i += 7) noisy.rgba[i] = static_cast<std::uint8_t>(noisy.rgba[i] + 6);
    PixelImage edges = reference;
    paint(edges, 0, 0, 10, 1, 0, 0, 0);  // ten stray pixels: 0.05 %
    PixelImage object = reference;
    paint(object, 50, 30, 70, 50, 220, 40, 30);  // a 20x20 object: 2 %
    PixelImage text = reference;
    paint(text, 20, 80, 60, 82, 255, 255, 255);  // a thin line of text: 0.4 %
    PixelImage tinted = reference;
    // Only red changes, from 100 to 150. Those 50 levels exceed the threshold of 40, so one
    // channel is enough to make all the pixels differ.
    paint(tinted, 0, 0, 200, 100, 150, 150, 200);  // a wrong colour
    const Case cases[] = {
        {"itself", reference, true},         {"small colour noise", noisy, true}, {"a few edge pixels", edges, true},
        {"an object more or less", object, false}, {"a line of text", text, false},  {"another colour", tinted, false},
    };
    for (const Case& c : cases) {
        const desktoptest::Comparison r = desktoptest::compareImages(reference, c.actual);
        EXPECT_EQ(r.matches, c.matches) << c.what << ": " << r.summary();
    }
    // Images of unequal size are turned down before a pixel is compared, so both flags stay false.
    const desktoptest::Comparison other = desktoptest::compareImages(reference, filled(100, 100, 0, 0, 0));
    EXPECT_FALSE(other.sameSize);
    EXPECT_FALSE(other.matches);
    // The diff image marks the differing pixels.
    const desktoptest::Comparison r = desktoptest::compareImages(reference, object);
    // The 20x20 object gives exactly 400 pixels, and (60, 40) lies inside it, where the diff must
    // be magenta: full red and no green.
    EXPECT_EQ(r.differing, 400);
    EXPECT_EQ(r.diff.at(60, 40)[1], 0);
    EXPECT_EQ(r.diff.at(60, 40)[0], 255);
}

TEST(ScriptFeeder, FeedsEachFrameAsZarboSimDoes) {
    // The first number on a line is the frame on which its event is fed.
    const headless::Script script = headless::parseScript(
        "2 down 10 20\n"
        "3 move 30 20\n"
        "4 up\n"
        "4 key escape\n"
        "6 mousedown 5 6 1\n"
        "7 pause\n");
    ASSERT_TRUE(script.ok());
    engine::Engine e;
    desktop::PointerEmulation pointer(e.input());
    desktop::ScriptFeeder feeder(script);
    // The order matters: the pointer layer starts its frame, the script's events go in, and only
    // then does the engine step, so the checks after frame(n) see the events of frame n.
    const auto frame = [&](int n) {
        pointer.beginFrame();
        feeder.feed(e, pointer, n);
        e.step(zarbotest::kFrame);
    };
    frame(1);
    EXPECT_EQ(e.input().touchCount(), 0);
    frame(2);
    ASSERT_EQ(e.input().touchCount(), 1);
    EXPECT_EQ(e.input().touch(0).phase, engine::TouchPhase::Began);
    frame(3);
    // The finger went down at x = 10 and moved to x = 30 one frame later, hence a delta of 20.
    EXPECT_EQ(e.input().touch(0).deltaPosition, engine::Vector2(20, 0));
    frame(4);
    EXPECT_EQ(e.input().touch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(e.input().touch(0).position, engine::Vector2(30, 20));  // an up without a place stays put
    EXPECT_TRUE(e.input().getKeyDown(engine::KeyCode::Escape));
    frame(5);
    // The script has one "key" line and no release. The feeder lets the key go by itself on the
    // following frame, so down is seen on frame 4 and up on frame 5.
    EXPECT_TRUE(e.input().getKeyUp(engine::KeyCode::Escape));
    frame(6);
    EXPECT_TRUE(e.input().getMouseButtonDown(1));
    EXPECT_FALSE(e.application().isPaused());
    frame(7);
    EXPECT_TRUE(e.application().isPaused());
    // The last event belongs to frame 7, so nothing may be waiting once that frame is fed.
    EXPECT_EQ(feeder.eventsLeft(), 0u);
}

// A scripted mouse in the window is the player's mouse: the wheel and
// Ctrl with the left button pinch, a left press is a touch made by the mouse,
// while a scripted finger is a finger.
TEST(ScriptFeeder, TheMouseGoesThroughTheDesktopsMouseLayer) {
    const headless::Script script = headless::parseScript(
        "2 mousemove 300 200\n"
        "2 scroll 1\n"
        "12 keydown leftcontrol\n"
        "12 mousedown 400 300\n"
        "13 mousemove 440 300\n"
        "14 mouseup 440 300\n"
        "14 keyup leftcontrol\n"
        "16 mousedown 100 100\n"
        "17 mouseup 100 100\n"
        "19 down 50 60\n");
    ASSERT_TRUE(script.ok());
    engine::Engine e;
    desktop::PointerEmulation pointer(e.input());
    desktop::ScriptFeeder feeder(script);
    int n = 0;
    // Carries on from the frame reached last time and feeds the ones in between one by one, so
    // events and gestures that last several frames are not skipped. The argument is a frame
    // number, not a count.
    const auto frameTo = [&](int last) {
        while (n < last) {
            ++n;
            pointer.beginFrame();
            feeder.feed(e, pointer, n);
            e.step(zarbotest::kFrame);
        }
    };
    const engine::Input& in = e.input();
    // Also true when there are no touches at all, so the tests check touchCount first.
    const auto allFromMouse = [&] {
        return std::all_of(in.touches().begin(), in.touches().end(),
                           [](const engine::Touch& t) { return t.source == engine::TouchSource::Mouse; });
    };

    // The wheel's pinch: two fingers either side of the pointer, spreading.
    frameTo(3);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(allFromMouse());
    EXPECT_EQ((in.touch(0).position + in.touch(1).position) * 0.5f, engine::Vector2(300, 200));
    // Kept from frame 3 so that frame 5 can show the fingers moving apart.
    const float gap = glm::distance(in.touch(0).position, in.touch(1).position);
    frameTo(5);
    EXPECT_GT(glm::distance(in.touch(0).position, in.touch(1).position), gap);
    frameTo(11);
    // The wheel has no release event, so the pinch has to end by itself. It must be over before
    // Ctrl goes down on frame 12, or its fingers would mix with the drag's.
    EXPECT_EQ(in.touchCount(), 0);

    // Ctrl+drag: two fingers mirrored about the press point.
    frameTo(13);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(allFromMouse());
    // The press was at x = 400 and the mouse is now at 440, so the second finger sits at 2 * 400 -
    // 440 = 360.
    EXPECT_EQ(in.touch(0).position, engine::Vector2(440, 300));
    EXPECT_EQ(in.touch(1).position, engine::Vector2(360, 300));

    // A plain left press: one touch, the mouse's, and mouse button 0.
    frameTo(16);
    // Ctrl was released on frame 14, so this press makes a single touch and no mirrored one.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_TRUE(in.primaryTouchIsMouse());
    EXPECT_TRUE(in.getMouseButtonDown(0));

    frameTo(19);
    // The mouse button went up on frame 17, so the one touch left is the scripted finger.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).source, engine::TouchSource::Finger);
    EXPECT_FALSE(in.primaryTouchIsMouse());
    EXPECT_TRUE(in.getMouseButton(0));  // the first touch drives mouse button 0 all the same
}

TEST(Keys, TheGamesKeysFromSdl) {
    using engine::KeyCode;
    // Several SDL keys may share one game key, as both Enter keys do, and the equals key counts as
    // Plus without Shift. Q and F12 stand for keys the game does not use, which must give None.
    const std::pair<SDL_Keycode, KeyCode> table[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Back}, {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_F11, KeyCode::F11},
        {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_w, KeyCode::W}, {SDLK_EQUALS, KeyCode::Plus},
        {SDLK_KP_MINUS, KeyCode::Minus}, {SDLK_q, KeyCode::None}, {SDLK_F12, KeyCode::None},
        {SDLK_TAB, KeyCode::Tab}, {SDLK_UP, KeyCode::UpArrow}, {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
    };
    for (const auto& [sdl, key] : table) EXPECT_EQ(desktop::keyFromSdl(sdl), key) << sdl;
}

}  // namespace
