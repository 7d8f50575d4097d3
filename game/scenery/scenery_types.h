#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The decoration behaviours: turning props, per-level props, fills, opacity.
void registerSceneryTypes(engine::TypeRegistry& registry);

}  // namespace game
