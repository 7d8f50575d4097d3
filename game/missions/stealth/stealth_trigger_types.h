#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The detection and hazard triggers of the stealth levels and the course.
void registerStealthTriggerTypes(engine::TypeRegistry& registry);

}  // namespace game
