#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The shooting ranges, the guards' health bars, the objective devices,
// markers, doors and the direction arrow of the stealth scene.
void registerStealthDeviceTypes(engine::TypeRegistry& registry);

}  // namespace game
