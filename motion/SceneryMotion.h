#pragma once
// Ambient scenery: the sea that bobs around its fixed spot, ships that rock,
// and wheels and wind turbines that turn. Each works every frame from the
// frame time, so a time scale of 0 (the pause panel) holds them.

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace Quillon {

// Circles the sea with radius 0.4 around the world point (-480, -2.3, -540)
// and bobs it 0.4 up and down, one cycle every 7.2 seconds, the bob 50
// degrees ahead of the circle.
class SeaWaves : public engine::Behaviour {
public:
    float piOver180 = 0.017453292f;
    float prot = 0.0f;    // degrees
    float prot2 = 50.0f;  // degrees

    void update() override;
};

// Rocks a ship about its x and z axes by up to `rockAmount` degrees, a
// 3.6-second cycle from a random phase, keeping its heading.
class ShipRock : public engine::Behaviour {
public:
    float rockAmount = 1.5f;  // degrees
    float piOver180 = 0.017453292f;
    float prot = 0.0f;   // degrees
    float prot2 = 0.0f;  // degrees

    void start() override;
    void update() override;
};

// A part that turns steadily about one of its own axes: the rule every wheel
// and turbine shares.
class SteadySpin : public engine::Behaviour {
public:
    void update() override;

protected:
    SteadySpin(const engine::Vector3& axis, float degreesPerSecond)
        : axis_(axis), degreesPerSecond_(degreesPerSecond) {}

private:
    engine::Vector3 axis_;
    float degreesPerSecond_;
};

// A tractor's wheel: 200 degrees a second about its own x axis, half the pace
// of the other wheels.
class TractorWheel : public SteadySpin {
public:
    TractorWheel() : SteadySpin(engine::axes::right, 200.0f) {}
};

// A train's wheel: 400 degrees a second about its own x axis.
class TrainWheel : public SteadySpin {
public:
    TrainWheel() : SteadySpin(engine::axes::right, 400.0f) {}
};

// A car's or a lorry's wheel: 400 degrees a second about its own x axis.
class VehicleWheelRotate : public SteadySpin {
public:
    VehicleWheelRotate() : SteadySpin(engine::axes::right, 400.0f) {}
};

// A wind turbine's rotor: 100 degrees a second about its own z axis.
class WindTurbineRotate : public SteadySpin {
public:
    WindTurbineRotate() : SteadySpin(engine::axes::forward, 100.0f) {}
};

}  // namespace Quillon
