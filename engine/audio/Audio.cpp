#include "engine/audio/Audio.h"

namespace engine {
AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::tick(float) {}
}  // namespace engine
