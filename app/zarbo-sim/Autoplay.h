#pragma once
// zarbo-sim --autoplay: a player made of code. From a fresh saved game it
// plays through the real screens with the real input path: it presses the
// buttons where they are drawn, pans the camera by dragging the scene when
// what it looks for is out of view, asks for a hint when a level drags on,
// and taps every dog and every sticker of the levels that are built, seeing
// only what a player could (where things are drawn on the screen, rays from
// the camera). It never writes the saved game itself.
//
// Time passes on a clock of its own: the machine's clock of the run, with the
// time server out of reach, which it moves on when it has to wait for
// energy. At the end it prints a line per level and checks the saved game.

#include <string>

namespace engine {
class Settings;
}

namespace zarboSim {

struct AutoplayOptions {
    // Frames the whole game may take before the bot gives up.
    int maxFrames = 400'000;
};

// Plays the game of `settings` (its data folder must be fresh) and returns
// the exit code: 0 when every built level was completed and the saved game
// says so, 3 when the bot got stuck or the saved game disagrees.
int autoplay(engine::Settings& settings, const AutoplayOptions& options = {});

}  // namespace zarboSim
