/*
 * Moves the camera after a target that is assigned from outside, since no code here looks one up.
 * update settles the settings and lateUpdate then passes them to followStep, so a level 5 override
 * already counts in the same frame.
 */
#include "game/characters/smooth_follow1.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/characters/follow_step.h"
#include "game/state/static_variables.h"

namespace game {

void SmoothFollow1::update() {
    // The damping values are left as configured. Nothing here puts the old distance and height
    // back once levelId is no longer 5.
    if (StaticVariables::levelId == 5) {
        distance = 1;
        height = 1;
    }
}

void SmoothFollow1::lateUpdate() {
    const engine::SceneObject* followed = target.get();
    if (!followed) return;
    followStep(transform(), followed->transform(), {distance, height, rotationDamping, heightDamping},
               time().deltaTime());
}

void SmoothFollow1::reflect(engine::TypeBuilder<SmoothFollow1>& t) {
    t.name("SmoothFollow1")
        .base<engine::Component>()
        .field("target", &SmoothFollow1::target)
        .field("distance", &SmoothFollow1::distance)
        .field("height", &SmoothFollow1::height)
        .field("rotationDamping", &SmoothFollow1::rotationDamping)
        .field("heightDamping", &SmoothFollow1::heightDamping);
}

}  // namespace game
