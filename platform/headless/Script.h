#pragma once
// Scripted input for headless runs: a small text format, one event a line,
//
//     FRAME ACTION [ARGUMENTS]      # a comment runs to the end of the line
//
// FRAME is the frame (counting from 1) before which the event is fed to the
// engine. Actions:
//
//     down X Y [mouse], move X Y, up [X Y], cancel
//                                             finger 0 (down1 ... down9 and so
//                                             on for fingers 1 to 9); "mouse"
//                                             marks a touch a mouse pointer made
//     click X Y                               finger 0 down on FRAME, up at the
//                                             same point on FRAME + 1 (a tap)
//     mousedown X Y [BUTTON], mouseup X Y [BUTTON], mousemove X Y
//                                             the mouse (buttons 0 to 2, 0 when
//                                             left out)
//     scroll AMOUNT                           the mouse wheel
//     key NAME                                key down on FRAME, up on FRAME + 1
//     keydown NAME, keyup NAME
//     pause, resume                           the application is paused / resumed
//     focus, unfocus                          the application gains / loses focus
//
// X and Y are screen pixels, origin at the bottom left, y up. Key names:
// escape, back, space, return (or enter), tab, f11, leftcontrol,
// rightcontrol, a, d, s, w, plus, minus (any case).

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace headless {

enum class ScriptAction {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseDown,
    MouseUp,
    MouseMove,
    Scroll,
    KeyDown,
    KeyUp,
    Pause,
    Resume,
    Focus,
    Unfocus,
};

const char* scriptActionName(ScriptAction action);

struct ScriptEvent {
    int frame = 1;
    ScriptAction action = ScriptAction::TouchDown;
    int finger = 0;  // touches
    int button = 0;  // mouse
    bool hasPosition = false;
    engine::Vector2 position{0};
    float amount = 0;  // scroll
    engine::KeyCode key = engine::KeyCode::None;
    engine::TouchSource source = engine::TouchSource::Finger;  // touches going down
    int line = 0;  // where it came from in the script (0 for generated events)
};

struct Script {
    // In the order they are fed: by frame, then as written; the release of a
    // `click` or `key` comes first in its frame.
    std::vector<ScriptEvent> events;
    // "line N: what is wrong" for each line refused.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
    // The last frame that has an event, 0 when there is none.
    int lastFrame() const;
};

// Frames up to this number are accepted (over a year at 60 frames a second).
inline constexpr int kMaxScriptFrame = 2'000'000'000;

// Parses a whole script; malformed lines are listed in `errors`, and a caller
// should refuse the script when there are any.
Script parseScript(std::string_view text);

// Reads and parses a script file; an unreadable file is one error.
Script loadScriptFile(const std::string& path);
// For the executables: loads the script at `path` (nothing to do when the
// path is empty) and, when it is refused, prints every error to standard
// error with the program's name in front. False when refused.
bool loadScriptForTool(const std::string& program, const std::string& path, Script& script);

// One event as a line of a script (without its line break), which reads
// back as the same event: numbers are written in full.
std::string formatScriptEvent(const ScriptEvent& event);

// Looks a key up by its script name; KeyCode::None when there is none.
engine::KeyCode keyFromName(std::string_view name);

// Where each finger (0 to 9) last was, for an "up" that names no place.
using ScriptFingers = engine::Vector2[10];

// Hands one event to the engine: input events to its queue, pause and focus
// changes to its behaviours. The headless runner plays scripts through this;
// the desktop back end sends a script's pointer events through its own mouse
// and finger layer instead, as the real devices', and the rest through this.
void applyScriptEvent(engine::Engine& engine, const ScriptEvent& event, ScriptFingers& fingers);

}  // namespace headless
