// Registers the game's behaviours and class-wide members with a registry.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerGameTypes(engine::TypeRegistry& registry);

} // namespace game
