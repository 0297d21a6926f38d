/*
 * Reads the clock and writes to the log of the engine that the given component belongs to.
 */
#include "motion/MotionSupport.h"

#include <string>

#include "engine/core/Engine.h"

namespace Quillon::motion {

float now(const engine::Component& c) { return c.engine().time().time(); }

float frameTime(const engine::Component& c) { return c.engine().time().deltaTime(); }

// Strictly greater, so a deadline of 0 has not passed at time 0.
bool hasPassed(const engine::Component& c, float deadline) { return now(c) > deadline; }

void warnOnce(const engine::Component& c, bool& warned, std::string_view component, std::string_view problem) {
    // The caller owns the flag.
    if (warned) return;
    warned = true;
    std::string line(component);
    line += " on '";
    line += c.name();
    line += "': ";
    line += problem;
    c.engine().log().warning(line);
}

}  // namespace Quillon::motion
