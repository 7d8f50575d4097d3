/*
 * Plays door clips in answer to tagged colliders crossing the volume. Both trigger handlers go
 * through play, which needs the clip player on the Door object itself. Movers are not counted, so
 * the first one to leave plays Close even if another is still inside.
 */
#include "game/missions/stealth/door_control.h"

#include "engine/components/animation.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/kit/kit_log.h"

namespace game {

void DoorControl::play(const char* clip) {
    engine::SceneObject* door = Door.get();
    auto* clips = door ? door->getComponent<engine::Animation>() : nullptr;
    if (!clips) {
        // Logged once, since each crossing would otherwise repeat it.
        logOnce(log(), object().path() + ": DoorControl.Door has no clip player to open it");
        return;
    }
    clips->Play(clip);
}

void DoorControl::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag("Door")) play("Open");
}

void DoorControl::onTriggerExit(engine::Collider& other) {
    if (other.object().compareTag("Door")) play("Close");
}

void DoorControl::reflect(engine::TypeBuilder<DoorControl>& t) {
    t.name("DoorControl").base<engine::Component>().field("Door", &DoorControl::Door);
}

}  // namespace game
