/*
 * Keeps a music source beside an anchor object and works out its mute switch from shared game
 * state. start finds the mission controller and the source; update reads both and copes with
 * either being absent.
 */
#include "game/characters/music_control.h"

#include "engine/components/audio_source.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/missions/stealth/main_script.h"
#include "game/state/static_variables.h"

namespace game {

using SV = StaticVariables;

void MusicControl::start() {
    engine::SceneObject* holder = world().find("MainScript");
    // Both main and Music_AS are replaced in start, whatever was set through their reflected
    // fields.
    main = holder ? holder->getComponent<MainScript>() : nullptr;
    if (!main)
        log().error(object().path() + ": MusicControl needs an object \"MainScript\" with the mission controller");
    Music_AS = object().getComponent<engine::AudioSource>();
}

void MusicControl::update() {
    if (const engine::SceneObject* anchor = RelativeTransform.get())
        transform().setPosition(anchor->transform().position());
    engine::AudioSource* music = Music_AS.get();
    // Comes after the move, so the object follows its anchor even without a source.
    if (!music) return;
    bool objectiveUp = false;
    if (const MainScript* m = main.get())
        if (const engine::SceneObject* screen = m->CanvasObject.ObjectiveScreen.get())
            objectiveUp = screen->activeInHierarchy();
    // Worked out afresh on each update, so a mute value set elsewhere lasts only until the next
    // one. Without a controller or screen, objectiveUp stays false and the two shared flags
    // decide.
    music->mute = SV::IsAnimationOn || SV::Paused || objectiveUp;
}

void MusicControl::reflect(engine::TypeBuilder<MusicControl>& t) {
    t.name("MusicControl")
        .base<engine::Component>()
        .field("main", &MusicControl::main)
        .field("RelativeTransform", &MusicControl::RelativeTransform)
        .field("Music_AS", &MusicControl::Music_AS);
}

}  // namespace game
