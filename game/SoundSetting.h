#pragma once
// The player's sound setting, the same from every panel that offers it (the
// front end's settings and the level's pause panel).

#include "engine/core/Engine.h"

namespace Quillon::sound {

// Flips "soundon", sets the master volume to match (on: 1, off: 0) and
// saves the game, so that the choice is kept even when the player quits
// before anything else is saved. The new setting is returned.
bool toggle(engine::Engine& e);

// Sets the master volume to match "soundon" (on: 1, off: 0), after
// something silenced the game for a while (a rewarded advert).
void applyVolume(engine::Engine& e);

}  // namespace Quillon::sound
