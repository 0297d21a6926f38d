/*
 * Paints the caller's opacity before moving it, so the image shows the value the previous step
 * left.
 */
#include "game/BlackFade.h"

#include <algorithm>

namespace Quillon::fade {

Step step(float& alpha, bool up, float frameTime, engine::Image* image) {
    if (image) image->setColor(engine::Color::black().withAlpha(alpha));
    Step s;
    if (up) {
        if (alpha > 0.0f) alpha = std::max(0.0f, alpha - kSpeed * frameTime);
        return s;
    }
    if (alpha < kOutEnd) {
        alpha += kSpeed * frameTime;
        s.darkened = true;
    }
    // The reset to 1 is below kOutEnd, so further fade-out calls darken and finish again.
    if (alpha >= kOutEnd) {
        alpha = 1.0f;
        s.finished = true;
    }
    return s;
}

}  // namespace Quillon::fade
