// Sources play for their clip's length without a device, on unscaled time;
// loops, pause, stop and one-shots; the mixer that a sound device pulls from.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Drives audio sources by stepping the engine and pulls samples by calling the mixer directly,
// with no sound device. Control takes two paths: a step advances each playing source's time and
// hands the mixer a snapshot, and mix() then renders from that snapshot. A change to a source
// therefore needs a step before it can be heard, while the master volume acts at once. Timing
// tests use silent clips and watch the sources' state; mixer tests use ramps and constant levels,
// whose output can be worked out by hand.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() { e.log().addSink(log); }

    AudioSource& source(AudioClipPtr clip, const char* name = "Speaker") {
        auto& s = e.createObject(name).addComponent<AudioSource>();
        s.setClip(std::move(clip));
        return s;
    }
    // Frames stepped until the source stops (capped).
    int framesUntilStopped(AudioSource& s, float dt, int cap = 10000) {
        // The cap ends the loop if a source never stops, so a failure shows up as a wrong count
        // and not as a hang.
        int n = 0;
        while (s.isPlaying() && n < cap) {
            e.step(dt);
            ++n;
        }
        return n;
    }
    std::vector<float> mix(int frames, int channels, int rate) {
        // Prefilled with -7, a value no mix can produce, so any sample mix() leaves unwritten
        // fails the comparison.
        std::vector<float> out(static_cast<std::size_t>(frames * channels), -7.0f);
        e.audio().mix(out.data(), frames, channels, rate);
        return out;
    }

    Engine e;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

// A clip whose samples count up: 0, 0.1, 0.2, ... (mono).
AudioClipPtr ramp(int frames, int rate) {
    std::vector<float> s;
    // The value gives the position in the clip: 0.3 is frame 3. Ten frames peak at 0.9, below the
    // mixer's clamp at 1.
    for (int i = 0; i < frames; ++i) s.push_back(0.1f * static_cast<float>(i));
    return std::make_shared<const AudioClip>("ramp", std::move(s), rate, 1);
}

AudioClipPtr constant(float value, int frames, int rate, int channels = 1) {
    return std::make_shared<const AudioClip>("dc", std::vector<float>(static_cast<std::size_t>(frames * channels), value),
                                             rate, channels);
}

}  // namespace

TEST_F(AudioTest, SourcePlaysForItsClipsLengthOnUnscaledTime) {
    struct Case {
        float length, dt, timeScale, pitch;
        int frames;
    };
    // Expected frames are length / pitch / dt, whatever the time scale. For example 0.25 s at
    // pitch 0.5 lasts 0.5 s, which is 10 steps of 0.05 s.
    const Case cases[] = {
        {0.5f, zarbotest::kFrame, 1.0f, 1.0f, 30},
        {0.5f, zarbotest::kFrame, 0.0f, 1.0f, 30},  // the pause panel's time scale does not hold sounds
        {0.5f, 1.0f / 20, 0.3f, 1.0f, 10},
        {1.0f, 0.1f, 1.0f, 2.0f, 5},  // twice as fast, half as long
        {0.25f, 0.05f, 1.0f, 0.5f, 10},
        {0.0f, zarbotest::kFrame, 1.0f, 1.0f, 1},  // an empty clip is over after one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length << " dt " << c.dt << " scale " << c.timeScale
                                          << " pitch " << c.pitch);
        // The engine is shared by all rows, so each one sets its own time scale, and each gets a
        // new source.
        e.time().setTimeScale(c.timeScale);
        AudioSource& s = source(AudioClip::silent("beep", c.length));
        s.setPitch(c.pitch);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesUntilStopped(s, c.dt), c.frames);
        // Reaching the end rewinds the source, just as stop() does, and takes it off the active
        // list.
        EXPECT_FLOAT_EQ(s.time(), 0.0f);
        EXPECT_TRUE(e.audio().activeSources().empty());
    }
}

