#pragma once
// The keys the game hears of, from SDL's key codes.

#include <SDL2/SDL_keycode.h>

#include "engine/input/Input.h"

namespace desktop {

// Escape stays Escape (the back action, as the phone's back button); the
// "AC Back" key of keyboards and remotes is Back. Keys the game has no name
// for are KeyCode::None.
engine::KeyCode keyFromSdl(SDL_Keycode key);

}  // namespace desktop
