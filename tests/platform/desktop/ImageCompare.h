#pragma once
// Screenshot comparison that survives small driver differences (a level or
// two of colour, an edge pixel here and there) but not a missing object, a
// wrong colour, a wrong camera or a missing text: a pixel differs when any of
// its channels is more than `threshold` levels off, and two images match when
// at most `fraction` of their pixels differ.

#include <string>

#include "platform/desktop/Png.h"

namespace desktoptest {

struct Tolerance {
    int threshold = 40;        // levels of 255, per channel
    double fraction = 0.001;   // of all pixels
};

struct Comparison {
    bool sameSize = false;
    long differing = 0;
    long pixels = 0;
    int largest = 0;  // the largest channel difference seen
    bool matches = false;
    // The reference dimmed, with differing pixels in magenta.
    desktop::PixelImage diff;
    std::string summary() const;
};

Comparison compareImages(const desktop::PixelImage& reference, const desktop::PixelImage& actual,
                         const Tolerance& tolerance = {});

}  // namespace desktoptest
