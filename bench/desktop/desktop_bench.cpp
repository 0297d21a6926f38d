// Frames of a busy scene through the whole desktop frame loop, at 1280x720:
// 2,000 primitive objects (boxes, spheres and columns in twelve materials, a
// tenth of them see-through) in view of the camera, and a full-screen canvas
// over them (a full-screen tint, panels, pictures and lines of text); and the
// busiest City level (the one with the most mesh renderers) as the player
// sees it, its camera panning slowly, with the sun's shadows on and off.
//
// Each frame is finished on the GPU (Mesa's llvmpipe draws on the CPU's other
// cores) before the next, so `fps` is what a player would get without vsync.
// `cpu_ms` is the main thread's time issuing the frame's drawing (walking the
// scene, culling, sorting, filling buffers, the GL calls); `frame_ms` the
// whole frame; `process_cpu_ms` (the City level) the processor time of every
// thread of the process per frame, the game's and the software renderer's.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bench/BenchGame.h"
#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "level/Control.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Ui.h"
#include "platform/desktop/DesktopApp.h"

using namespace engine;

namespace {

constexpr int kObjects = 2000;

// Turns its object a little each frame, so that every matrix changes.
struct Spinner : Behaviour {
    float speed = 30;
    void update() override { transform().rotate({0, speed * engine().time().deltaTime(), 0}); }
};

void buildScene(Engine& e, bool moving) {
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag(Camera::kMainCameraTag);
    cam.transform().setPosition({0, 30, -42});
    cam.transform().lookAt(Vector3(0, 0, 4));
    cam.addComponent<Camera>().setFieldOfView(60);

    const MeshPtr meshes[3] = {primitives::cube(), primitives::sphere(), primitives::cylinder()};
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < 12; ++i) {
        const float h = static_cast<float>(i) / 12.0f;
        const Color c{0.5f + 0.5f * std::sin(h * 6.28f), 0.5f + 0.5f * std::sin(h * 6.28f + 2.1f),
                      0.5f + 0.5f * std::sin(h * 6.28f + 4.2f), i == 11 ? 0.5f : 1.0f};
        materials.push_back(Material::create("M" + std::to_string(i), c,
                                             i == 11 ? ShaderKind::Transparent : ShaderKind::Opaque));
    }
    MaterialPtr ground = Material::create("Ground", Color::rgb8(110, 160, 90));
    SceneObject& g = e.createObject("Ground");
    g.transform().setLocalScale({8, 1, 6});
    g.addComponent<MeshRenderer>(primitives::plane(), ground);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    constexpr int columns = 50, rows = 40;
    for (int i = 0; i < kObjects; ++i) {
        const int x = i % columns, z = i / columns % rows;
        SceneObject& o = e.createObject("Prop " + std::to_string(i));
        o.transform().setPosition({(x - columns / 2) * 1.5f + jitter(random), 0.5f, (z - rows / 2) * 1.5f + jitter(random)});
        o.transform().setLocalScale(Vector3(0.8f));
        o.addComponent<MeshRenderer>(meshes[i % 3], materials[static_cast<std::size_t>(i % 12 == 11 ? 11 : i % 11)]);
        if (moving) o.addComponent<Spinner>().speed = 20.0f + static_cast<float>(i % 7) * 10.0f;
    }

