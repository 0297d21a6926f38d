#pragma once
// RateUs: the rating prompt, on the popup's own object in the front-end
// scene. This first version holds what the front end calls: offering the
// prompt.
//
// Still to come with the rating prompt: showing it at most once every 300
// seconds of network time and never again once the player rated the game or
// refused for good, and its rate, never and later buttons.

#include "engine/core/Component.h"

namespace Quillon {

class RateUs : public engine::Behaviour {
public:
    RateUs() { wantsUpdate_ = false; }

    // Offers the prompt.
    void init();
};

}  // namespace Quillon
