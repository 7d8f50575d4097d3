#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Scripted walkers, the follow cameras, animation events, footsteps and music.
void registerCharacterTypes(engine::TypeRegistry& registry);

}  // namespace game
