// Smoothing and angle helpers the camera and interface motion lean on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(SmoothDamp, ConvergesWithoutOvershootAtSixtyAndTwentyFps) {
    struct Case {
        float fps, from, to, smoothTime;
    };
    for (const Case& c : {Case{60, 0, 10, 0.3f}, Case{20, 0, 10, 0.3f}, Case{60, 5, -3, 0.1f},
                          Case{20, 5, -3, 0.05f}, Case{20, 0, 1000, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.from << " -> " << c.to);
        float x = c.from, v = 0;
        const float dt = 1.0f / c.fps;
        // The sign lets rising and falling cases share the checks. For 5 -> -3 it is -1, so an x
        // of -3.1 gives (-3.1 + 3) * -1 = 0.1 and fails as an overshoot.
        const float dir = c.to > c.from ? 1.0f : -1.0f;
        float last = x;
        // Runs for twenty smooth times: at 60 fps with 0.3 that is about 360 steps.
        for (int i = 0; i < static_cast<int>(c.fps * c.smoothTime * 20); ++i) {
            x = Mathf::smoothDamp(x, c.to, v, c.smoothTime, dt);
            EXPECT_LE((x - c.to) * dir, 1e-4f) << "passed the target at step " << i;
            EXPECT_GE((x - last) * dir, -1e-5f) << "moved backwards at step " << i;
            last = x;
        }
        // The tolerance is a thousandth of the distance, so 0.01 for 0 -> 10 and 1 for 0 -> 1000.
        EXPECT_NEAR(x, c.to, std::fabs(c.to - c.from) * 1e-3f);
    }
}

TEST(SmoothDamp, VectorsAndSpeedLimit) {
    Vector3 p{0, 0, 0}, v{0};
    const Vector3 target{3, -4, 0};
    for (int i = 0; i < 600; ++i) p = Mathf::smoothDamp(p, target, v, 0.2f, zarbotest::kFrame);
    EXPECT_LT(glm::length(p - target), 1e-3f);

    float x = 0, vx = 0;
    for (int i = 0; i < 60; ++i) x = Mathf::smoothDamp(x, 100, vx, 0.1f, zarbotest::kFrame, 10.0f);
    EXPECT_LE(x, 10.0f + 1e-3f);  // one second at most 10 units a second
}

TEST(Angles, DeltaAngleAndSmoothDampAngleTakeTheShortWay) {
    struct Case {
        float from, to, delta;
    };
    // From 10 to 350 is 340 up or 20 down, so -20 is expected. An exact half turn comes out as
    // +180, and 540 counts as 180 once the full turn is removed.
    for (const Case& c : {Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 180, 180}, Case{0, 540, 180},
                          Case{-90, 90, 180}, Case{720, 725, 5}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Mathf::deltaAngle(c.from, c.to), c.delta, 1e-3f);
    }
    float a = 350, v = 0;
    for (int i = 0; i < 300; ++i) {
        a = Mathf::smoothDampAngle(a, 10, v, 0.2f, zarbotest::kFrame);
        EXPECT_GE(a, 349.9f - 1e-3f);  // goes up through 360, never down through 180
    }
    // The angle is not wrapped and settles near 370, so it is compared through deltaAngle and not
    // with 10 directly.
    EXPECT_NEAR(Mathf::deltaAngle(a, 10), 0, 1e-2f);
}

TEST(RandomSource, SeededRunsRepeatAndRangesKeepTheirEnds) {
    Random a(42), b(42);
    int seenLow = 0, seenHigh = 0;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(0, 5);
        EXPECT_EQ(x, b.range(0, 5));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);  // the upper end is excluded
        seenLow += x == 0;
        seenHigh += x == 4;
        const float f = a.value();
        // Drawn and dropped to keep b in step with a; otherwise the next pair of range calls would
        // compare different draws.
        b.value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_GT(seenLow, 0);
    EXPECT_GT(seenHigh, 0);
    // Equal bounds leave nothing to pick from, and the call gives back the bound.
    EXPECT_EQ(a.range(3, 3), 3);
}