TEST_F(AudioTest, LoopWrapsUntilTurnedOffThenEndsItsPass) {
    AudioSource& s = source(AudioClip::silent("music", 0.5f));
    s.loop = true;
    s.play();
    for (int i = 0; i < 45; ++i) e.step(zarbotest::kFrame);
    EXPECT_TRUE(s.isPlaying());
    // 45 frames are 0.75 s, one full pass of 0.5 s and 0.25 s into the second. Turning the loop
    // off leaves 0.25 s of that pass, or 15 frames.
    EXPECT_NEAR(s.time(), 0.25f, 1e-4f);
    s.loop = false;
    EXPECT_EQ(framesUntilStopped(s, zarbotest::kFrame), 15);
}

TEST_F(AudioTest, PauseHoldsTheTimeAndStopRewinds) {
    AudioSource& s = source(AudioClip::silent("voice", 1.0f));
    s.play();
    for (int i = 0; i < 30; ++i) e.step(zarbotest::kFrame);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // 100 frames last longer than the whole clip, so a pause that let time run on would not go
    // unnoticed.
    for (int i = 0; i < 100; ++i) e.step(zarbotest::kFrame);
    EXPECT_NEAR(s.time(), 0.5f, 1e-4f);
    s.unPause();
    EXPECT_EQ(framesUntilStopped(s, zarbotest::kFrame), 30);

    s.play();
    e.step(0.1f);
    s.play();  // play() starts over
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    e.step(0.1f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_TRUE(e.audio().activeSources().empty());
}

TEST_F(AudioTest, DisabledOrHiddenSourcesStopAndPlayOnAwakePlaysOnEachEnable) {
    auto& obj = e.createObject("Jukebox");
    {
        // The clip and the flag are set inside the build scope, and the source is already playing
        // once the scope has closed.
        Engine::BuildScope build(e);
        auto& s = obj.addComponent<AudioSource>();
        s.setClip(AudioClip::silent("tune", 1.0f));
        s.playOnAwake = true;
    }
    auto& s = *obj.getComponent<AudioSource>();
    EXPECT_TRUE(s.isPlaying());
    e.step(0.25f);
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    // Enabling again starts a new playback from 0 and does not resume at 0.25.
    EXPECT_FLOAT_EQ(s.time(), 0.0f);

    obj.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // An inactive object disables its source, so both calls are refused, and between them they
    // leave one matching entry in the log.
    s.play();
    s.playOneShot(AudioClip::silent("ding", 0.1f));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log->count("cannot play while the source is disabled"), 1u);

    obj.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    e.destroy(obj);
    // The step lets the destruction take effect and refreshes the mixer's snapshot, so both lists
    // can be checked as empty.
    e.step(0.01f);
    EXPECT_TRUE(e.audio().activeSources().empty());
    EXPECT_EQ(e.audio().mixerVoiceCount(), 0u);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipWithoutTouchingIt) {
    AudioSource& s = source(nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log->contains(LogLevel::Warning, "play() without a clip"));

    s.playOneShot(AudioClip::silent("coin", 0.1f));
    s.playOneShot(AudioClip::silent("coin", 0.2f));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.clip(), nullptr);
    // The source counts as playing until its longest one-shot ends: 0.2 s / 0.05 s = 4 frames. The
    // 0.1 s one is over after two.
    EXPECT_EQ(framesUntilStopped(s, 0.05f), 4);

    s.setClip(AudioClip::silent("music", 1.0f));
    s.play();
    e.step(0.25f);
    e.step(0.25f);
    s.playOneShot(AudioClip::silent("coin", 0.1f));
    e.step(0.2f);
    // 0.25 + 0.25 + 0.2 = 0.7: the one-shot began and ended within the last step without moving
    // the clip's own time.
    EXPECT_NEAR(s.time(), 0.7f, 1e-5f);
    s.stop();  // stops the one-shots too
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, MixerAppliesVolumeMuteAndMasterVolume) {
    AudioSource& s = source(constant(0.5f, 100, 100));
    s.setVolume(0.5f);
    s.loop = true;
    s.play();
    e.step(0.01f);

    AudioListener::setVolume(e, 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(e), 0.5f);
    // Clip level 0.5 x source volume 0.5 x master 0.5 = 0.125, and the mono clip reaches both
    // output channels alike.
    for (float v : mix(8, 2, 100)) EXPECT_FLOAT_EQ(v, 0.125f);

    AudioListener::setVolume(e, 0.0f);  // heard at once, before the next frame
    for (float v : mix(8, 2, 100)) EXPECT_FLOAT_EQ(v, 0.0f);

    e.audio().setMasterVolume(3.0f);
    // The master volume is clamped to 1. With it back at full, the silence below can only come
    // from the mute.
    EXPECT_FLOAT_EQ(e.audio().masterVolume(), 1.0f);
    s.mute = true;
    // Mute is a property of the source, so it needs a step to reach the mixer.
    e.step(0.01f);
    for (float v : mix(8, 2, 100)) EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_TRUE(s.isPlaying());  // muted sources go on

    s.mute = false;
    s.setVolume(1.0f);
    source(constant(0.9f, 100, 100), "Second").play();
    e.step(0.01f);
    for (float v : mix(8, 1, 100)) EXPECT_FLOAT_EQ(v, 1.0f);  // 0.5 + 0.9, clamped
}