    // The canvas: a full-screen tint, a frame of panels, pictures and text.
    SceneObject& canvas = e.createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>().scaleWithScreenSize({1280, 720}, 0.5f);
    const auto element = [&](const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) -> SceneObject& {
        SceneObject& o = e.createObject(name, &canvas.transform());
        o.addComponent<RectTransform>().place(anchor, position, size);
        return o;
    };
    SceneObject& tint = e.createObject("Tint", &canvas.transform());
    tint.addComponent<RectTransform>().stretch();
    tint.addComponent<Image>().setColor(Color(0.1f, 0.1f, 0.3f, 0.15f));
    auto rounded = std::make_shared<Sprite>();
    rounded->border = Vector4(16);
    auto picture = Texture::create(64, 64, "Picture", Color::rgb8(200, 150, 90));
    for (int i = 0; i < 12; ++i) {
        SceneObject& panel = element("Panel " + std::to_string(i), {static_cast<float>(i % 6) / 5.0f, i < 6 ? 1.0f : 0.0f},
                                     {i % 6 == 0 ? 110.0f : (i % 6 == 5 ? -110.0f : 0.0f), i < 6 ? -50.0f : 50.0f},
                                     {200, 80});
        Image& im = panel.addComponent<Image>(rounded);
        im.setType(Image::Type::Sliced);
        im.setColor(Color(0.2f, 0.2f, 0.3f, 0.8f));
        SceneObject& icon = e.createObject("Icon", &panel.transform());
        icon.addComponent<RectTransform>().place({0, 0.5f}, {40, 0}, {56, 56});
        icon.addComponent<Image>(Sprite::create(picture));
        SceneObject& label = e.createObject("Label", &panel.transform());
        label.addComponent<RectTransform>().stretch({76, 8}, {8, 8});
        Text& t = label.addComponent<Text>("Dogs " + std::to_string(i * 3) + "/30");
        t.setFontSize(26);
        t.setColor(Color::white());
        t.setAlignment(TextAnchor::MiddleLeft);
    }
    SceneObject& banner = element("Banner", {0.5f, 0.5f}, {0, 0}, {900, 120});
    Text& b = banner.addComponent<Text>("Where's Zarbo? Find the lost dogs and the stickers hidden in the scenery");
    b.setFontSize(40);
    b.setColor(Color::rgb8(255, 240, 170));
    b.setAlignment(TextAnchor::MiddleCenter);
}

// A window at 1280x720, unpaced, without vsync or sound; null (the benchmark
// skipped) without one.
std::unique_ptr<desktop::DesktopApp> openWindow(Engine& e, benchmark::State& state) {
    // Without an X display, SDL's offscreen driver (EGL) stands in.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    e.application().setTargetFrameRate(0);
    desktop::DesktopOptions o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.vsync = false;
    o.fixedStep = true;
    o.unpaced = true;
    o.sound = false;
    auto app = std::make_unique<desktop::DesktopApp>(e, o);
    std::string error;
    bool noDisplay = false;
    if (!app->open(error, noDisplay)) {
        state.SkipWithError(("no window: " + error).c_str());
        return nullptr;
    }
    return app;
}

