/*
 * Chooses one target by level number, then hands its transform and four follow settings to
 * followStep every frame. The level is read once for the target but again on each update for the
 * settings, so a later change of levelId alters the settings without picking a new target.
 */
#include "game/characters/smooth_follow.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/follow_step.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void SmoothFollow::start() {
    int index = SV::levelId - 1;
    // Levels count from 1: level 1 takes targets[0], while level 0 gives index -1 and is refused.
    // On a refusal target keeps whatever it already held.
    if (index >= 0 && size_t(index) < targets.size()) {
        target = targets[size_t(index)];
        return;
    }
    log().error(object().path() + ": SmoothFollow.targets has no entry for level " + std::to_string(SV::levelId) +
                " (" + std::to_string(targets.size()) + " entries)");
}

void SmoothFollow::update() {
    // Written on every update, so in level 3 other values given to these four fields last only
    // until the next one.
    if (SV::levelId == 3) {
        distance = 10;
        height = 5;
        rotationDamping = 50;
        heightDamping = 50;
    }
}

void SmoothFollow::lateUpdate() {
    const engine::SceneObject* followed = target.get();
    // Without a target the camera stays where it is.
    if (!followed) return;
    followStep(transform(), followed->transform(), {distance, height, rotationDamping, heightDamping},
               time().deltaTime());
}

void SmoothFollow::reflect(engine::TypeBuilder<SmoothFollow>& t) {
    t.name("SmoothFollow")
        .base<engine::Component>()
        .field("targets", &SmoothFollow::targets)
        .field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("heightDamping", &SmoothFollow::heightDamping);
}

}  // namespace game
