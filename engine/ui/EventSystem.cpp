#include "engine/ui/EventSystem.h"

namespace engine {
EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() = default;
void EventSystem::processInput() {}
}  // namespace engine
