// Level play's costs: building a level scene from its level file (what the
// player waits for between the front end's fade-out and the level's fade-in),
// and the game logic of one frame of play: every behaviour of the level,
// the walkers, the see-through sweep, a finger panning the camera and
// tapping, stepped headless (no drawing). Aims: under 50 ms a load and
// under 0.2 ms a frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchGame.h"
#include "content/GameScenes.h"
#include "content/LevelData.h"
#include "engine/core/Engine.h"
#include "level/Control.h"
#include "platform/headless/HeadlessRunner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A headless game on a data folder of its own, its saved game at `level`.
struct Game {
    explicit Game(int level) : save("zarbo-bench", level) {
        runner.setDataPath(save.folder());
        runner.setScreenSize(1920, 1080);
        runner.setFrameTime(kFrame);
        benchgame::registerOfflineScenes(runner.engine().sceneManager());
    }
    benchgame::SavedGame save;
    headless::HeadlessRunner runner;
};

// The busiest City level: the one with the most behaviours.
int busiestLevel() {
    int best = 0;
    std::size_t most = 0;
    for (int level = 0; level < 5; ++level) {
        Game g(level);
        g.runner.loadScene(level + 1);
        g.runner.step();
        const std::size_t n = g.runner.engine().findObjectsOfType<engine::Behaviour>().size();
        if (n > most) {
            most = n;
            best = level;
        }
    }
    return best;
}

void BM_LoadLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Game g(level);
    for (auto _ : state) {
        g.runner.loadScene(level + 1);
        g.runner.step();  // the scene is built at the end of a frame's load and starts in the next
        state.PauseTiming();
        g.runner.loadScene(0);
        g.runner.step();
        state.ResumeTiming();
    }
    state.SetLabel("level " + std::to_string(level));
}
BENCHMARK(BM_LoadLevel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_PlayFrame(benchmark::State& state) {
    static const int level = busiestLevel();
    Game g(level);
    g.runner.loadScene(level + 1);
    g.runner.step();
    engine::Engine& e = g.runner.engine();
    auto* control = e.find("Control")->getComponent<Quillon::Control>();
    // Past the intro, straight into play.
    if (control->levelIntro) control->levelIntro->setActive(false);
    for (int i = 0; i < 60; ++i) g.runner.step();
    engine::Input& in = e.input();
    int frame = 0;
    for (auto _ : state) {
        // A two-second cycle: a slow drag to the right and back, then taps.
        const int t = frame++ % 120;
        if (t == 0) in.touchDown(0, {960, 500});
        else if (t < 40) in.touchMove(0, {960.0f - 5.0f * static_cast<float>(t), 500});
        else if (t < 80) in.touchMove(0, {760.0f + 5.0f * static_cast<float>(t - 40), 500});
        else if (t == 80) in.touchUp(0, {960, 500});
        else if (t % 10 == 0) in.touchDown(0, {300.0f + 10.0f * static_cast<float>(t), 700});
        else if (t % 10 == 1) in.touchUp(0, {300.0f + 10.0f * static_cast<float>(t - 1), 700});
        g.runner.step();
    }
    state.SetLabel("level " + std::to_string(level) + ", " +
                   std::to_string(e.findObjectsOfType<engine::Behaviour>().size()) + " behaviours");
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
