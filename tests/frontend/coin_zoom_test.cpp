// The results' coin effects on a bare engine: the burst shows its coins
// 0.1 s apart and then pulses the wallet's coin icon back to exactly 1; a
// flying coin reaches its end and hides itself there.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "frontend/LevelSelect.h"
#include "tests/support/TestSupport.h"

namespace {

using Quillon::CoinsZoom;
using Quillon::CoinZoomControl;
namespace st = Quillon::levelSelectStates;

// Both effects are tested the same way: the test wires a component's public fields by hand, steps
// a bare engine one fixed frame at a time, and reads active flags, scales and positions between
// steps. Anything timed is therefore known only to the nearest frame, which is why the tolerance
// includes kFrame. The loops have a frame limit, so an effect that does not finish ends in a
// failed check rather than a hang.
constexpr float kFrame = zarbotest::kExactFrame;

TEST(CoinZoomControl, ShowsItsCoinsATenthApartThenPulsesTheIconBackToOne) {
    engine::Engine e;
    engine::SceneObject& icon = e.createObject("Wallet Coin");
    engine::SceneObject& burst = e.createObject("Burst");
    auto controller = std::make_shared<engine::AnimatorController>("Coins Won");
    controller->addState(st::kCoinsDefault).addState(st::kCoinsTotal);
    auto& zoom = burst.addComponent<CoinZoomControl>();
    zoom.coinsWon = icon.addComponent<engine::Animator>(controller);
    zoom.mainUICoin = icon;
    for (int i = 0; i < 3; ++i) {
        // Coins start hidden, so a coin found active later was switched on by the burst.
        engine::SceneObject& coin = e.createObject("Coin " + std::to_string(i), &burst.transform());
        coin.setActive(false);
        zoom.coinZooms.emplace_back(coin);
    }
    // When each coin first shows, in engine time.
    std::vector<float> shownAt(3, -1.0f);
    // The icon is back at scale 1 when the loop ends, so the peak has to be caught while frames
    // run.
    float largest = 1.0f;
    for (int frame = 0; frame < 64 * 4; ++frame) {
        e.step(kFrame);
        // A time of -1 marks a coin not yet seen. Only the first sighting is stored, so a coin
        // that hides and shows again keeps its first time.
        for (int i = 0; i < 3; ++i)
            if (shownAt[static_cast<std::size_t>(i)] < 0.0f && zoom.coinZooms[static_cast<std::size_t>(i)]->activeSelf())
                shownAt[static_cast<std::size_t>(i)] = e.time().time();
        largest = std::max(largest, icon.transform().localScale().x);
    }
    ASSERT_GE(shownAt[0], 0.0f);
    for (int i = 1; i < 3; ++i) {
        // A coin that did not show keeps -1, which makes this gap negative and fails the lower
        // bound.
        const float gap = shownAt[static_cast<std::size_t>(i)] - shownAt[static_cast<std::size_t>(i - 1)];
        EXPECT_GE(gap, 0.1f - 1e-4f);
        // A coin can only appear on a frame, so it may be up to one frame late.
        EXPECT_LE(gap, 0.1f + kFrame);
    }
    EXPECT_EQ(zoom.coinsWon->currentState(), st::kCoinsDefault);
    // The pulse swells the icon to about 1.5, and it settles at exactly 1.
    EXPECT_GT(largest, 1.4f);
    EXPECT_LE(largest, 1.5f);
    EXPECT_EQ(icon.transform().localScale(), engine::Vector3(1.0f));
}

TEST(CoinsZoom, FliesToItsEndAndHidesThere) {
    struct Case {
        const char* name;
        engine::Vector3 start, end;
    };
    // The last case starts 0.1 from its end, already inside the 0.2 allowed below, so what it
    // proves is that a coin with almost no way to go still hides.
    const Case cases[] = {
        {"far, straight up", {0.0f, 0.0f, 0.0f}, {0.0f, 900.0f, 0.0f}},
        {"far, to the left", {500.0f, 0.0f, 0.0f}, {-600.0f, 100.0f, 0.0f}},
        {"already there", {10.0f, 10.0f, 0.0f}, {10.1f, 10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e;
        engine::SceneObject& end = e.createObject("Wallet");
        end.transform().setPosition(c.end);
        engine::SceneObject& coin = e.createObject("Coin");
        coin.transform().setPosition(c.start);
        auto& zoom = coin.addComponent<CoinsZoom>();
        zoom.endPos = end;
        int frames = 0;
        while (coin.activeSelf() && frames < 64 * 10) {
            e.step(kFrame);
            ++frames;
        }
        EXPECT_FALSE(coin.activeSelf());
        // The test does not set startPos, so this shows that the component took it from the coin's
        // own position.
        EXPECT_EQ(zoom.startPos, c.start);
        EXPECT_LE(glm::distance(coin.transform().position(), c.end), 0.2f);
    }
}

TEST(CoinsZoom, WithNowhereToFlySaysSoOnceAndStays) {
    engine::Engine e;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    e.log().addSink(sink);
    engine::SceneObject& coin = e.createObject("Coin");
    coin.addComponent<CoinsZoom>();
    for (int i = 0; i < 10; ++i) e.step(kFrame);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(sink->count("nowhere to fly to"), 1u);
}

}  // namespace
