#pragma once
// Audio clips, sources and the master volume. Without a sound device a source
// still plays for its clip's length.

namespace engine {

class Engine;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    // Called by the engine once a frame with the unscaled frame time.
    void tick(float seconds);

private:
    Engine& engine_;
};

}  // namespace engine
