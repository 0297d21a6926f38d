/*
 * Turns a line of text into timed steps and keeps the voice and the officers' animation in time
 * with them. The typing half writes deadlines into the shared state, and runVoice compares them
 * with the current time on each call. typeStep does not check tutorialDelay itself, so the caller
 * must wait for that time before each step. Typing also sets talkOn, which tells the caller to run
 * the voice.
 */
#include "story/OfficerTalk.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace Quillon::story {

namespace {
constexpr float kWordSeconds = 0.1f;
constexpr float kCommaSeconds = 0.5f;
constexpr float kStopSeconds = 1.0f;
constexpr float kVoiceEndSeconds = 0.4f;
constexpr float kQuietStartSeconds = 0.35f;
// A full stop this close to the line's end closes the talk.
constexpr std::int32_t kEndingCharacters = 8;
constexpr float kSilentOfficerSpeed = 0.2f;
}  // namespace

// Leaves tutorialDelay alone, so the caller sets when the first word appears; a longer
// talkDelayStart must be set after this call, which overwrites it.
void OfficerTalk::begin(float now) {
    talkEndDelay = 0;
    tutorialWord = 0;
    talkDelayStart = now + kQuietStartSeconds;
}

void OfficerTalk::updateTutorialTalks(const std::string& line, engine::Text* visible, float now, engine::Log& log) {
    talkOn = true;
    tutorialDelay = now + kWordSeconds;
    const auto length = static_cast<std::int32_t>(line.size());
    const std::size_t from = static_cast<std::size_t>(tutorialWord < 0 ? 0 : tutorialWord);
    const std::size_t space = from <= line.size() ? line.find(' ', from) : std::string::npos;
    // In "Well done, all!" the steps give tp 4, 10 and then 15, the length, as no space follows.
    tp = space == std::string::npos ? length : static_cast<std::int32_t>(space);
    if (visible) visible->setText(line.substr(0, static_cast<std::size_t>(tp)));
    const std::string word = from < line.size() ? line.substr(from, static_cast<std::size_t>(tp) - from) : "";
    if (word.find(',') != std::string::npos) {
        tutorialDelay = now + kCommaSeconds;
        talkDelay = now + kCommaSeconds;
    }
    // Tested after the comma, so a word holding both waits the full second.
    if (word.find_first_of(".!") != std::string::npos) {
        tutorialDelay = now + kStopSeconds;
        talkDelay = now + kStopSeconds;
        // With a 40-character line, a stop counts as closing from tp 31 on.
        if (tp + 1 >= length - kEndingCharacters) {
            talkDelay = 0;
            talkEndDelay = now + kVoiceEndSeconds;
            log.log("talkend");
        }
    }
}

bool OfficerTalk::typeStep(const std::string& line, engine::Text* visible, float now, engine::Log& log) {
    updateTutorialTalks(line, visible, now, log);
    tutorialWord = tp + 1;
    const auto length = static_cast<std::int32_t>(line.size());
    if (tutorialWord < length) return false;
    // After the last word tp + 1 is one past the end, hence the clamp.
    tutorialWord = length;
    return true;
}

float OfficerTalk::runVoice(engine::AudioSource* audioTalk,
                            const std::vector<engine::Ref<engine::SceneObject>>& officers, float now) {
    float volume = 1.0f;
    if (audioTalk && !audioTalk->isPlaying()) {
        audioTalk->setVolume(1.0f);
        audioTalk->play();
        talkDelayStart = now + kQuietStartSeconds;
    }
    // A set end time outranks pauses, so the voice stays audible until it stops.
    if (talkEndDelay > 0) {
        if (talkEndDelay <= now) {
            volume = 0.0f;
            talkOn = false;
            if (audioTalk) audioTalk->stop();
        }
    } else if (talkDelay > now) {
        volume = talkDelayStart < now ? 0.0f : 1.0f;
    }
    if (audioTalk) audioTalk->setVolume(volume);
    const float speed = volume != 0.0f || overrideOfficeSpeed ? 1.0f : kSilentOfficerSpeed;
    for (const auto& officer : officers)
        if (engine::SceneObject* o = officer.get())
            if (auto* animator = o->getComponent<engine::Animator>()) animator->setSpeed(speed);
    return volume;
}

}  // namespace Quillon::story