TEST_F(AudioTest, MixerResamplesFollowsPitchAndContinuesBetweenCalls) {
    AudioSource& s = source(ramp(10, 100));
    s.play();
    e.step(0.0f);  // hands the mixer its snapshot
    // 100 Hz clip into a 200 Hz output: halfway samples in between.
    const auto a = mix(4, 1, 200);
    // Each output sample advances 100 / 200 = 0.5 clip frames, and the odd ones are interpolated:
    // halfway between 0 and 0.1 is 0.05.
    const float expectedA[] = {0.0f, 0.05f, 0.1f, 0.15f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[static_cast<std::size_t>(i)], expectedA[i], 1e-5f);
    // The next call picks up where the last one stopped.
    const auto b = mix(2, 1, 200);
    // The first four outputs used up two clip frames, so this call starts at frame 2, whose value
    // is 0.2.
    EXPECT_NEAR(b[0], 0.2f, 1e-5f);
    EXPECT_NEAR(b[1], 0.25f, 1e-5f);

    // Twice the pitch at the clip's own rate skips every other sample, and
    // the clip ends in silence.
    s.setPitch(2.0f);
    // play() starts over, so the mixer must drop the position it had reached and read from frame 0
    // again.
    s.play();
    e.step(0.0f);
    const auto c = mix(8, 1, 100);
    // Frames 0, 2, 4, 6 and 8 are read; the next would be 10, past the last frame 9, so the rest
    // is zero.
    const float expectedC[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c[static_cast<std::size_t>(i)], expectedC[i], 1e-5f);
}

TEST_F(AudioTest, MixerMapsChannelsAndSkipsClipsWithoutSamples) {
    // Stereo clip: left 0.2, right 0.6.
    std::vector<float> lr;
    // Samples are interleaved, left then right, giving 50 frames from 100 values.
    for (int i = 0; i < 50; ++i) lr.insert(lr.end(), {0.2f, 0.6f});
    AudioSource& s = source(std::make_shared<const AudioClip>("lr", lr, 100, 2));
    source(AudioClip::silent("quiet", 1.0f), "Quiet").play();
    s.play();
    e.step(0.0f);
    // Two sources were started but only one has samples to mix, so the silent clip takes no voice.
    EXPECT_EQ(e.audio().mixerVoiceCount(), 1u);
    const auto stereo = mix(2, 2, 100);
    EXPECT_FLOAT_EQ(stereo[0], 0.2f);
    EXPECT_FLOAT_EQ(stereo[1], 0.6f);
    const auto mono = mix(2, 1, 100);
    // Stereo folds to mono as the average, (0.2 + 0.6) / 2 = 0.4, not as the sum.
    EXPECT_FLOAT_EQ(mono[0], 0.4f);

    const auto tone = AudioClip::tone("a", 0.5f, 440.0f, 0.5f, 8000, 1);
    // 0.5 s x 8000 Hz = 4000 frames.
    EXPECT_EQ(tone->frames(), 4000u);
    EXPECT_FLOAT_EQ(tone->length(), 0.5f);
    float peak = 0;
    for (float v : tone->samples()) peak = std::max(peak, std::fabs(v));
    // The tolerance is there because samples need not fall exactly on the wave's crest.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(tone->samples().front(), 0.0f);
}
