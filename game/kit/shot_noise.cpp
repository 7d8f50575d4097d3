/*
 * Tells guards and civilians within a radius that a shot was heard at a point, by searching the
 * world anew on each call.
 */
#include "game/kit/shot_noise.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/kit/civilian_flee.h"
#include "game/kit/guard_combat.h"

namespace game {

void ShotNoise::emit(engine::World& world, const engine::Vec3& where, float radius, engine::SceneObject* source) {
    const float r2 = radius * radius;
    auto near = [&](const engine::Component& c) {
        const engine::Vec3 d = c.transform().position() - where;
        // Squared lengths avoid a root; a distance equal to the radius still hears, and the source
        // itself never does.
        return glm::dot(d, d) <= r2 && &c.object() != source;
    };
    for (GuardCombat* guard : world.findObjectsOfType<GuardCombat>())
        if (near(*guard)) guard->HearShot(where);
    for (CivilianFlee* civilian : world.findObjectsOfType<CivilianFlee>())
        if (near(*civilian)) civilian->HearShot(where);
}

}  // namespace game
