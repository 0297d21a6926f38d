// Worker threads post to the main-thread queue; the engine runs the tasks
// on its own thread, in order, at the start of a frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

using namespace engine;

// Order is checked per worker, since how the four threads interleave is not fixed. Each worker
// fills its own vector, so element i of that vector has to be i.
TEST(MainThreadQueue, TasksFromWorkersRunOnTheMainThreadInPostingOrder) {
    Engine e;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> seen[4];  // touched on the main thread only
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    constexpr int kPerWorker = 500;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kPerWorker; ++i)
                e.mainThreadQueue().post([&, w, i] {
                    // The counter is atomic because a task that did run elsewhere could race with
                    // others while adding to it.
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[w].push_back(i);
                });
        });
    // Frames run while the workers post.
    while (true) {
        e.step(zarbotest::kFrame);
        std::size_t total = 0;
        for (auto& s : seen) total += s.size();
        // The loop ends once all 2000 tasks, 4 * 500, have run inside some step.
        if (total == 4 * kPerWorker) break;
        std::this_thread::yield();
    }
    // Destroying a std::thread that is still joinable ends the program, so the join comes before
    // any assertion that can return early.
    for (auto& t : workers) t.join();
    EXPECT_EQ(offMain.load(), 0);
    for (auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerWorker));
        for (int i = 0; i < kPerWorker; ++i) EXPECT_EQ(s[static_cast<std::size_t>(i)], i);
    }
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextFrame) {
    Engine e;
    int frameOfSecond = 0;
    e.mainThreadQueue().post([&] {
        // Posted from inside a running task. Run in the same drain, it would record frame 1; the
        // expected 2 shows that it waited.
        e.mainThreadQueue().post([&] { frameOfSecond = e.time().frameCount(); });
    });
    e.step(zarbotest::kFrame);
    EXPECT_EQ(frameOfSecond, 0);
    e.step(zarbotest::kFrame);
    EXPECT_EQ(frameOfSecond, 2);
}

TEST(Log, LinesFromManyThreadsAllArrive) {
    Engine e;
    auto sink = std::make_shared<MemoryLogSink>();
    e.log().addSink(sink);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) e.log().log("line");
        });
    // Joining first makes the count final: 4 threads times 200 lines is 800.
    for (auto& t : threads) t.join();
    EXPECT_EQ(sink->count("line"), 800u);
}
