// The services' registration with the game: their component types, their
// records and their class-wide members.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerServiceTypes(engine::TypeRegistry& registry);

// Every class-wide value of the services back to its start-of-process
// default (tests that run several worlds in one process).
void resetServiceStatics();

}  // namespace game
