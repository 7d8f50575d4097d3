#include "examples/button/doorbell.h"

#include "engine/core/log.h"

void Doorbell::Ring() {
    ++rings;
    log().info(sound + " (" + std::to_string(rings) + ")");
}

// Operations are listed next to fields: what is registered here is what
// scene events and scripts may call by name.
void Doorbell::reflect(engine::TypeBuilder<Doorbell>& t) {
    t.name("Doorbell")
        .base<engine::Behaviour>()
        .field("sound", &Doorbell::sound)
        .field("rings", &Doorbell::rings)
        .op("Ring", &Doorbell::Ring);
}
