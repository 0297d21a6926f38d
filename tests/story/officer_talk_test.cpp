// The officer's typing and voice, as a table: which part of a line shows at
// which time, and when the voice is muted and sounds again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "story/OfficerTalk.h"

using Quillon::story::OfficerTalk;

namespace {

struct Shown {
    float at;
    std::string text;
};
struct Voice {
    float at;
    float volume;
    bool talking;
};

// Plays a talk that begins at time 0: each typing step runs the moment its
// wait is over, and the voice is sampled at the given times.
struct TalkRun {
    std::vector<Shown> shown;
    std::vector<Voice> voice;
    std::vector<std::string> logged;
};

TalkRun play(const std::string& line, const std::vector<float>& samples) {
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    engine::Text text;
    OfficerTalk talk;
    talk.begin(0.0f);
    TalkRun run;
    float next = 0.0f;
    bool complete = false;
    for (float s : samples) {
        while (!complete && next <= s) {
            complete = talk.typeStep(line, &text, next, log);
            run.shown.push_back({next, text.text()});
            next = talk.tutorialDelay;
        }
        const float volume = talk.talkOn ? talk.runVoice(nullptr, {}, s) : 0.0f;
        run.voice.push_back({s, volume, talk.talkOn});
    }
    for (const auto& entry : sink->entries()) run.logged.push_back(entry.line);
    return run;
}

}  // namespace

TEST(OfficerTalk, TypesWordByWordWithPausesAtPunctuationAndMutesTheVoiceInThem) {
    const std::string line = "Hello, I'm Pip. Well done, you found him!";
    const TalkRun run = play(line, {0.2f, 0.3f, 0.4f, 0.55f, 0.65f, 1.5f, 1.65f, 1.8f, 2.25f, 2.5f, 2.85f, 3.5f});

    // A word every 0.1 s; 0.5 s after a word holding a comma, 1 s after a
    // full stop or an exclamation mark.
    const std::vector<Shown> shown = {
        {0.0f, "Hello,"},
        {0.5f, "Hello, I'm"},
        {0.6f, "Hello, I'm Pip."},
        {1.6f, "Hello, I'm Pip. Well"},
        {1.7f, "Hello, I'm Pip. Well done,"},
        {2.2f, "Hello, I'm Pip. Well done, you"},
        {2.3f, "Hello, I'm Pip. Well done, you found"},
        {2.4f, "Hello, I'm Pip. Well done, you found him!"},
    };
    ASSERT_EQ(run.shown.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(run.shown[i].at, shown[i].at, 1e-4f) << shown[i].text;
        EXPECT_EQ(run.shown[i].text, shown[i].text);
    }

    // The comma's pause is heard for its first 0.35 s (the talk has only
    // just begun), then muted; every later pause is muted whole; the voice
    // stops 0.4 s after the closing exclamation mark.
    const std::vector<Voice> voice = {
        {0.2f, 1.0f, true},  {0.3f, 1.0f, true},  {0.4f, 0.0f, true},  {0.55f, 1.0f, true},
        {0.65f, 0.0f, true}, {1.5f, 0.0f, true},  {1.65f, 1.0f, true}, {1.8f, 0.0f, true},
        {2.25f, 1.0f, true}, {2.5f, 1.0f, true},  {2.85f, 0.0f, false}, {3.5f, 0.0f, false},
    };
    ASSERT_EQ(run.voice.size(), voice.size());
    for (std::size_t i = 0; i < voice.size(); ++i) {
        EXPECT_EQ(run.voice[i].volume, voice[i].volume) << "at " << voice[i].at;
        EXPECT_EQ(run.voice[i].talking, voice[i].talking) << "at " << voice[i].at;
    }
    EXPECT_EQ(std::count(run.logged.begin(), run.logged.end(), "talkend"), 1);
}

TEST(OfficerTalk, ALineWithoutSpacesShowsWholeInOneStepAndEndsTheVoice) {
    const TalkRun run = play("Hooray!", {0.1f, 0.39f, 0.41f});
    ASSERT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.shown[0].text, "Hooray!");
    EXPECT_EQ(run.voice[0].volume, 1.0f);
    EXPECT_TRUE(run.voice[1].talking);
    EXPECT_FALSE(run.voice[2].talking);
}

TEST(OfficerTalk, AFullStopFarFromTheEndPausesWithoutEndingTheVoice) {
    // "Hi." ends 8 or fewer characters before the end only in the second line.
    const TalkRun far = play("Hi. Off we go now!", {0.5f, 1.2f});
    EXPECT_TRUE(far.voice[1].talking) << "the pause after Hi. is no end";
    const TalkRun near = play("Hi. Go on", {0.5f});
    EXPECT_FALSE(near.voice[0].talking) << "Hi. ends near the line's end: the voice stops";
}
