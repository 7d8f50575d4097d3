#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The kit's combat types: impact handling, explosives, the guards' and
// civilians' reactions, the HUD's damage marks and the touch controls.
void registerKitTypes(engine::TypeRegistry& registry);

}  // namespace game
