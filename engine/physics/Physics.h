#pragma once
// Ray and sphere casts against the colliders of active objects.

namespace engine {

class Engine;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();

private:
    Engine& engine_;
};

}  // namespace engine
