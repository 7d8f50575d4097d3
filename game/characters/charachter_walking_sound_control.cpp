/*
 * Copies the shared walking flag, inverted, into the mute switch of the AudioSource on the same
 * object, starting muted.
 */
#include "game/characters/charachter_walking_sound_control.h"

#include "engine/components/audio_source.h"
#include "engine/scene/scene_object.h"
#include "game/state/static_variables.h"

namespace game {

void CharachterWalkingSoundControl::start() {
    if (auto* steps = object().getComponent<engine::AudioSource>()) steps->mute = true;
}

void CharachterWalkingSoundControl::update() {
    // The source is looked up again on each update, so an object without one is skipped without an
    // error.
    if (auto* steps = object().getComponent<engine::AudioSource>()) steps->mute = !StaticVariables::walking;
}

void CharachterWalkingSoundControl::reflect(engine::TypeBuilder<CharachterWalkingSoundControl>& t) {
    t.name("CharachterWalkingSoundControl").base<engine::Component>();
}

}  // namespace game
