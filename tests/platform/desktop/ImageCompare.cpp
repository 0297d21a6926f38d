/*
 * Counts the pixels whose colour strays too far between two pictures, judges the match by their
 * share and paints a picture of where they lie.
 */
#include "ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace desktoptest {

std::string Comparison::summary() const {
    std::ostringstream s;
    if (!sameSize) return "the images differ in size";
    s << differing << " of " << pixels << " pixels differ (" << (pixels ? 100.0 * differing / pixels : 0.0)
      << " %), largest channel difference " << largest;
    return s.str();
}

Comparison compareImages(const desktop::PixelImage& ref, const desktop::PixelImage& actual, const Tolerance& tol) {
    Comparison c;
    c.sameSize = ref.width == actual.width && ref.height == actual.height && !ref.empty() &&
                 ref.rgba.size() == actual.rgba.size();
    // The loops read both buffers at the same coordinates, so unequal or empty images leave here
    // with matches still false.
    if (!c.sameSize) return c;
    c.pixels = static_cast<long>(ref.width) * ref.height;
    c.diff = ref;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const std::uint8_t* a = ref.at(x, y);
            const std::uint8_t* b = actual.at(x, y);
            int worst = 0;
            // The worst of red, green and blue decides; alpha is ignored.
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
            c.largest = std::max(c.largest, worst);
            std::uint8_t* d = c.diff.at(x, y);
            if (worst > tol.threshold) {
                ++c.differing;
                d[0] = 255;
                d[1] = 0;
                d[2] = 255;
            } else {
                for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(d[k] / 3);
            }
            d[3] = 255;
        }
    // With the default fraction a picture of 200x100 = 20000 pixels may have 20 that differ.
    c.matches = static_cast<double>(c.differing) <= tol.fraction * static_cast<double>(c.pixels);
    return c;
}

}  // namespace desktoptest
