#pragma once
// How the officer talks, in the lessons and in the end scene alike: a line
// is typed out a word at a time, a word every 0.1 s, with a pause of 0.5 s
// after a word that holds a comma and of 1 s after a word that holds a full
// stop or an exclamation mark. The voice babbles while words appear, falls
// silent in those pauses (never in the first 0.35 s of a talk), and stops
// 0.4 s after a closing full stop or exclamation mark near the line's end.
// The officers' animations run at full speed while the voice sounds and
// nearly stop (0.2) while it is silent.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {
class AudioSource;
class Log;
class Text;
}

namespace Quillon::story {

// The typing and voice state of one talking officer; every time is engine
// time in seconds.
struct OfficerTalk {
    float tutorialDelay = 0;   // the next word waits for this time
    float talkDelay = 0;       // end of the current punctuation pause (voice muted until then)
    float talkDelayStart = 0;  // before this time no pause mutes the voice
    float talkEndDelay = 0;    // above 0: the voice stops at this time
    std::int32_t tutorialWord = 0;  // where the next word starts in the line
    std::int32_t tp = 0;            // end of the revealed part of the line
    bool talkOn = false;            // the officer is talking
    bool overrideOfficeSpeed = false;  // keep the officers animating at full speed

    // A new talk: from the line's first word, the voice not ending yet.
    void begin(float now);

    // Reveals the next word of `line` into `visible` and sets the wait
    // before the word after it. "talkend" goes to `log` when the voice is
    // told to end.
    void updateTutorialTalks(const std::string& line, engine::Text* visible, float now, engine::Log& log);

    // One typing step: reveals the next word and moves past it. True once
    // the whole line is shown (tutorialWord then equals its length).
    bool typeStep(const std::string& line, engine::Text* visible, float now, engine::Log& log);

    // The voice, each frame while talkOn: starts it when it is not playing,
    // mutes it in pauses, stops it at talkEndDelay, and sets the officers'
    // animation speed. Returns the volume it set.
    float runVoice(engine::AudioSource* audioTalk, const std::vector<engine::Ref<engine::SceneObject>>& officers,
                   float now);
};

}  // namespace Quillon::story