void frames(benchmark::State& state, bool moving) {
    Engine e;
    auto window = openWindow(e, state);
    if (!window) return;
    desktop::DesktopApp& app = *window;
    e.sceneManager().addScene("Bench", [moving](Engine& en) { buildScene(en, moving); });
    e.loadSceneNow(0);
    for (int i = 0; i < 5; ++i) {  // uploads, glyphs, first frames
        app.frame();
        glFinish();
    }
    double cpu = 0;
    int drawn = 0, calls = 0;
    long long vertices = 0;
    for (auto _ : state) {
        app.frame();
        glFinish();
        cpu += app.renderer().stats().cpuMilliseconds;
        drawn = app.renderer().stats().scene.drawn;
        vertices = app.renderer().stats().scene.vertices;
        calls = app.renderer().stats().scene.drawCalls + app.renderer().stats().ui.drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["frame_ms"] = benchmark::Counter(n / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_ms"] = cpu / n;
    state.counters["drawn"] = drawn;
    state.counters["draw_calls"] = calls;
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetLabel(app.window().driver());
}

void BM_DesktopFrame_2000Objects(benchmark::State& state) { frames(state, false); }
void BM_DesktopFrame_2000MovingObjects(benchmark::State& state) { frames(state, true); }

BENCHMARK(BM_DesktopFrame_2000Objects)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DesktopFrame_2000MovingObjects)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A saved game at `level` in a data folder of its own, and the game's scenes.
struct CityGame {
    CityGame(Engine& e, int level) : save("zarbo-bench-desktop", level) {
        e.application().setPersistentDataPath(save.folder());
        benchgame::registerOfflineScenes(e.sceneManager());
    }
    benchgame::SavedGame save;
};

constexpr int kCityLevels = 5;

// The City level with the most mesh renderers, built headless-fast in a
// bare engine (no window).
int busiestCityLevel() {
    int best = 0;
    std::size_t most = 0;
    for (int level = 0; level < kCityLevels; ++level) {
        Engine e;
        CityGame g(e, level);
        e.loadSceneNow(level + 1);
        e.step(1.0f / 60.0f);
        const std::size_t n = e.renderWorld().renderers().size();
        if (n > most) {
            most = n;
            best = level;
        }
    }
    return best;
}

// The sun and sky the City's art direction asks for, for a level that does
// not bring its own yet: 55 degrees up, from behind the camera and to its left.
Color scaled(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void lightTheCity(Engine& e) {
    if (!e.renderWorld().sun()) {
        SceneObject& sun = e.createObject("Bench Sun");
        sun.transform().setEulerAngles({55.0f, 30.0f, 0.0f});
        Light& l = sun.addComponent<Light>();
        l.color = Color::rgb8(255, 242, 217);
        l.intensity = 0.8f;
        l.shadowFloor = 0.45f;
    }
    if (!e.renderWorld().environment()) {
        Environment& env = e.createObject("Bench Sky").addComponent<Environment>();
        env.ambientSky = scaled(Color::rgb8(191, 223, 255), 0.5f);
        env.ambientGround = scaled(Color::rgb8(143, 168, 120), 0.5f);
        env.skyTop = Color::rgb8(110, 190, 250);
        env.skyHorizon = Color::rgb8(205, 236, 255);
        env.fogColor = Color::rgb8(225, 238, 246);
        env.fogStart = 40.0f;
        env.fogEnd = 270.0f;
    }
    if (Camera* main = Camera::main(e)) main->setClearFlags(Camera::ClearFlags::Sky);
}

// The busiest City level in play: shadows as range(0) says, the 3D view at
// range(1) percent of the window.
void BM_CityLevelFrame(benchmark::State& state) {
    static const int level = busiestCityLevel();
    Engine e;
    CityGame g(e, level);
    auto app = openWindow(e, state);
    if (!app) return;
    e.loadSceneNow(level + 1);
    for (int i = 0; i < 3; ++i) app->frame();
    // Past the intro, straight into play.
    if (SceneObject* control = e.find("Control"))
        if (auto* c = control->getComponent<Quillon::Control>(); c && c->levelIntro) c->levelIntro->setActive(false);
    lightTheCity(e);
    e.display().automaticQuality = false;
    e.display().shadows = state.range(0) != 0;
    e.display().sceneResolution = static_cast<float>(state.range(1)) / 100.0f;
    // Past the intro's first moments, uploads and glyphs done.
    for (int i = 0; i < 60; ++i) {
        app->frame();
        glFinish();
    }
    // ZARBO_BENCH_PICTURE=file.png: a picture of what is measured.
    if (const char* picture = std::getenv("ZARBO_BENCH_PICTURE")) {
        app->captureNextFrame();
        app->frame();
        desktop::writePng(picture, app->capturedFrame());
    }
    Camera* camera = Camera::main(e);
    const Vector3 start = camera ? camera->transform().position() : Vector3(0);
    const auto processSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double processStart = processSeconds();
    double cpu = 0;
    int redraws = 0;  // frames that drew the still casters' shadows again
    int frame = 0;
    for (auto _ : state) {
        // A slow pan to the right and back, as a player looks along the street.
        if (camera) {
            const float t = static_cast<float>(frame++ % 240) / 240.0f;
            camera->transform().setPosition(start + Vector3(6.0f * std::sin(t * 6.2832f), 0, 0));
        }
        app->frame();
        glFinish();
        cpu += app->renderer().stats().cpuMilliseconds;
        redraws += app->renderer().stats().scene.shadowRedraws;
    }
    const desktop::FrameStats& stats = app->renderer().stats();
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["frame_ms"] = benchmark::Counter(n / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_ms"] = cpu / n;
    state.counters["process_cpu_ms"] = (processSeconds() - processStart) * 1000.0 / n;
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["casters"] = stats.scene.shadowCasters;
    state.counters["still_redraws"] = redraws;
    state.counters["draw_calls"] = stats.scene.drawCalls + stats.ui.drawCalls;
    state.counters["vertices"] = static_cast<double>(stats.scene.vertices);
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    state.SetLabel("City level " + std::to_string(level + 1) + ", shadows " + (state.range(0) ? "on" : "off") +
                   ", 3D at " + std::to_string(state.range(1)) + "%, " + std::to_string(cores) + " cores, " +
                   app->window().driver());
}
BENCHMARK(BM_CityLevelFrame)
    ->ArgNames({"shadows", "scene_percent"})
    ->Args({1, 100})
    ->Args({0, 100})
    ->Args({0, 50})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
