// The officer who teaches the first levels and closes the game: the figure,
// its three poses and how the animator's speed slows them, and the voice, a
// babble of syllables in a friendly middle register with breaths between
// its phrases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Officer.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace Quillon::content;

namespace {

using zarbotest::kFrame;

struct Stage {
    Engine e;
    void play(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e.step(kFrame);
    }
};

// The local rotations of the officer's moving joints, in degrees.
std::vector<Vector3> pose(SceneObject& officer) {
    std::vector<Vector3> out;
    for (const char* joint : {"Figure/Body", "Figure/Body/Head", "Figure/Body/ArmLeft", "Figure/Body/ArmRight"}) {
        Transform* t = officer.transform().find(joint);
        out.push_back(t ? t->localEulerAngles() : Vector3(0.0f));
    }
    return out;
}

float difference(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(Mathf::deltaAngle(a[i][k], b[i][k])));
    return d;
}

TEST(Officer, StandsOnItsOriginFacingTheCameraWithItsAnimator) {
    Stage s;
    SceneObject& officer = buildOfficer(s.e, "Officer");
    EXPECT_EQ(officer.name(), "Officer");
    Animator* a = officer.getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller(), officerController());
    for (const char* state : {officerStates::kIdle, officerStates::kTalk, officerStates::kRise})
        EXPECT_TRUE(officerController()->hasState(state)) << state;
    EXPECT_EQ(officerController()->defaultState(), officerStates::kTalk);
    s.play(0.1f);
    Bounds drawn;
    bool any = false;
    for (MeshRenderer* r : officer.getComponentsInChildren<MeshRenderer>()) {
        if (!any) drawn = r->bounds();
        drawn.encapsulate(r->bounds().min());
        drawn.encapsulate(r->bounds().max());
        any = true;
    }
    ASSERT_TRUE(any);
    EXPECT_NEAR(drawn.min().y, 0.0f, 0.05f) << "boots on the ground";
    EXPECT_NEAR(drawn.max().y, 1.8f, 0.2f) << "cap included";
    // The face and the badge are on the camera's side (-z) of the head.
    const Transform* head = officer.transform().find("Figure/Body/Head");
    const Transform* nose = officer.transform().find("Figure/Body/Head/Nose");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(nose, nullptr);
    EXPECT_LT(nose->position().z, head->position().z - 0.05f);
}

TEST(Officer, EachStateHasItsOwnPoseAndTheAnimatorsSpeedSlowsIt) {
    // The poses after a second in each state.
    std::vector<std::vector<Vector3>> poses;
    for (const char* state : {officerStates::kIdle, officerStates::kTalk, officerStates::kRise}) {
        Stage s;
        SceneObject& officer = buildOfficer(s.e, "Officer");
        s.play(0.05f);
        officer.getComponent<Animator>()->play(state);
        s.play(1.0f);
        poses.push_back(pose(officer));
    }
    EXPECT_GT(difference(poses[0], poses[1]), 15.0f) << "idle and talk";
    EXPECT_GT(difference(poses[0], poses[2]), 60.0f) << "idle and the wave";
    EXPECT_GT(difference(poses[1], poses[2]), 60.0f) << "talk and the wave";

    // Talking, the figure keeps moving; at the speed of a pause it nearly
    // stops, and at 0 it holds.
    Stage s;
    SceneObject& officer = buildOfficer(s.e, "Officer");
    Animator& a = *officer.getComponent<Animator>();
    s.play(1.0f);
    std::vector<Vector3> before = pose(officer);
    s.play(0.25f);
    const float lively = difference(before, pose(officer));
    EXPECT_GT(lively, 5.0f);
    a.setSpeed(0.2f);
    const float stateTime = a.stateTime();
    s.play(1.0f);
    EXPECT_NEAR(a.stateTime() - stateTime, 0.2f, 0.02f);
    before = pose(officer);
    s.play(0.25f);
    EXPECT_LT(difference(before, pose(officer)), lively);
    a.setSpeed(0.0f);
    s.play(0.1f);
    before = pose(officer);
    s.play(0.5f);
    EXPECT_LT(difference(before, pose(officer)), 1e-3f);
}

TEST(Officer, TheVoiceBabblesSyllablesInPhrasesAtAFriendlyPitch) {
    const AudioClipPtr voice = officerVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice, officerVoice()) << "made once";
    ASSERT_TRUE(voice->hasSamples());
    const std::vector<float>& v = voice->samples();
    const int rate = voice->sampleRate();
    EXPECT_NEAR(voice->length(), 3.0f, 0.1f);

    // Loudness in 5 ms windows: syllables are loud runs, phrases end in a
    // breath of near silence.
    const std::size_t window = static_cast<std::size_t>(rate) / 200;
    std::vector<float> loud;
    for (std::size_t s = 0; s + window <= v.size(); s += window) {
        float sum = 0.0f;
        for (std::size_t i = s; i < s + window; ++i) sum += v[i] * v[i];
        loud.push_back(std::sqrt(sum / static_cast<float>(window)));
    }
    const float peak = *std::max_element(loud.begin(), loud.end());
    int syllables = 0, breaths = 0, quietRun = 0;
    bool inSyllable = false;
    for (float l : loud) {
        if (l > 0.35f * peak) {
            if (!inSyllable) ++syllables;
            inSyllable = true;
            if (quietRun >= 14) ++breaths;  // 70 ms or more of quiet before it
            quietRun = 0;
        } else if (l < 0.1f * peak) {
            inSyllable = false;
            ++quietRun;
        }
    }
    EXPECT_GE(syllables, 12) << "about five syllables a second";
    EXPECT_LE(syllables, 30);
    EXPECT_GE(breaths, 2) << "phrases with breaths between them";

    // The pitch of each loud stretch, by autocorrelation over 100 to 400 Hz:
    // a man's friendly middle voice, and it moves about.
    std::vector<float> pitches;
    const std::size_t span = static_cast<std::size_t>(rate) / 25;  // 40 ms
    for (std::size_t w = 0; w < loud.size(); w += 8) {
        if (loud[w] < 0.5f * peak) continue;
        const std::size_t from = w * window;
        if (from + span + static_cast<std::size_t>(rate) / 100 >= v.size()) break;
        float best = -1.0f;
        int bestLag = 0;
        for (int lag = rate / 400; lag <= rate / 100; ++lag) {
            float c = 0.0f;
            for (std::size_t i = from; i < from + span; ++i) c += v[i] * v[i + static_cast<std::size_t>(lag)];
            if (c > best) best = c, bestLag = lag;
        }
        pitches.push_back(static_cast<float>(rate) / static_cast<float>(bestLag));
    }
    ASSERT_GE(pitches.size(), 5u);
    std::sort(pitches.begin(), pitches.end());
    const float median = pitches[pitches.size() / 2];
    EXPECT_GT(median, 140.0f);
    EXPECT_LT(median, 260.0f);
    EXPECT_GT(pitches.back() / pitches.front(), 1.15f) << "not a monotone";
}

}  // namespace
