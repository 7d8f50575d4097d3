// The front end's behaviours and the radar, registered in one place.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerMenuTypes(engine::TypeRegistry& registry);
// Puts the front end's class-wide values back at their defaults.
void resetMenuStatics();

}  // namespace game
