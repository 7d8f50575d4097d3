/*
 * Starts and stops the particle system from the state of "Fire2", the controls and the pause.
 * spraying remembers the last order given, so Play and Stop are called on a change and not in each
 * update.
 */
#include "game/kit/water_spray.h"

#include "engine/components/particle_system.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/state/static_variables.h"

namespace game {

void WaterSpray::update() {
    auto* water = object().getComponent<engine::ParticleSystem>();
    if (!water) return;
    bool want = StaticVariables::CanControl && !StaticVariables::Paused && world().input().button("Fire2");
    if (want == spraying) return;
    spraying = want;
    if (want)
        water->Play();
    else
        water->Stop();
}

void WaterSpray::reflect(engine::TypeBuilder<WaterSpray>& t) {
    t.name("WaterSpray").base<engine::Component>().field("spraying", &WaterSpray::spraying);
}

}  // namespace game
