/*
 * Moves scenery by accumulating angles in degrees and turning them into a position or a rotation.
 * The sea and ship updates apply the current angles first and advance them afterwards, so the
 * first frame shows the starting phase. A ship draws its phases in start(), which has to run
 * before its first update for ships to rock out of step.
 */
#include "motion/SceneryMotion.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "motion/MotionSupport.h"

namespace Quillon {

namespace {
// Where the sea sits, how far it wanders from there, and how fast.
constexpr engine::Vector3 kSeaCentre{-480.0f, -2.3f, -540.0f};
constexpr float kSeaRadius = 0.4f;
constexpr float kSeaDegreesPerSecond = 50.0f;
// A ship's rocking pace.
constexpr float kRockDegreesPerSecond = 100.0f;
}  // namespace

void SeaWaves::update() {
    // With the starting angles 0 and 50 the sea begins at x -480, z -539.6 and y about -2.04.
    transform().setPosition({std::sin(prot * piOver180) * kSeaRadius + kSeaCentre.x,
                             std::cos(prot2 * piOver180) * kSeaRadius + kSeaCentre.y,
                             std::cos(prot * piOver180) * kSeaRadius + kSeaCentre.z});
    const float step = motion::frameTime(*this) * kSeaDegreesPerSecond;
    prot += step;
    prot2 += step;
}

void ShipRock::start() {
    engine::Random& random = engine().random();
    prot = random.range(0.0f, 360.0f);
    prot2 = random.range(0.0f, 360.0f);
}

void ShipRock::update() {
    // The heading is read back and written again because setting the angles replaces all three.
    const float heading = transform().eulerAngles().y;
    transform().setEulerAngles(
        {std::sin(prot * piOver180) * rockAmount, heading, std::cos(prot2 * piOver180) * rockAmount});
    const float step = motion::frameTime(*this) * kRockDegreesPerSecond;
    prot += step;
    prot2 += step;
}

// At 400 degrees a second, a frame of 0.02 seconds turns the part by 8 degrees.
void SteadySpin::update() { transform().rotate(axis_ * (motion::frameTime(*this) * degreesPerSecond_), true); }

}  // namespace Quillon
