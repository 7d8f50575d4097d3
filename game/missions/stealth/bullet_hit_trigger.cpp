/*
 * Retires shooting range targets once they leave the volume, working purely from the tag of the
 * object that left. Untagging comes first in both cases, so a second exit of the same object
 * matches neither tag and starts no second HideLater.
 */
#include "game/missions/stealth/bullet_hit_trigger.h"

#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "game/kit/weapon_impact.h"

namespace game {

void BulletHitTrigger::LevelCompleteCheck() { countTargetHit(log()); }

void BulletHitTrigger::onTriggerExit(engine::Collider& other) {
    engine::SceneObject& o = other.object();
    if (o.compareTag("CenterPoint")) {
        o.setTag("Untagged");
    } else if (o.compareTag("SignTarget")) {
        o.setTag("Untagged");
        startRoutine(HideLater(engine::Ref<engine::SceneObject>(&o)), "HideLater");
    }
}

engine::Routine BulletHitTrigger::HideLater(engine::Ref<engine::SceneObject> target) {
    co_await engine::Wait{1.0f};
    // The reference is resolved after the wait, because the target may be gone by then.
    if (engine::SceneObject* o = target.get()) o->setActive(false);
}

void BulletHitTrigger::reflect(engine::TypeBuilder<BulletHitTrigger>& t) {
    t.name("BulletHitTrigger")
        .base<engine::Behaviour>()
        .op("LevelCompleteCheck", &BulletHitTrigger::LevelCompleteCheck);
}

}  // namespace game
