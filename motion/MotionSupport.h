#pragma once
// Small helpers the motion components share: the engine clock they run on and
// the one log line a component writes when a scene reference it needs is
// missing.

#include <string_view>

#include "engine/core/Component.h"

namespace Quillon::motion {

// Scaled engine time now, and the scaled duration of the last frame.
float now(const engine::Component& c);
float frameTime(const engine::Component& c);

// True once the engine clock has gone past `deadline`.
bool hasPassed(const engine::Component& c, float deadline);

// Logs "<component> on '<object>': <problem>" as a warning the first time it
// is called with `warned` still false, and sets it; later calls stay quiet, so
// a scene that lacks a reference gets one line, not one a frame.
void warnOnce(const engine::Component& c, bool& warned, std::string_view component, std::string_view problem);

}  // namespace Quillon::motion
