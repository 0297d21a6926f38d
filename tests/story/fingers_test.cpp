// The pointing fingers played through the frame loop: the sway of
// FingerPoint, and FingerTap's dip with the ring it sends out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "story/FingerPoint.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using Quillon::FingerPoint;
using Quillon::FingerTap;

namespace {

SceneObject& canvasOf(Engine& e) {
    SceneObject& canvas = e.createObject("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    return canvas;
}

SceneObject& element(Engine& e, const std::string& name, SceneObject& parent) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.addComponent<RectTransform>();
    return o;
}

}  // namespace

TEST(FingerPoint, SwaysFortyPixelsEitherWayOfWhereItStarted) {
    Engine e;
    SceneObject& canvas = canvasOf(e);
    SceneObject& finger = element(e, "Finger", canvas);
    finger.getComponent<RectTransform>()->setAnchoredPosition({300.0f, 120.0f});
    finger.addComponent<FingerPoint>();
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 60; ++f) {
        e.step(zarbotest::kFrame);
        const Vector2 p = finger.getComponent<RectTransform>()->anchoredPosition();
        EXPECT_EQ(p.y, 120.0f);
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    EXPECT_NEAR(low, 260.0f, 0.5f);
    EXPECT_NEAR(high, 340.0f, 0.5f);
}

TEST(FingerTap, DipsOnceEveryCycleAndTheRingSpreadsAndIsGoneBeforeTheNextTap) {
    Engine e;
    SceneObject& canvas = canvasOf(e);
    SceneObject& finger = element(e, "Finger", canvas);
    SceneObject& ringObject = element(e, "Ring", canvas);
    Image& ring = ringObject.addComponent<Image>();
    ringObject.setActive(false);
    finger.addComponent<FingerTap>().tapPoint = ring;

    // One tap takes 1.2 s: the first half the finger is up and the ring
    // shows and spreads, the second half the finger tips down to -10
    // degrees while the ring fades away.
    int ringShownFrames = 0;
    float lowestTurn = 0.0f, biggestRing = 0.0f;
    bool ringGoneInSecondHalf = false;
    for (int f = 0; f < 72; ++f) {
        e.step(zarbotest::kFrame);
        const float turn = glm::degrees(glm::eulerAngles(finger.transform().localRotation()).z);
        lowestTurn = std::min(lowestTurn, turn > 180.0f ? turn - 360.0f : turn);
        if (ringObject.activeSelf()) {
            ++ringShownFrames;
            biggestRing = std::max(biggestRing, ringObject.transform().localScale().x);
        } else if (f > 36) {
            ringGoneInSecondHalf = true;
        }
    }
    EXPECT_GT(ringShownFrames, 20);
    EXPECT_GT(biggestRing, 1.5f) << "the ring spreads";
    EXPECT_NEAR(lowestTurn, -10.0f, 0.2f);
    EXPECT_TRUE(ringGoneInSecondHalf);
}
