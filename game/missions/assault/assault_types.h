// The assault missions' behaviours, registered in one place.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerAssaultTypes(engine::TypeRegistry& registry);
// Class-wide state back to what a fresh process has.
void resetAssaultStatics();

}  // namespace game
