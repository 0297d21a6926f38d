// The engine's costs that every scene pays: the headless frame loop with
// many small behaviours, and ray casts through Physics next to the same rays
// sent straight to a Bullet world holding the same boxes.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// ---- The frame loop ----------------------------------------------------------

// About the least a game behaviour does: reads the clock each frame.
struct Ticker : Behaviour {
    float elapsed = 0;
    void update() override { elapsed += engine().time().deltaTime(); }
};

// A behaviour that moves its object a little every frame, as the walking
// dogs and the drifting scenery do.
struct Drifter : Behaviour {
    void update() override { transform().translate({engine().time().deltaTime(), 0, 0}); }
};

template <class B>
void frameLoop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    for (int i = 0; i < n; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        e.createObject(std::move(name)).addComponent<B>();
    }
    e.step(kFrame);  // the starts
    for (auto _ : state) e.step(kFrame);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds per behaviour per frame.
    state.counters["per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameLoop_Ticker(benchmark::State& state) { frameLoop<Ticker>(state); }
void BM_FrameLoop_Drifter(benchmark::State& state) { frameLoop<Drifter>(state); }
BENCHMARK(BM_FrameLoop_Ticker)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_Drifter)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- Rays ----------------------------------------------------------------------

struct BoxPlacement {
    Vector3 position;
    Quaternion rotation;
    Vector3 size;
};

struct RayAim {
    Vector3 origin, direction;
};

constexpr float kRayLength = 300.0f;  // across the whole field from outside it
constexpr std::size_t kRays = 1024;

// Boxes of 0.5 to 2.5 units, turned every way, in a field whose side grows
// with their number so that the density stays that of a cluttered scene.
std::vector<BoxPlacement> makeBoxes(int n) {
    std::mt19937 rng(12345u + static_cast<unsigned>(n));
    const float side = 100.0f * std::cbrt(static_cast<float>(n) / 1000.0f);
    std::uniform_real_distribution<float> pos(-side / 2, side / 2), size(0.5f, 2.5f), angle(0.0f, 360.0f),
        axis(-1.0f, 1.0f);
    std::vector<BoxPlacement> boxes;
    for (int i = 0; i < n; ++i) {
        Vector3 a{axis(rng), axis(rng), axis(rng)};
        if (glm::length(a) < 1e-3f) a = axes::up;
        boxes.push_back({{pos(rng), pos(rng), pos(rng)},
                         rotation::angleAxis(angle(rng), glm::normalize(a)),
                         {size(rng), size(rng), size(rng)}});
    }
    return boxes;
}

// Rays from outside the field, each aimed at a random point inside it.
std::vector<RayAim> makeRays(int n) {
    std::mt19937 rng(777u);
    const float side = 100.0f * std::cbrt(static_cast<float>(n) / 1000.0f);
    std::uniform_real_distribution<float> inside(-side / 2, side / 2), dir(-1.0f, 1.0f);
    std::vector<RayAim> rays;
    while (rays.size() < kRays) {
        Vector3 d{dir(rng), dir(rng), dir(rng)};
        if (glm::length(d) < 0.1f) continue;
        const Vector3 target{inside(rng), inside(rng), inside(rng)};
        const Vector3 origin = target - glm::normalize(d) * side;
        rays.push_back({origin, glm::normalize(target - origin)});
    }
    return rays;
}

btVector3 bt(const Vector3& v) { return {v.x, v.y, v.z}; }

void BM_Raycast_Physics(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    for (const BoxPlacement& b : makeBoxes(n)) {
        SceneObject& o = e.createObject("box");
        o.transform().setPositionAndRotation(b.position, b.rotation);
        o.addComponent<BoxCollider>(b.size);
    }
    const std::vector<RayAim> rays = makeRays(n);
    Physics& physics = e.physics();
    int hits = 0;
    for (const RayAim& r : rays) hits += physics.raycast(r.origin, r.direction, kRayLength) ? 1 : 0;

    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const RayAim& r = rays[i++ % kRays];
        const bool found = physics.raycast(r.origin, r.direction, kRayLength, Layers::DefaultRaycastLayers, &hit);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["hit_share"] = static_cast<double>(hits) / kRays;
}

// The same boxes straight in a Bullet world. `queryOnly` sets the world up
// as Physics does (no overlapping-pair bookkeeping), which tells the cost of
// the engine's own layer apart from that of the set-up.
void rayTestBullet(benchmark::State& state, bool queryOnly) {
    const auto n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btNullPairCache noPairs;
    btDbvtBroadphase broadphase(queryOnly ? &noPairs : nullptr);
    broadphase.m_deferedcollide = queryOnly;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const BoxPlacement& b : makeBoxes(n)) {
        shapes.push_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setWorldTransform(
            btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w), bt(b.position)));
        world.addCollisionObject(objects.back().get());
    }
    broadphase.optimize();
    const std::vector<RayAim> rays = makeRays(n);
    auto cast = [&](const RayAim& r) {
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * kRayLength);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        return cb.hasHit();
    };
    int hits = 0;
    for (const RayAim& r : rays) hits += cast(r) ? 1 : 0;

    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cast(rays[i++ % kRays]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["hit_share"] = static_cast<double>(hits) / kRays;
    for (auto& o : objects) world.removeCollisionObject(o.get());
}

void BM_Raycast_Bullet(benchmark::State& state) { rayTestBullet(state, false); }
void BM_Raycast_BulletQueryOnly(benchmark::State& state) { rayTestBullet(state, true); }

BENCHMARK(BM_Raycast_Physics)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Raycast_Bullet)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Raycast_BulletQueryOnly)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
